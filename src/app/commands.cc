#include "app/commands.h"

#include <string>

#include "app/dump.h"
#include "app/gcm_report.h"
#include "app/output_naming.h"
#include "app/screens.h"
#include "app/titles.h"
#include "rtl/console.h"
#include "utils/console.h"

namespace {

// Where the data an incomplete image lacks would have been.
std::string MissingPart(const TGcmInfo& info) {
  return std::to_string(info.MissingBytes) + " byte(s)";
}

void WarnIfIncomplete(const TGcmInfo& info) {
  if (info.MissingBytes == 0) return;
  const std::string where = info.CutByNumber == 0
                                ? "the end of the container"
                                : "the start of GCM #" + std::to_string(info.CutByNumber);
  rtl::WriteErrLn("Warning: GCM #" + std::to_string(info.Number) + " (\"" +
                  TitleFor(info, rtl::StdErrIsTerminal()) + "\") is incomplete: " +
                  MissingPart(info) + " of its data lie past " + where + ".");
}

void ReportAndDump(const TOptions& options, TGcmFile& container, const TGcmInfo& info,
                   TOutputNames& names) {
  ShowGcmInfo(info);
  if (options.command != cmdList) {
    DumpGcm(container, info, MakeOutputPath(names.NameFor(info), options.output_dir));
  }
  WarnIfIncomplete(info);
  rtl::WriteLn();
}

// One line per table entry; true when the image is damaged.
bool TestImage(const TGcmInfo& info) {
  std::string problems;
  if (!info.HasGameCubeMagic) problems = "no GameCube magic word";
  if (info.MissingBytes != 0) {
    if (!problems.empty()) problems += "; ";
    problems += "incomplete, " + MissingPart(info) + " missing";
  }
  rtl::WriteLn("#" + std::to_string(info.Number) + " " + TitleFor(info, rtl::StdOutIsTerminal()) +
               ": " + (problems.empty() ? "OK" : problems));
  return !problems.empty();
}

TCommandResult TestAll(const TGcmList& images) {
  std::size_t damaged = 0;
  for (const TGcmInfo info : images) damaged += TestImage(info) ? 1 : 0;
  rtl::WriteLn();
  rtl::WriteLn(std::to_string(images.size()) + " image(s) tested, " + std::to_string(damaged) +
               " damaged.");
  return damaged == 0 ? TCommandResult::kDone : TCommandResult::kDoneIncomplete;
}

}  // namespace

TCommandResult RunCommand(const TOptions& options, TGcmFile& container, const TGcmList& images) {
  if (options.command == cmdTest) {
    rtl::WriteLn("Selected file: \"" + options.selected_file + "\".");
    rtl::WriteLn();
    return TestAll(images);
  }
  rtl::Write("Selected file: \"");
  WriteColored(options.selected_file, kLightGreen);
  rtl::WriteLn("\".");
  if (options.command != cmdList) {
    rtl::Write("Output dir: \"");
    WriteColored(options.output_dir, kLightGreen);
    rtl::WriteLn("\"");
  }
  rtl::WriteLn();

  bool incomplete = false;
  TOutputNames names;
  auto handle = [&](const TGcmInfo& info) {
    ReportAndDump(options, container, info, names);
    incomplete = incomplete || info.MissingBytes != 0;
  };
  const std::size_t count = images.size();
  if (options.command != cmdExtractOne) {
    for (const TGcmInfo info : images) handle(info);
  } else if (options.gcm_number < 1 || static_cast<std::size_t>(options.gcm_number) > count) {
    WriteError("GCM #" + std::to_string(options.gcm_number) + " doesn't exists. Stop.");
    return TCommandResult::kNoSuchImage;
  } else {
    // The images before it take their names first, as with -a.
    const auto index = static_cast<std::size_t>(options.gcm_number - 1);
    for (std::size_t i = 0; i < index; ++i) names.NameFor(images[i]);
    handle(images[index]);
  }
  return incomplete ? TCommandResult::kDoneIncomplete : TCommandResult::kDone;
}
