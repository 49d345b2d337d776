// The output formats, one row each: a new format is its writer's file and a
// row here.
#ifndef ZOLVANE_OUTPUT_WRITER_FACTORY_H_
#define ZOLVANE_OUTPUT_WRITER_FACTORY_H_

#include <memory>
#include <optional>
#include <string_view>

#include "disc/disc_identity.h"
#include "io/image_sink.h"
#include "io/output_file.h"
#include "output/rvz_settings.h"
#include "rtl/threads.h"

// What the command line tells the writers; each format takes its own part.
struct TWriterSettings {
  TRvzSettings rvz;
  // Where hashing and RVZ compression run.
  rtl::TThreading threading;
};

struct TOutputFormat {
  const char* name;  // as --format takes it
  // The file name's extension in the flat layout and in the others.
  const char* flat_extension;
  const char* extension;
  // Whether the loaders that play discs from a card (Nintendont, Swiss) read
  // it.
  bool loaders_read;
  // A writer of the format into `file`, which the caller created and names.
  std::unique_ptr<TImageSink> (*make_writer)(TOutputFile& file, const TWriterSettings& settings);
  // The disc that a file of the format holds, told from its first bytes (up
  // to kDiscIdentityBytes), or nothing when the file is not of the format.
  std::optional<TDiscIdentity> (*disc_in_file)(std::string_view head);
  // The size of the image in a file of the format, from its first bytes and
  // its length.
  TStoredSize (*size_in_file)(std::string_view head, std::uint64_t file_size);
};

extern const TOutputFormat kOutputFormats[];
extern const std::size_t kOutputFormatCount;

// The plain image, the default.
const TOutputFormat& IsoFormat();

// The format of that name, or null.
const TOutputFormat* FindOutputFormat(std::string_view name);

// The disc that a file holds in any of the formats, told from its first
// bytes (up to kDiscIdentityBytes), or nothing.
std::optional<TDiscIdentity> DiscInOutput(std::string_view head);

// The disc in a file of any of the formats and the size of its image.
struct TDiscInFile {
  TDiscIdentity disc;
  TStoredSize size;
};
std::optional<TDiscInFile> DiscAndSizeInOutput(std::string_view head, std::uint64_t file_size);

#endif  // ZOLVANE_OUTPUT_WRITER_FACTORY_H_
