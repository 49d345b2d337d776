// The summary after a run over several containers (or with a report, or
// after an image that is not whole in a run with option words): how
// many images came out whole, incomplete, damaged or unreadable, and one line
// for each that is not whole or not matched.
#ifndef ZOLVANE_APP_RUN_SUMMARY_H_
#define ZOLVANE_APP_RUN_SUMMARY_H_

#include <cstddef>
#include <string>
#include <vector>

#include "app/line_printer.h"
#include "core/image_result.h"

class TRunSummary {
 public:
  // Counts the image of the container at `container_path`; its line is
  // made now, while its result is at hand, and kept only for the first
  // kListedImages.
  void Add(const TImageResult& result, const std::string& container_path, bool terminal);
  // Entries handled so far.
  std::size_t Images() const { return images_; }
  // True when an image is not whole or not matched: it has its line.
  bool AnyNotWhole() const { return !lines_.empty(); }
  // An empty line, the counts, the DAT's counts when `dat_asked`, then the
  // images' lines.
  void Write(TLinePrinter& printer, std::size_t containers, bool dat_asked) const;

  static constexpr std::size_t kListedImages = 100;

 private:
  std::size_t images_ = 0;
  std::size_t whole_ = 0, incomplete_ = 0, damaged_ = 0, unreadable_ = 0;
  std::size_t matched_ = 0, partial_ = 0, not_found_ = 0;
  std::vector<std::string> lines_;
  std::size_t more_ = 0;
};

#endif  // ZOLVANE_APP_RUN_SUMMARY_H_
