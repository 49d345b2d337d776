// -j: the listing as one JSON document, for scripts.
#ifndef ZOLVANE_APP_JSON_LISTING_H_
#define ZOLVANE_APP_JSON_LISTING_H_

#include <string>

#include "app/command_table.h"
#include "app/run.h"

// Writes the container's path and every image of its table, each image's
// object as its result is made: the report's numbers, the disc header's
// identity, the output name, its damage and its checks; valid UTF-8
// whatever the titles and the path hold. The document alone goes to
// standard output.
TCommandResult RunJson(const TRun& run);

// With several containers the document is one array of the containers'
// objects: its first two lines and its last two.
void BeginJsonContainers(TLinePrinter& printer);
void EndJsonContainers(TLinePrinter& printer);

// The object of a container that cannot be taken apart.
void WriteJsonContainerError(TLinePrinter& printer, const TRunShared& shared,
                             const std::string& container_path, const std::string& message);

#endif  // ZOLVANE_APP_JSON_LISTING_H_
