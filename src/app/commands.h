// The commands that work on an open container: list, extract all, extract
// one, and test.
#ifndef ZOLVANE_APP_COMMANDS_H_
#define ZOLVANE_APP_COMMANDS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/image_pipeline.h"
#include "app/output_naming.h"
#include "app/run.h"

// -l and -a: every image of the table, reported (and extracted).
TCommandResult RunEachImage(const TRun& run);
TCommandResult RunExtractOne(const TRun& run);
TCommandResult RunTest(const TRun& run);

// What the bad areas of --map's mapfile damage of an image: its sectors,
// and its files with their paths decoded like titles; none without a map.
struct TMappedDamage {
  bool counted = false;  // --map or --salvage: the counts are told
  TSectorCounts sectors;
  std::vector<std::string> files;
};
TMappedDamage MappedDamageOf(const TRun& run, const TGcmInfo& info);

// Reads the image through the pipeline that --full, --hash and --dat ask
// for, writing nothing; what the pipeline found.
TImageChecks CheckImage(const TRun& run, const TGcmInfo& info);

// The output names of the container's images, in the layout and format asked.
TOutputNames OutputNamesFor(const TRun& run);

// A read error's message as a warning quotes it, without its full stop; the
// map's own codes too.
std::string ErrorMessage(int code);

// What a warning says of a table cut short after `entries` entries (without
// "Warning: "); empty for a whole table.
std::string TableWarning(const TGcmFile& container, std::size_t entries);

#endif  // ZOLVANE_APP_COMMANDS_H_
