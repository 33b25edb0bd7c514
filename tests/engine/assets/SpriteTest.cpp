/*
 * Runs Sprite::ReadPngSize over a table of header bytes, most of them made by PngHeader with one
 * thing changed. Each row states whether the size can be read and, if so, which width and height
 * must come out.
 */
#include <gtest/gtest.h>

#include <string>

#include "PngBytes.h"
#include "engine/assets/Sprite.h"

namespace engine {
namespace {

using qvtest::PngHeader;

TEST(SpriteTest, ReadsThePixelSizeOnlyFromAWellFormedPngHeader) {
  struct Case {
    const char* What;
    std::string Bytes;
    bool Readable;
    int Width;
    int Height;
  };
  // These are 29 bytes: 8 of signature, 4 of chunk length, 4 of chunk type, 8 of size and 5 of
  // format fields. The two substr rows cut them at the limit and one below it.
  const std::string good = PngHeader(640, 480);
  std::string badSignature = good;
  badSignature[1] = 'J';
  const Case cases[] = {
      {"a PNG header", good, true, 640, 480},
      {"the largest size a PNG may have", PngHeader(0x7FFFFFFFu, 1), true, 0x7FFFFFFF, 1},
      {"exactly the bytes needed", good.substr(0, Sprite::kPngHeaderBytes), true, 640, 480},
      {"one byte short", good.substr(0, Sprite::kPngHeaderBytes - 1), false, 0, 0},
      {"nothing", "", false, 0, 0},
      {"another signature", badSignature, false, 0, 0},
      {"a first chunk that is not the image header", PngHeader(640, 480, 13, "IDAT"), false, 0, 0},
      {"an image header of the wrong length", PngHeader(640, 480, 12), false, 0, 0},
      {"a zero width", PngHeader(0, 480), false, 0, 0},
      {"a width beyond a PNG's range", PngHeader(0x80000000u, 480), false, 0, 0},
      {"a height beyond a PNG's range", PngHeader(10, 0xFFFFFFFFu), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // No row expects -1, so a refused header that wrote anything, even 0, would show.
    int width = -1;
    int height = -1;
    EXPECT_EQ(Sprite::ReadPngSize(c.Bytes, width, height), c.Readable);
    // A refused header leaves the outputs as they were.
    EXPECT_EQ(width, c.Readable ? c.Width : -1);
    EXPECT_EQ(height, c.Readable ? c.Height : -1);
  }
}

}  // namespace
}  // namespace engine
