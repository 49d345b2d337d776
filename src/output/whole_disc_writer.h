// A writer that gives an image back the junk of a mastered disc: each zero
// byte in a junk area becomes the junk byte of its offset on the way to
// another writer; every other byte passes as it is.
#ifndef ZOLVANE_OUTPUT_WHOLE_DISC_WRITER_H_
#define ZOLVANE_OUTPUT_WHOLE_DISC_WRITER_H_

#include <cstdint>
#include <vector>

#include "disc/junk.h"
#include "disc/junk_areas.h"
#include "io/image_sink.h"

class TWholeDiscWriter : public TImageSink {
 public:
  // `inner` is not owned. `junk_areas` are sorted, as JunkAreas gives them.
  TWholeDiscWriter(TImageSink& inner, std::vector<TDiscExtent> junk_areas, const char game_id[4],
                   std::uint8_t disc_number);

  void Write(const void* bytes, std::size_t count) override;
  // The zeros up to `size` get their junk too.
  void Finish(std::uint64_t size) override;

 private:
  TImageSink& inner_;
  std::vector<TDiscExtent> junk_areas_;
  TJunkGenerator junk_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t position_ = 0;
};

#endif  // ZOLVANE_OUTPUT_WHOLE_DISC_WRITER_H_
