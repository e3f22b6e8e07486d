#include "gfxdevice/picturepreflight.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kMarkerLead = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr int kMaxHuffmanCodes = 256;
constexpr int kHuffmanLengths = 16;

// Bytes past the end read as zero, as they do for the decoder.
std::uint8_t ByteAt(const std::uint8_t* data, std::size_t size, std::size_t at) { return at < size ? data[at] : 0; }

bool StandaloneMarker(std::uint8_t marker) {
  return marker == 0x00 || marker == 0x01 || marker == kStartOfImage || (marker >= 0xD0 && marker <= 0xD7);
}

// Reads one table segment the way the decoder does (table after table while
// the stated length lasts, each a class byte, sixteen counts and the codes)
// and returns where reading stopped, or 0 when a table lists too many codes.
std::size_t CheckHuffmanSegment(const std::uint8_t* data, std::size_t size, std::size_t at) {
  long remaining = (static_cast<long>(ByteAt(data, size, at)) << 8 | ByteAt(data, size, at + 1)) - 2;
  at += 2;
  while (remaining > 0 && at < size) {
    int codes = 0;
    for (int n = 1; n <= kHuffmanLengths; ++n) codes += ByteAt(data, size, at + static_cast<std::size_t>(n));
    if (codes > kMaxHuffmanCodes) return 0;
    const std::size_t tableBytes = 1 + kHuffmanLengths + static_cast<std::size_t>(codes);
    at += tableBytes;
    remaining -= static_cast<long>(tableBytes);
  }
  return at;
}

}  // namespace

bool PngChunksFitTheFile(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < sizeof kSignature || !std::equal(kSignature, kSignature + 8, data)) return true;  // not a PNG
  std::size_t at = sizeof kSignature;
  while (size - at >= 8) {
    const std::size_t length = static_cast<std::size_t>(data[at]) << 24 | static_cast<std::size_t>(data[at + 1]) << 16 |
                               static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    if (length > size - at - 8) return false;
    if (std::equal(data + at + 4, data + at + 8, "IEND")) return true;
    at += 8 + length;
    if (size - at < 4) return true;  // the decoder reports a cut-off file itself
    at += 4;                         // the chunk's checksum
  }
  return true;
}

// Walks the markers as the decoder finds them: segments by their stated
// length, anything else (scan data, junk) skipped up to the next marker.
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size) {
  // The decoder takes fill bytes before the start marker too.
  std::size_t at = 0;
  while (at < size && data[at] == kMarkerLead) ++at;
  if (at < 1 || at >= size || data[at] != kStartOfImage) return true;  // not a JPEG
  ++at;
  while (at + 1 < size) {
    if (data[at] != kMarkerLead) {
      ++at;
      continue;
    }
    std::size_t markerAt = at + 1;
    while (markerAt < size && data[markerAt] == kMarkerLead) ++markerAt;  // fill bytes
    if (markerAt >= size) return true;
    const std::uint8_t marker = data[markerAt];
    if (marker == kEndOfImage) return true;
    if (StandaloneMarker(marker)) {
      at = markerAt + 1;
      continue;
    }
    if (marker == kHuffmanTables) {
      at = CheckHuffmanSegment(data, size, markerAt + 1);
      if (at == 0) return false;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(ByteAt(data, size, markerAt + 1)) << 8 |
                               ByteAt(data, size, markerAt + 2);
    at = markerAt + 1 + std::max<std::size_t>(length, 2);
  }
  return true;
}
