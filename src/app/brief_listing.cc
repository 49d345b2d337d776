#include "app/brief_listing.h"

#include "app/titles.h"

std::string BriefLine(const TGcmInfo& info, const std::string& read_error, bool terminal) {
  const std::string number = "#" + std::to_string(info.Number) + "  ";
  if (info.ReadErrorCode != 0) return number + "cannot be read (" + read_error + ")";
  std::string line = number + HeaderText(info.GameId(), terminal) + "  " +
                     RegionText(info, terminal) + "  disc " + std::to_string(info.DiscNumber + 1) +
                     "  rev " + std::to_string(info.Version) + "  " +
                     std::to_string(info.ExtractedSize) + "  " + TitleFor(info, terminal);
  if (info.MissingBytes != 0) line += "  (incomplete)";
  return line;
}
