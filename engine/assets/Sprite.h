#pragma once
// A sprite as the headless engine knows it: where its image is and how big it is. Nothing is
// decoded or drawn; a renderer added later reads the file itself.

#include <string>
#include <string_view>

namespace engine {

struct Sprite {
  /// The image file's name without its extension.
  std::string Name;
  /// The address it was loaded under.
  std::string Address;
  /// The file it was read from.
  std::string Path;
  /// Pixels, from a PNG header; 0 when the file is not a PNG whose size could be read.
  int Width = 0;
  int Height = 0;

  /// Bytes a PNG needs before its size is known (signature and image header).
  static constexpr size_t kPngHeaderBytes = 24;

  /// Reads the pixel size from the first bytes of a PNG. Returns false and leaves the outputs
  /// alone when the bytes do not start a PNG or the size is not one a PNG may have.
  static bool ReadPngSize(std::string_view bytes, int& width, int& height);
};

}  // namespace engine
