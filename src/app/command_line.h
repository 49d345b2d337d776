// The command line as one options value, or the refusal that ends the run.
#ifndef ZOLVANE_APP_COMMAND_LINE_H_
#define ZOLVANE_APP_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_table.h"
#include "core/output_naming.h"
#include "core/run_inputs.h"

// Everything the command line asks for; not changed after parsing.
struct TOptions {
  const TCommandRow* command = nullptr;
  std::string program_name;   // as the help shows it
  std::string selected_file;  // the first container, as typed
  std::string output_dir;     // as typed for -e; TCheckedPaths holds it expanded
  // The words after the switch and the number, options taken out: the
  // containers and the directory, which only the file system tells apart.
  std::vector<std::string> positional;
  std::int32_t gcm_number = 0;  // -e: the image's number, from 1
  // Words that start with "--". Given any (or several containers), the run
  // speaks its newer forms; without, it reads and writes as it always did.
  bool option_words = false;
  const TOutputFormat* format = &IsoFormat();
  TLayout layout = TLayout::kFlat;
  std::string layout_as_typed;  // the --layout word and its value, for a refusal
  std::string format_as_typed;  // the --format word and its value, for a refusal
  bool files = false;           // each image's files as a folder, not the image
  bool quiet = false;           // no progress lines
  bool brief = false;           // -l: one line per image
  bool skip_existing = false;   // a disc in the output folder, or a name that exists, is left
  bool full = false;            // each image as a whole disc
  bool hash = false;            // CRC32, MD5 and SHA-1 of each image as written
  std::string dat_file;         // a DAT file to check the hashes against, as typed
  bool salvage = false;         // unreadable sectors are filled and reported
  std::string map_file;         // a ddrescue mapfile of the container, as typed
  std::string report_file;      // the CSV report to write, as typed
  TWriterSettings writer;       // what the format's writer is told
  bool scan = false;            // images found by their headers, not by the table
  std::string domain_file;      // a ddrescue domain mapfile to write, as typed
};

struct TRefusal {
  enum TKind {
    kNoArguments,  // answered with the help
    kInvalidSwitch,
    kInvalidOption,
    kInvalidNumber,
    kFileNotFound,
    kDirectoryNotFound,
    kOutputGivenAs,  // an output file that is also an input or another output
  };
  TKind kind;
  std::string subject;  // the argument or path the refusal shows
  // The command the switch selected, for how the refusal is written; null
  // when the switch itself is refused.
  const TCommandRow* command = nullptr;
  std::string given_as{};  // kOutputGivenAs: "the container", "--map", ...
  // Why, when the words alone do not tell: a note after the refusal.
  std::string note{};

  bool operator==(const TRefusal& other) const {
    return kind == other.kind && subject == other.subject && given_as == other.given_as;
  }
};

// An option word, "--" and its name: what it takes and where it applies.
// Rows name their fields.
struct TOptionRow {
  const char* name;                  // "--quiet"
  const char* value_name = nullptr;  // "FILE" or the choices; null when it takes no value
  TCommandSet commands;              // the commands it applies to
  const char* help;
  // The only --format it applies with ("rvz"); null for any.
  const char* format = nullptr;
  // Takes the option (and its value) into `options`; false when the value
  // is refused.
  bool (*apply)(TOptions& options, std::string_view value);
};

extern const TOptionRow kOptions[];
extern const std::size_t kOptionCount;

// The arguments after the program's own name as options, without looking at
// the file system.
std::variant<TOptions, TRefusal> ParseCommandLine(const std::vector<std::string>& arguments,
                                                  std::string program_name = "zolvane");

// A container of the run, as typed (or as a Windows pattern matched it).
struct TContainerPath {
  std::string path;
  bool given_before = false;  // the same file as an earlier one: read once
};

// The paths of the command line as the run uses them.
struct TCheckedPaths {
  std::string output_dir;  // a full path, for the commands that write files
  std::vector<TContainerPath> containers;
  // The containers, the --map and the --dat file.
  TRunInputs inputs;
};

// Tells the containers from the directory: with -l and -a a later word is
// one more container only when it names an existing file that starts with
// the container's magic; with -t and -j every word is one. With option
// words or several containers so found, -l takes every later existing file
// up to the first word that is none, and -a, when its last word is an
// existing directory, every word before it. On Windows a
// pattern where a container is expected stands for the files it matches,
// sorted by name without regard to case. Tests that the containers (and the
// --dat and --map files) exist, that no output file is also given as
// another file of the run, and, for the commands that write files, expands
// the output directory to a full path and tests that it exists.
std::variant<TCheckedPaths, TRefusal> CheckPaths(const TOptions& options);

#endif  // ZOLVANE_APP_COMMAND_LINE_H_
