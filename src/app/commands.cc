#include "app/commands.h"

#include <string>

#include "app/dump.h"
#include "app/gcm_report.h"
#include "app/output_naming.h"
#include "app/screens.h"
#include "rtl/console.h"
#include "utils/console.h"

namespace {

void ReportAndDump(const TOptions& options, TGcmFile& container, const TGcmInfo& info) {
  ShowGcmInfo(info);
  if (options.command != cmdList) {
    DumpGcm(container, info, MakeOutputPath(info, options.output_dir));
  }
  rtl::WriteLn();
}

}  // namespace

bool RunCommand(const TOptions& options, TGcmFile& container, const TGcmList& images) {
  rtl::Write("Selected file: \"");
  WriteColored(options.selected_file, kLightGreen);
  rtl::WriteLn("\".");
  if (options.command != cmdList) {
    rtl::Write("Output dir: \"");
    WriteColored(options.output_dir, kLightGreen);
    rtl::WriteLn("\"");
  }
  rtl::WriteLn();

  const std::size_t count = images.size();
  if (options.command != cmdExtractOne) {
    for (std::size_t i = 0; i < count; ++i) ReportAndDump(options, container, images[i]);
    return true;
  }
  if (options.gcm_number < 1 || static_cast<std::size_t>(options.gcm_number) > count) {
    WriteError("GCM #" + std::to_string(options.gcm_number) + " doesn't exists. Stop.");
    return false;
  }
  ReportAndDump(options, container, images[static_cast<std::size_t>(options.gcm_number - 1)]);
  return true;
}
