/*
 * Builds the single summary line that -l --brief prints for each image, taking its number, ID,
 * region, disc, revision, length and title from the image's TGcmInfo. An image whose headers
 * cannot be read gets its error message instead.
 */
#include "app/brief_listing.h"

#include "app/image_lines.h"
#include "core/titles.h"

std::string BriefLine(const TImageResult& result, bool terminal) {
  const TGcmInfo& info = result.info;
  const std::string number = "#" + std::to_string(info.Number) + "  ";
  if (result.headers_unreadable) {
    return number + "cannot be read (" + ErrorMessage(*result.error, true) + ")";
  }
  // DiscNumber counts from 0, so 0 shows as "disc 1".
  std::string line = number + HeaderText(info.GameId(), terminal) + "  " +
                     RegionText(info, terminal) + "  disc " + std::to_string(info.DiscNumber + 1) +
                     "  rev " + std::to_string(info.Version) + "  " +
                     std::to_string(info.ExtractedSize) + "  " + TitleFor(info, terminal);
  if (info.MissingBytes != 0) line += "  (incomplete)";
  return line;
}
