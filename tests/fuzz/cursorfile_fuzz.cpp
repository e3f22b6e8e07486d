// Cursor files come with the user-interface folder, which mods replace:
// reading any bytes must be safe, and an image read must write and read
// back to the same pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzinput.h"
#include "platform/cursorfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  const std::optional<platform::CursorImage> image = platform::ReadCursorFile(bytes, error);
  if (!image) {
    Require(!error.empty(), "a refused cursor file says why");
    return 0;
  }
  Require(image->argb.size() == static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height),
          "one pixel per place");
  const std::optional<platform::CursorImage> again = platform::ReadCursorFile(platform::WriteCursorFile(*image), error);
  Require(again.has_value(), "a cursor written is read back");
  Require(again->width == image->width && again->height == image->height && again->hotX == image->hotX &&
              again->hotY == image->hotY && again->argb == image->argb,
          "the same cursor after writing it");
  return 0;
}
