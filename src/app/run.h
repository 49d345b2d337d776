// What a command is given to run.
#ifndef ZOLVANE_APP_RUN_H_
#define ZOLVANE_APP_RUN_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/line_printer.h"
#include "core/image_settings.h"
#include "core/process_image.h"
#include "gcmfile/gcm_file.h"

class TDatFile;
struct TImageResult;

// What the runs over the containers of one command line share.
struct TRunShared {
  TRunShared(TImageRun run_images, TOutputDisk& output_disk)
      : images(std::move(run_images)), disk(output_disk) {}

  // What the images of the run share in the core: the output names taken so
  // far, so that names are unique across the run, and the outputs written.
  TImageRun images;
  // Where the images (when the command writes them), the report and the
  // domain mapfile go.
  TOutputDisk& disk;
  // The DAT file that --dat gives, read once, after the first container's
  // magic test; null without one.
  std::shared_ptr<const TDatFile> dat;
  bool dat_read = false;
  // The results name every damaged and missing file, not only the few that
  // warnings show: for the report.
  bool lists_every_file = false;
  // Where the run stands among its containers: with several, a container
  // that cannot be taken apart costs itself only, and -j's document holds
  // one object per container.
  bool several_containers = false;
  bool last_container = true;
  // Option words or several containers: the run speaks its newer forms (the
  // notes, the summary after damage, warnings in English); without, it
  // writes what it always wrote.
  bool newer_forms = false;
  // Warnings and -j's errors in English; the run time's French words stay
  // where they always were.
  bool english = false;
  // Told every image's result as the image ends, in the order handled.
  std::vector<std::function<void(const TImageResult&)>> result_listeners;

  void Tell(const TImageResult& result) const {
    for (const auto& listener : result_listeners) listener(result);
  }
};

struct TRun {
  const TOptions& options;
  const TCheckedPaths& paths;
  TLinePrinter& printer;
  // The open container, its magic tested; null for the commands that need
  // none.
  TGcmFile* container;
  // What the run's containers share; null for the commands that need none.
  TRunShared* shared = nullptr;
  // The container's path as typed.
  std::string_view container_path = {};
  // What is done with each image, as the options say.
  TImageSettings settings = {};
};

#endif  // ZOLVANE_APP_RUN_H_
