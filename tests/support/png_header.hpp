#pragma once
// The numbers of a PNG file's header, for the tests that check a picture's size.
#include <cstddef>
#include <cstdint>
#include <string>

namespace png_header {

// The 32-bit number at byte `at`, most significant byte first (the width at 16, the height at 20).
inline std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The pixel density a PNG file says it has, in pixels per inch, from its pHYs chunk (the pixels
// per metre along x, in metres); 0 when it has none, or another unit.
inline double density(const std::string& bytes) {
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = big_endian(bytes, at);
    if (bytes.compare(at + 4, 4, "pHYs") == 0 && length == 9 && at + 17 <= bytes.size()) {
      return bytes[at + 16] == 1 ? big_endian(bytes, at + 8) * 0.0254 : 0.0;
    }
    if (bytes.compare(at + 4, 4, "IDAT") == 0) return 0.0;  // pHYs stands before the image data
    at += 12 + length;
  }
  return 0.0;
}

}  // namespace png_header
