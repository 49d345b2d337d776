/*
 * Copies the salvage and damage settings into reader settings and opens the container's reader,
 * asking for a whole disc only where the pipeline's whole size is nonzero.
 */
#include "core/read_image.h"

#include "core/image_pipeline.h"

TImageReader OpenImage(TGcmFile& container, const TGcmInfo& image, const TImageSettings& settings) {
  TImageReadSettings read;
  read.whole = TImagePipeline(settings, container, image).WholeSize() != 0;
  read.salvage = settings.salvage;
  read.damage = settings.damage;
  return container.ImageReader(image, read);
}
