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

}  // namespace png_header
