/*
 * Looks up the engine's driver entry for an adapter, hashes its name and adapter number into
 * sixteen bytes and prints them as grouped hexadecimal. A missing engine, a negative index or an
 * empty driver entry ends in the fixed text before any hashing.
 */
#include "scene/adapteridentifier.h"

#include <array>
#include <cstdio>

#include "foundation/engine/engine.h"
#include "foundation/engine/videodriver.h"

namespace {

// Sixteen bytes that stay the same for the same adapter name and position:
// two FNV-1a runs with different seeds.
std::array<std::uint8_t, 16> IdentifierBytes(const std::string& name, std::int32_t adapter) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t half = 0; half < 2; ++half) {
    // The first half starts from the plain FNV-1a basis and the second from an altered one; with
    // equal seeds both halves would be identical.
    std::uint64_t hash = 0xcbf29ce484222325ull ^ (half * 0x9e3779b97f4a7c15ull);
    auto mix = [&hash](std::uint8_t byte) {
      hash ^= byte;
      hash *= 0x100000001b3ull;
    };
    for (char c : name) mix(static_cast<std::uint8_t>(c));
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint8_t>(adapter >> shift));
    for (std::size_t i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<std::uint8_t>(hash >> (i * 8));
  }
  return bytes;
}

}  // namespace

std::string AdapterIdentifier(const Engine* engine, std::int32_t adapter) {
  if (engine == nullptr || adapter < 0) return "No Device";
  const VideoDriver* driver = engine->drivers.GetItemAt(adapter);
  if (driver == nullptr) return "No Device";
  const std::array<std::uint8_t, 16> b = IdentifierBytes(driver->name, driver->adapter);
  // The first three groups are read low byte first: bytes 78 56 34 12 print as 12345678. The
  // remaining bytes print in order.
  const unsigned first = static_cast<unsigned>(b[0]) | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24;
  char text[40];
  std::snprintf(text, sizeof text, "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", first,
                static_cast<unsigned>(b[4] | b[5] << 8), static_cast<unsigned>(b[6] | b[7] << 8), b[8], b[9], b[10],
                b[11], b[12], b[13], b[14], b[15]);
  return text;
}
