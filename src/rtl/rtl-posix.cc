// The run-time layer on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rtl/rtl.h"
#include "rtl/rtl_platform.h"

// Start of the executable's image, provided by the linker.
extern "C" char __executable_start;

namespace rtl {

const char kPathDelim = '/';
const char kPathSeparators[] = "/";
const char kLineEnd[] = "\n";

namespace {

std::vector<std::string> arguments;

// Standard output is a terminal; and it takes colour and cursor control.
bool std_out_is_terminal = false;
bool terminal_control = false;

// The colour last queued for the terminal.
std::uint16_t current_attribute = 7;

// A terminal cannot be asked where its cursor is, so it is tracked from what
// is written: columns, line ends and lines wrapped at the terminal's width.
struct TrackedCursor {
  int column = 0;
  int row = 0;
  int width = 80;
} cursor;

void ReadTerminalWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) cursor.width = size.ws_col;
}

// The terminal may hold a colour whose reset is still in the buffer, so the
// reset goes out whatever colour was queued last.
void ResetColourAndReraise(int signal_number) {
  static const char kReset[] = "\x1b[0m";
  ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof(kReset) - 1);
  (void)ignored;
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Error numbers of the system as the Windows codes that the report knows.
int ErrorCodeOf(int error_number) {
  switch (error_number) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kErrorAccessDenied;
    case EBADF:
      return 6;
    case EPIPE:
      return 109;
    case ENOSPC:
    case EDQUOT:
      return 112;
    case ENAMETOOLONG:
      return 206;
    default:
      return 1117;  // any other device error
  }
}

[[noreturn]] __attribute__((noinline)) void RaiseErrno() {
  RaiseInOutError(ErrorCodeOf(errno));
}

// Writes all bytes, going on after short and interrupted writes; false with
// errno set when the system refuses.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size != 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int Descriptor(std::intptr_t handle) {
  if (handle < 0) RaiseInOutError(kErrorFileNotOpen);
  return static_cast<int>(handle);
}

}  // namespace

// ------------------------------------------------------------- platform

namespace platform {

void Init(int argc, char** argv) {
  arguments.assign(argv, argv + argc);
  // A closed pipe or a file-size limit shows as a failed write, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);

  std_out_is_terminal = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  const char* no_color = std::getenv("NO_COLOR");
  terminal_control = std_out_is_terminal && !(term != nullptr && std::strcmp(term, "dumb") == 0) &&
                     (no_color == nullptr || no_color[0] == '\0');
  if (terminal_control) {
    ReadTerminalWidth();
    signal(SIGINT, ResetColourAndReraise);
    signal(SIGTERM, ResetColourAndReraise);
  }
}

std::string ParamStr(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(index)];
}

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(&__executable_start));
}

bool StdOutIsConsole() {
  return std_out_is_terminal;
}

void WriteStdOut(const char* data, std::size_t size) {
  if (WriteAll(STDOUT_FILENO, data, size)) return;
  if (errno == EBADF) RaiseInOutError(kErrorNotOpenForOutput);
  RaiseErrno();
}

std::string FromUtf8(std::string_view text) {
  return std::string(text);
}

void WriteStdErr(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

void NoteText(std::string_view text) {
  if (!terminal_control) return;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      ++cursor.row;
      cursor.column = 0;
    } else if (byte == '\r') {
      cursor.column = 0;
    } else if (byte >= 0x20 && (byte & 0xC0) != 0x80) {  // one column per character
      if (cursor.column >= cursor.width) {
        ++cursor.row;
        cursor.column = 0;
      }
      ++cursor.column;
    }
  }
}

}  // namespace platform

// ------------------------------------------------------------- console

void SetTextAttribute(std::uint16_t attribute) {
  if (!terminal_control || attribute == current_attribute) return;
  // Windows colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
  static const int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 15;
  std::string sgr = "\x1b[0";
  if (attribute != 7) {
    sgr += ';' + std::to_string((foreground & 8 ? 90 : 30) + kAnsiColour[foreground & 7]);
    if (background != 0) {
      sgr += ';' + std::to_string((background & 8 ? 100 : 40) + kAnsiColour[background & 7]);
    }
  }
  sgr += 'm';
  AppendToStdOut(sgr);
  current_attribute = attribute;
}

void SetCursorPosition(int x, int y) {
  if (!terminal_control) return;
  std::string moves = "\r";
  if (cursor.row > y) moves += "\x1b[" + std::to_string(cursor.row - y) + "A";
  if (cursor.row < y) moves += "\x1b[" + std::to_string(y - cursor.row) + "B";
  if (x > 0) moves += "\x1b[" + std::to_string(x) + "C";
  AppendToStdOut(moves);
  cursor.column = x;
  cursor.row = y;
}

void GetCursorPosition(int& x, int& y) {
  if (terminal_control) ReadTerminalWidth();
  x = cursor.column;
  y = cursor.row;
}

// --------------------------------------------------------------- paths

std::string ExpandFileName(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) RaiseErrno();
      cwd.resize(cwd.size() * 2);
    }
    full = cwd.data();
    full += '/';
  }
  full += path;

  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  if (result.empty() || (!path.empty() && path.back() == '/')) result += '/';
  return result;
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// --------------------------------------------------------------- files

TFile TFile::OpenRead(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseErrno();
  return TFile(fd);
}

TFile TFile::Create(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseErrno();
  return TFile(fd);
}

TFile::TFile(TFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

TFile::~TFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool TFile::IsOpen() const {
  return handle_ >= 0;
}

std::size_t TFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  int fd = Descriptor(handle_);
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, bytes + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseErrno();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void TFile::Write(const void* buffer, std::size_t count) {
  if (!WriteAll(Descriptor(handle_), static_cast<const char*>(buffer), count)) RaiseErrno();
}

void TFile::Seek(std::uint64_t position) {
  if (lseek(Descriptor(handle_), static_cast<off_t>(position), SEEK_SET) < 0) {
    RaiseInOutError(errno == EINVAL ? 131 : ErrorCodeOf(errno));
  }
}

std::uint64_t TFile::Position() {
  off_t position = lseek(Descriptor(handle_), 0, SEEK_CUR);
  if (position < 0) RaiseErrno();
  return static_cast<std::uint64_t>(position);
}

void TFile::Truncate() {
  off_t end = static_cast<off_t>(Position());
  while (ftruncate(static_cast<int>(handle_), end) != 0) {
    if (errno != EINTR) RaiseErrno();
  }
}

void TFile::Close() {
  int fd = Descriptor(handle_);
  handle_ = -1;
  if (close(fd) != 0 && errno != EINTR) RaiseErrno();
}

namespace {

// The length of the hole (a stretch without data in a sparse file) that
// starts at `from` in `in`, at most `count`, after moving `out` past as many
// bytes, when `out` stands at its end: there the skipped bytes read as the
// zeros they are in the source. 0 when there is no hole or it cannot be told.
std::size_t SkipHole(int in, int out, std::uint64_t from, std::size_t count) {
#if defined(SEEK_DATA)
  // One call in the common case: data right here.
  const off_t data = lseek(in, static_cast<off_t>(from), SEEK_DATA);
  if (data == static_cast<off_t>(from) || (data < 0 && errno != ENXIO)) return 0;
  struct stat in_status {
  }, out_status{};
  if (fstat(in, &in_status) != 0 || fstat(out, &out_status) != 0 || !S_ISREG(in_status.st_mode) ||
      !S_ISREG(out_status.st_mode)) {
    return 0;
  }
  const auto size = static_cast<std::uint64_t>(in_status.st_size);
  const off_t out_position = lseek(out, 0, SEEK_CUR);
  if (out_position < out_status.st_size || from >= size) return 0;
  const std::uint64_t hole_end =
      data >= 0 ? static_cast<std::uint64_t>(data) : size;  // ENXIO: no data up to the end
  const auto hole = static_cast<std::size_t>(std::min<std::uint64_t>(hole_end - from, count));
  if (hole == 0 || lseek(out, static_cast<off_t>(hole), SEEK_CUR) < 0) return 0;
  return hole;
#else
  (void)in;
  (void)out;
  (void)from;
  (void)count;
  return 0;
#endif
}

}  // namespace

std::size_t TFile::CopyFrom(TFile& source, std::uint64_t source_position, std::size_t count) {
  int in = Descriptor(source.handle_);
  int out = Descriptor(handle_);
  // An image that is mostly holes in a sparse container is copied in moments
  // and takes no more disk than in the container.
  std::size_t done = SkipHole(in, out, source_position, count);
#if defined(__linux__)
  // Once refused (another file system, a device), it is not asked again.
  static bool kernel_copy_refused = false;
  while (done < count && !kernel_copy_refused) {
    loff_t in_position = static_cast<loff_t>(source_position + done);
    ssize_t n = copy_file_range(in, &in_position, out, nullptr, count - done, 0);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      kernel_copy_refused = true;
    } else if (errno != EINTR) {
      RaiseErrno();
    }
  }
#endif
  return done;
}

bool TFile::IsSameFile(const std::string& path) const {
  struct stat named {
  }, open{};
  return handle_ >= 0 && stat(path.c_str(), &named) == 0 &&
         fstat(static_cast<int>(handle_), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

}  // namespace rtl
