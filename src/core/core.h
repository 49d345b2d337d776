// What a front end includes to take containers apart: open a container from
// any source of bytes, list its images as values, and process each one
// (analyse, check, or write it under its name) into a result value.
//
//   TGcmFile container(std::make_unique<TFileSource>(path));
//   if (!container.IsMultiBoot()) ...;
//   rtl::TNoInterruptCleanup no_cleanup;  // or the front end's own
//   TSystemOutputDisk disk(no_cleanup);
//   TImageRun run(&disk, output_dir);
//   TImageSettings settings;  // layout, format, --full, hashes...
//   run.BeginContainer(container, settings);
//   for (const TGcmInfo image : container.GetGcmList())
//     TImageResult result = run.ProcessImage(container, image, settings,
//                                            TImageAction::kWrite, on_progress);
//
// Nothing here prints or keeps state of the process; a read error of the
// container, or a failure to write the output, is the image's result's
// error (a kind, the path, the system's words), which the front end words.
#ifndef ZOLVANE_CORE_CORE_H_
#define ZOLVANE_CORE_CORE_H_

#include "core/image_result.h"
#include "core/image_settings.h"
#include "core/output_disk.h"
#include "core/process_image.h"
#include "core/read_image.h"
#include "core/titles.h"
#include "gcmfile/gcm_file.h"
#include "io/byte_source.h"

#endif  // ZOLVANE_CORE_CORE_H_
