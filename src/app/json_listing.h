// The listing as one JSON document, for scripts.
#ifndef ZOLVANE_APP_JSON_LISTING_H_
#define ZOLVANE_APP_JSON_LISTING_H_

#include <functional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/commands.h"
#include "app/image_pipeline.h"
#include "app/line_printer.h"
#include "app/output_naming.h"
#include "app/run.h"
#include "gcmfile/gcm_file.h"

// Writes the container's path and every image of its table through
// `printer`, each image's object as its record is made: the report's
// numbers, the disc header's identity, the extraction plan and the output
// name that `names` give; valid UTF-8 whatever the titles and the path hold.
// `damage_of` gives the sectors and files of an image that a mapfile marks
// damaged.
// True when no image lacks data, cannot be read, is damaged or fails its
// checks, and the table is whole.
using TDamageOf = std::function<TMappedDamage(const TGcmInfo& info)>;
// `checks` reads an image for --full, --hash and --dat.
using TChecksOf = std::function<TImageChecks(const TGcmInfo& info)>;
bool WriteJsonListing(TLinePrinter& printer, const std::string& container_path,
                      const TGcmList& images, TOutputNames names, const std::string& table_warning,
                      const TDamageOf& damage_of, const TChecksOf& checks = {});

// -j: the document alone on standard output.
TCommandResult RunJson(const TRun& run);

#endif  // ZOLVANE_APP_JSON_LISTING_H_
