// A front end in a page: lists a container's images and writes one of them,
// through the core alone.
//
//   extract_image <container>                         lists the images
//   extract_image <container> <N> <dir>               writes image N into dir
//   extract_image <container> <N> <offset> <size> -   writes those bytes of
//                                                     image N to standard output
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "core/core.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: %s <container> [<N> <dir> | <N> <offset> <size> -]\n", argv[0]);
    return 2;
  }
  try {
    TGcmFile container(std::make_unique<TFileSource>(argv[1]));
    if (!container.IsMultiBoot()) {
      std::fprintf(stderr, "not a multiboot container\n");
      return 2;
    }
    const TGcmList& images = container.GetGcmList();
    if (argc == 2) {
      for (const TGcmInfo image : images) {
        std::printf("%d %s %s %llu\n", image.Number, HeaderText(image.GameId()).c_str(),
                    TitleFor(image, false).c_str(),
                    static_cast<unsigned long long>(image.ExtractedSize));
      }
      return 0;
    }
    const long number = std::strtol(argv[2], nullptr, 10);
    if (number < 1 || static_cast<std::size_t>(number) > images.size()) {
      std::fprintf(stderr, "no image %s\n", argv[2]);
      return 2;
    }
    const TGcmInfo& image = images[static_cast<std::size_t>(number - 1)];
    if (argc == 6) {
      const TImageReader reader = OpenImage(container, image, TImageSettings());
      std::string bytes(std::strtoull(argv[4], nullptr, 10), '\0');
      bytes.resize(
          ReadImage(reader, std::strtoull(argv[3], nullptr, 10), bytes.data(), bytes.size()));
      std::fwrite(bytes.data(), 1, bytes.size(), stdout);
      return 0;
    }
    // No interrupt handlers here to remove a temporary file.
    rtl::TNoInterruptCleanup no_cleanup;
    TSystemOutputDisk disk(no_cleanup);
    TImageRun run(&disk, argv[3]);
    const TImageSettings settings;
    run.BeginContainer(container, settings);
    // Names are unique in table order: the images before it take theirs first.
    for (long i = 1; i < number; ++i) run.Names().NameFor(images[static_cast<std::size_t>(i - 1)]);
    const TImageResult result = run.ProcessImage(
        container, image, settings, TImageAction::kWrite, [](const TProgress& progress) {
          if (!progress.finished)
            std::fprintf(stderr, "\r%llu/%llu", static_cast<unsigned long long>(progress.done),
                         static_cast<unsigned long long>(progress.total));
        });
    std::fprintf(stderr, "\n");
    if (result.error && !IsReadError(*result.error)) {
      std::fprintf(stderr, "%s: %s\n", result.error->path.c_str(), result.error->message.c_str());
      return 1;
    }
    std::printf("%s %s\n", StatusWord(StatusOf(result)), result.output_name.c_str());
    return IsDamage(result) ? 3 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
