// What the CSV report (--report) says of each image handled.
#ifndef ZOLVANE_APP_RUN_REPORT_H_
#define ZOLVANE_APP_RUN_REPORT_H_

#include <string>
#include <vector>

#include "core/image_result.h"

// The report's header row.
const std::vector<std::string>& ReportColumns();

// The row of an image of the container at `container_path` (as typed).
std::vector<std::string> ReportRow(const TImageResult& result, const std::string& container_path);

#endif  // ZOLVANE_APP_RUN_REPORT_H_
