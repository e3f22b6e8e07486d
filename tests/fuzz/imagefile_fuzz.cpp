// Texture files arrive with content and from peers: reading a DDS header,
// every level it announces, or any other picture must never crash, read past
// the data or hang. Sides are limited as a small device would limit them.
#include <cstdint>
#include <vector>

#include "gfxdevice/ddsfile.h"
#include "gfxdevice/imagefile.h"

namespace {
constexpr std::int32_t kMaxSide = 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint32_t> argb;
  if (IsDdsData(data, size)) {
    DdsInfo info;
    if (!ReadDdsInfo(data, size, kMaxSide, &info)) return 0;
    DdsSizeMatches(info, size);
    for (std::int32_t face = 0; face < info.faces; ++face) {
      for (std::int32_t level = 0; level < info.levels; ++level) {
        DdsRange range;
        if (DecodeDdsLevel(info, data, size, face, level, argb, &range) &&
            argb.size() != static_cast<std::size_t>(range.width) * static_cast<std::size_t>(range.height)) {
          __builtin_trap();
        }
      }
    }
    return 0;
  }
  PictureInfo info;
  if (DecodePicture(data, size, kMaxSide, argb, &info) &&
      (info.width > kMaxSide || info.height > kMaxSide ||
       argb.size() != static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height))) {
    __builtin_trap();
  }
  return 0;
}
