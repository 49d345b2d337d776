/*
 * Builds the rows of the CSV report, one per image, with the columns in the order of the header
 * row. An image whose headers could not be read gets only its place, the unreadable status and
 * zero sector counts, with the rest left empty.
 */
#include "app/run_report.h"

#include "app/csv_report.h"
#include "core/titles.h"
#include "disc/gcm_layout.h"

namespace {

// The report's header row.
const std::vector<std::string> kColumns = {
    "container",       "number",        "offset",        "game_id", "disc",
    "version",         "region",        "title",         "status",  "unreadable_sectors",
    "untried_sectors", "missing_files", "damaged_files", "output",  "size",
    "crc32",           "md5",           "sha1",          "dat",     "dat_name"};

// The list's paths decoded as the image's titles are.
std::string Paths(const TGcmInfo& info, const TFileList& files) {
  // Each path is decoded with the image's own title decoding before the paths are joined.
  std::vector<std::string> paths;
  for (const std::string& path : files.first) paths.push_back(TextFor(info, path, false));
  return JoinedPaths(paths);
}

}  // namespace

const std::vector<std::string>& ReportColumns() {
  return kColumns;
}

std::vector<std::string> ReportRow(const TImageResult& result, const std::string& container_path) {
  const TGcmInfo& info = result.info;
  std::vector<std::string> row = {container_path, std::to_string(info.Number),
                                  std::to_string(info.Offset)};
  if (result.headers_unreadable) {
    // These 3 + 8 values are then padded with empty strings up to the 20 columns.
    row.insert(row.end(), {"", "", "", "", "", StatusWord(TImageStatus::kUnreadable), "0", "0"});
    row.resize(ReportColumns().size());
    return row;
  }
  const TImageChecks& checks = result.checks;
  // The size is shown only for an image read without error, whether written or only hashed.
  const bool read = !result.error && (result.written || checks.hashed);
  // A copy made whole has the full GameCube disc size instead of the extracted size.
  const std::uint64_t size = checks.made_whole ? gcm_layout::kGameCubeDiscSize : info.ExtractedSize;
  const TDatResult dat = DatResultOf(result);
  // Disc numbers are 1-based here, and the DAT name is filled in only for a full or partial match.
  row.insert(row.end(),
             {HeaderText(info.GameId()), std::to_string(info.DiscNumber + 1),
              std::to_string(info.Version), RegionText(info), TitleFor(info, false),
              StatusWord(StatusOf(result)), std::to_string(result.sector_counts.unreadable),
              std::to_string(result.sector_counts.unfinished), Paths(info, result.missing_files),
              Paths(info, result.damaged_files), result.output_name,
              read ? std::to_string(size) : "", checks.hashed ? checks.crc32 : "",
              checks.hashed ? checks.md5 : "", checks.hashed ? checks.sha1 : "", DatWord(dat),
              dat == TDatResult::kMatch || dat == TDatResult::kPartial ? checks.dat.name : ""});
  return row;
}
