/*
 * Tells at run time which lane types the processor can run and picks the widest; builds for
 * anything but x86-64 have only plain.
 */
#include "snapshot/lanes.hpp"

namespace snapshot {

bool available(Lanes l) {
  switch (l) {
    case Lanes::plain:
      return true;
#ifdef SNAPSHOT_LANES_X86
    case Lanes::sse2:
      return lanes::Sse2::available();
    case Lanes::avx2:
      return lanes::Avx2::available();
    case Lanes::avx512:
      return lanes::Avx512::available();
#else
    default:
      return false;
#endif
  }
  return false;
}

Lanes widest_lanes() {
  // The order matters: the first available entry is returned, so the widest must lead.
  for (Lanes l : {Lanes::avx512, Lanes::avx2, Lanes::sse2}) {
    if (available(l)) return l;
  }
  return Lanes::plain;
}

const char* lanes_name(Lanes l) {
  switch (l) {
    case Lanes::avx512:
      return "AVX-512";
    case Lanes::avx2:
      return "AVX2";
    case Lanes::sse2:
      return "SSE2";
    case Lanes::plain:
      break;
  }
  return "plain";
}

}  // namespace snapshot
