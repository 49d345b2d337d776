// The listing as one JSON document, for scripts.
#ifndef ZOLVANE_APP_JSON_LISTING_H_
#define ZOLVANE_APP_JSON_LISTING_H_

#include <functional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/output_naming.h"
#include "app/run.h"
#include "gcmfile/gcm_file.h"

struct TJsonListing {
  std::string document;
  bool complete = true;  // no image lacks data the container does not hold
};

// The container's path and every image of its table, with the report's
// numbers, the disc header's identity, the extraction plan and the output
// name that `names` give; valid UTF-8 whatever the titles and the path hold.
// `damaged_files` gives the files of an image that a mapfile marks damaged.
using TDamagedFiles = std::function<std::vector<std::string>(const TGcmInfo& info)>;
TJsonListing JsonListing(const std::string& container_path, const TGcmList& images,
                         TOutputNames names, const std::string& table_warning,
                         const TDamagedFiles& damaged_files);

// -j: the document alone on standard output.
TCommandResult RunJson(const TRun& run);

#endif  // ZOLVANE_APP_JSON_LISTING_H_
