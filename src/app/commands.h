// The commands that work on an open container, one file each: each runs
// over one container, so that a run over several calls it for each.
#ifndef ZOLVANE_APP_COMMANDS_H_
#define ZOLVANE_APP_COMMANDS_H_

#include <utility>

#include "app/command_table.h"
#include "app/run.h"
#include "core/image_error.h"

// Raised out of a command when an image's output cannot be written: the run
// ends there (RunMainSequence says how).
class EOutputFailed {
 public:
  explicit EOutputFailed(TImageError error) : error_(std::move(error)) {}
  const TImageError& Error() const { return error_; }

 private:
  TImageError error_;
};

// -l (list.cc): every image's report.
TCommandResult RunList(const TRun& run);
// -a and -e (extract.cc): every image, or one, reported and copied.
TCommandResult RunExtractAll(const TRun& run);
TCommandResult RunExtractOne(const TRun& run);
// -t (test.cc): one line per image.
TCommandResult RunTest(const TRun& run);

#endif  // ZOLVANE_APP_COMMANDS_H_
