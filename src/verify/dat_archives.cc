/*
 * Hands a DAT file's bytes to a sink in the form its first bytes announce: plain, gzip inflated
 * member by member with zlib, or zip members read by libzip through a callback source over the
 * same TByteSource. A sink returns false to stop, and the readers return false both for that and
 * for damaged data. An exception raised by the byte source inside a libzip callback is caught and
 * stored. WalkZip rethrows it after libzip returns, so a read error is not mistaken for a damaged
 * archive.
 */
#include "verify/dat_archives.h"

#include <zip.h>
#include <zlib.h>

#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kPart = 64 * 1024;

constexpr std::string_view kGzipMagic("\x1F\x8B", 2);
constexpr std::string_view kZipMagic("PK\x03\x04", 4);
constexpr std::string_view kEmptyZipMagic("PK\x05\x06", 4);

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A gzip stream's next member, inflated into `sink` from `position` on;
// false when it is damaged or the sink stopped. `position` moves past it.
bool InflateMember(TByteSource& source, std::uint64_t& position, const TByteSink& sink) {
  z_stream stream{};
  // 16 + MAX_WBITS makes zlib expect a gzip header and trailer with the largest window. A failed
  // initialisation is reported as out of memory.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  // inflateEnd runs on every return, including a failing sink or bad data, so zlib's state is
  // always released.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
  std::vector<char> in(kPart), out(kPart);
  for (;;) {
    if (stream.avail_in == 0) {
      const std::size_t got = source.ReadAt(position, in.data(), in.size());
      // The source ended inside the member, so a truncated file counts as damaged.
      if (got == 0) return false;  // cut short
      position += got;
      stream.next_in = reinterpret_cast<Bytef*>(in.data());
      stream.avail_in = static_cast<uInt>(got);
    }
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return false;
    const std::size_t made = out.size() - stream.avail_out;
    if (made != 0 && !sink(out.data(), made)) return false;
    if (status == Z_STREAM_END) {
      // Bytes read past the end of this member are still in avail_in, and stepping back by them
      // leaves `position` at the next member. For example, a 100-byte member read within a
      // 150-byte part leaves 50 unread, so `position` goes from 150 back to 100.
      position -= stream.avail_in;
      return true;
    }
  }
}

// A zip source over a TByteSource, so that libzip reads the file through
// the run time (wide paths on Windows, its read errors).
class TZipSource {
 public:
  // The size is taken once here and then answers every stat and seek.
  explicit TZipSource(TByteSource& source) : source_(source), size_(source.Size()) {
    zip_error_init(&error_);
  }
  ~TZipSource() { zip_error_fini(&error_); }
  TZipSource(const TZipSource&) = delete;
  TZipSource& operator=(const TZipSource&) = delete;

  static zip_int64_t Callback(void* user, void* data, zip_uint64_t length,
                              zip_source_cmd_t command) {
    // libzip passes back the user pointer given to zip_source_function_create, so this TZipSource
    // must outlive the archive.
    return static_cast<TZipSource*>(user)->Handle(data, length, command);
  }

  // What a read raised, once libzip has returned.
  void RethrowRaised() {
    // Only the latest stored exception is kept, and it stays stored, so every later call rethrows
    // it again.
    if (raised_) std::rethrow_exception(raised_);
  }

 private:
  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        // Opening rewinds to the start, so a reopen reads from byte 0.
        position_ = 0;
        return 0;
      case ZIP_SOURCE_READ:
        try {
          const std::size_t count =
              source_.ReadAt(position_, data, static_cast<std::size_t>(length));
          // A short count at the end of the file is how libzip sees the end of the data.
          position_ += count;
          return static_cast<zip_int64_t>(count);
        } catch (...) {
          // Nothing may unwind through libzip's frames.
          raised_ = std::current_exception();
          zip_error_set(&error_, ZIP_ER_READ, 0);
          return -1;
        }
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_STAT: {
        // Fails, setting error_, when libzip's buffer is too small for a zip_stat_t.
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
        if (stat == nullptr) return -1;
        zip_stat_init(stat);
        stat->size = size_;
        stat->valid |= ZIP_STAT_SIZE;
        // Only the size is marked valid.
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        // Copies error_ into libzip's buffer; after a failed read, this is the ZIP_ER_READ set
        // above.
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t to =
            zip_source_seek_compute_offset(position_, size_, data, length, &error_);
        if (to < 0) return -1;
        // The offset computed from libzip's request, checked against the current position and the
        // size, becomes the new read position.
        position_ = static_cast<zip_uint64_t>(to);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(position_);
      case ZIP_SOURCE_SUPPORTS:
        // Any command not answered above reaches the default case and fails with ZIP_ER_OPNOTSUPP.
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  TByteSource& source_;
  const zip_uint64_t size_;
  zip_uint64_t position_ = 0;
  zip_error_t error_;
  std::exception_ptr raised_;
};

// A member's bytes into `sink`; false when they cannot be had whole.
bool StreamMember(zip_t* archive, zip_uint64_t index, const TByteSink& sink) {
  // zip_fclose runs on every return.
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> member(zip_fopen_index(archive, index, 0),
                                                                 zip_fclose);
  if (!member) return false;
  std::vector<char> part(kPart);
  for (;;) {
    const zip_int64_t got = zip_fread(member.get(), part.data(), part.size());
    // A negative count means libzip could not deliver the member's bytes, so the member is not
    // whole; a count of 0 is the end.
    if (got < 0) return false;
    if (got == 0) return true;
    if (!sink(part.data(), static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

TDatForm DatFormOf(std::string_view head) {
  if (StartsWith(head, kGzipMagic)) return TDatForm::kGzip;
  // Both zip signatures count as zip.
  if (StartsWith(head, kZipMagic) || StartsWith(head, kEmptyZipMagic)) return TDatForm::kZip;
  return TDatForm::kPlain;
}

bool StreamPlain(TByteSource& source, const TByteSink& sink) {
  std::vector<char> part(kPart);
  for (std::uint64_t position = 0;;) {
    const std::size_t got = source.ReadAt(position, part.data(), part.size());
    // An empty source returns true without ever calling the sink.
    if (got == 0) return true;
    position += got;
    if (!sink(part.data(), got)) return false;
  }
}

bool StreamGzip(TByteSource& source, const TByteSink& sink) {
  std::uint64_t position = 0;
  do {
    if (!InflateMember(source, position, sink)) return false;
    char head[2];
    const std::size_t got = source.ReadAt(position, head, sizeof(head));
    // A read of 0 or 1 bytes, or any two bytes other than the gzip ones, ends the stream
    // successfully, so trailing non-gzip bytes are ignored.
    if (DatFormOf(std::string_view(head, got)) != TDatForm::kGzip) return true;
  } while (true);
}

TZipWalk WalkZip(
    TByteSource& source,
    const std::function<bool(const std::string& name, const TByteStream& bytes)>& on_member) {
  // Declared before the archive, so it is destroyed after the archive that calls back into it.
  TZipSource reader(source);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* zip_source = zip_source_function_create(TZipSource::Callback, &reader, &error);
  if (zip_source == nullptr) throw std::bad_alloc();
  zip_t* opened = zip_open_from_source(zip_source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (opened == nullptr) {
    // After a failed open, the source is freed here; after a successful open, the archive holds
    // the source and zip_discard releases it.
    zip_source_free(zip_source);
    // A read error is rethrown first, so only a readable but malformed file yields kNotZip.
    reader.RethrowRaised();
    return TZipWalk::kNotZip;
  }
  const std::unique_ptr<zip_t, void (*)(zip_t*)> archive(opened, zip_discard);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);
    reader.RethrowRaised();
    // A name that cannot be had is treated like an unreadable directory.
    if (name == nullptr) return TZipWalk::kNotZip;
    // The stream is only valid during this on_member call, because it refers to the loop's index
    // and to the open archive.
    const bool go_on = on_member(name, [&](const TByteSink& sink) {
      const bool read = StreamMember(archive.get(), static_cast<zip_uint64_t>(index), sink);
      // Rethrowing before returning keeps a read error from looking like a damaged member.
      reader.RethrowRaised();
      return read;
    });
    if (!go_on) return TZipWalk::kStopped;
  }
  return TZipWalk::kDone;
}
