/*
 * Collects the run summary as results are told. Add counts each image by status and DAT result,
 * and keeps a line for each damaged image or one without a DAT match, up to kListedImages lines,
 * counting the rest. Write prints the totals, the DAT counts when a DAT was given, the kept lines,
 * and how many more there were.
 */
#include "app/run_summary.h"

#include "core/titles.h"
#include "disc/title_text.h"
#include "rtl/files.h"

namespace {

// "W whole, I incomplete" of the counts that are not 0.
std::string Counts(const std::vector<std::pair<std::size_t, const char*>>& counts) {
  std::string text;
  for (const auto& [count, word] : counts) {
    // Zero counts are left out: 3 whole, 0 incomplete and 1 damaged give "3 whole, 1 damaged".
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + word;
  }
  return text;
}

}  // namespace

void TRunSummary::Add(const TImageResult& result, const std::string& container_path,
                      bool terminal) {
  ++images_;
  const TImageStatus status = StatusOf(result);
  // Skipped, same-as-earlier and present images all count as whole.
  switch (status) {
    case TImageStatus::kWhole:
    case TImageStatus::kSkipped:
    case TImageStatus::kSameAsEarlier:
    case TImageStatus::kPresent:
      ++whole_;
      break;
    case TImageStatus::kIncomplete:
    case TImageStatus::kNotWhole:
      ++incomplete_;
      break;
    case TImageStatus::kDamaged:
    case TImageStatus::kSalvaged:
      ++damaged_;
      break;
    case TImageStatus::kUnreadable:
    case TImageStatus::kNotWritten:  // never told: the run ends on it
      ++unreadable_;
      break;
  }
  const TDatResult dat = DatResultOf(result);
  matched_ += dat == TDatResult::kMatch ? 1 : 0;
  partial_ += dat == TDatResult::kPartial ? 1 : 0;
  not_found_ += dat == TDatResult::kNone ? 1 : 0;
  // An image without damage whose DAT matched, or was not asked for, gets no line.
  if (!IsImageDamage(result) && (dat == TDatResult::kMatch || dat == TDatResult::kNotAsked)) {
    return;
  }
  if (lines_.size() == kListedImages) {
    ++more_;
    return;
  }
  const TGcmInfo& info = result.info;
  const std::string name = rtl::ExtractFileName(container_path, rtl::kSystemPathSeparators);
  // On a terminal, control bytes in the container's file name are escaped.
  std::string line = "  " + (terminal ? title_text::EscapeControlBytes(name) : name) + " #" +
                     std::to_string(info.Number);
  // Without readable headers, the line carries no ID or title.
  if (!result.headers_unreadable) {
    line += " " + HeaderText(info.GameId(), terminal) + " \"" + TitleFor(info, terminal) + "\"";
  }
  line += std::string(": ") + StatusWord(status);
  if (dat == TDatResult::kPartial) line += ", DAT partial";
  if (dat == TDatResult::kNone) line += ", DAT none";
  lines_.push_back(line);
}

void TRunSummary::Write(TLinePrinter& printer, std::size_t containers, bool dat_asked) const {
  printer.WriteLn();
  const std::string counts = Counts({{whole_, "whole"},
                                     {incomplete_, "incomplete"},
                                     {damaged_, "damaged"},
                                     {unreadable_, "unreadable"}});
  printer.WriteLn("Summary: " + std::to_string(images_) + " image(s) in " +
                  std::to_string(containers) + " container(s)" +
                  (counts.empty() ? "" : ": " + counts) + ".");
  if (dat_asked) {
    printer.WriteLn("DAT: " + std::to_string(matched_) + " matched, " + std::to_string(partial_) +
                    " partial, " + std::to_string(not_found_) + " not found.");
  }
  for (const std::string& line : lines_) printer.WriteLn(line);
  if (more_ != 0) printer.WriteLn("  and " + std::to_string(more_) + " more");
}
