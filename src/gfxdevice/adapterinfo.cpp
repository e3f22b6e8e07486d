/*
 * Turns an adapter's identifier bytes into GUID text.
 */
#include "gfxdevice/adapterinfo.h"

#include <cstdio>

std::string FormatAdapterId(const AdapterInfo& adapter) {
  const std::uint8_t* id = adapter.identifier;
  // Bytes 78 56 34 12 print as 12345678; the cast keeps the top byte's shift out of a signed int.
  const unsigned first = id[0] | id[1] << 8 | id[2] << 16 | static_cast<unsigned>(id[3]) << 24;
  const unsigned second = id[4] | id[5] << 8;
  const unsigned third = id[6] | id[7] << 8;
  char text[40];
  std::snprintf(text, sizeof text, "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", first, second, third, id[8], id[9],
                id[10], id[11], id[12], id[13], id[14], id[15]);
  return text;
}
