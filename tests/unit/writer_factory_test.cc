/*
 * For each entry of kOutputFormats, makes its writer over an in-memory output and writes a 64 KiB
 * image. It then checks that the format's disc_in_file and DiscInOutput both read back the same
 * disc identity from the head of what was written. Plain text must give std::nullopt.
 */
#include "output/writer_factory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WriterFactoryTest, EachFormatKnowsTheDiscInWhatItsWriterWrote) {
  std::string image("GTLE01\x01\x02", 8);
  image.resize(0x10000, 'x');
  image.replace(0x1C, 4, "\xC2\x33\x9F\x3D");
  // Matches the six ID characters and the bytes 1 and 2 that follow them in the image.
  const TDiscIdentity tale{"GTLE01", 1, 2};
  for (std::size_t row = 0; row < kOutputFormatCount; ++row) {
    const TOutputFormat& format = kOutputFormats[row];
    SCOPED_TRACE(format.name);
    TMemoryOutput file;
    const std::unique_ptr<TImageSink> writer = format.make_writer(file, TWriterSettings{});
    writer->Write(image.data(), image.size());
    writer->Finish(image.size());
    const std::string head(file.Bytes().begin(), file.Bytes().end());
    EXPECT_EQ(format.disc_in_file(head.substr(0, kDiscIdentityBytes)), tale);
    EXPECT_EQ(DiscInOutput(head.substr(0, kDiscIdentityBytes)), tale);
  }
  EXPECT_EQ(DiscInOutput("Hello, this is not a disc at all, only some text."), std::nullopt);
}

}  // namespace
