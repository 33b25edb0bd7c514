#pragma once
// The first bytes of a PNG file, enough for its size to be read.

#include <cstdint>
#include <string>
#include <string_view>

namespace qvtest {

inline std::string PngHeader(uint32_t width, uint32_t height, uint32_t headerLength = 13,
                             std::string_view chunkType = "IHDR") {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  auto put = [&bytes](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFFu));
  };
  put(headerLength);
  bytes.append(chunkType);
  put(width);
  put(height);
  bytes.append("\x08\x06\x00\x00\x00", 5);  // depth, colour type, compression, filter, interlace
  return bytes;
}

}  // namespace qvtest
