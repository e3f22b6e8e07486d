#pragma once
// Replay files for the tests, laid down byte by byte as the format puts them
// (not by the program's own writer), with the fields a case wants changed.
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct ReplayFixture {
  std::vector<std::uint8_t> bytes;

  void U8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) U8((v >> s) & 0xFF);
  }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  void String(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    Text(text);
  }
  void Field32(const std::string& text) {
    Text(text);
    bytes.insert(bytes.end(), 32 - text.size(), 0);
  }
  // A driver record; nameLength and secondLength may claim other lengths.
  void Driver(std::uint32_t slot, const std::string& name, float start, float end, int nameLength = -1,
              int secondLength = 0, const std::string& vehicle = "Meridian.veh", const std::string& skin = "Blue") {
    U8(slot);
    U8(nameLength < 0 ? name.size() : static_cast<std::uint32_t>(nameLength));
    Text(name);
    U8(static_cast<std::uint32_t>(secondLength));
    bytes.insert(bytes.end(), static_cast<std::size_t>(secondLength), 'x');
    Field32(vehicle);
    Field32(skin);
    for (int i = 0; i < 8; ++i) U8(i);
    F32(start);
    F32(end);
  }
  // Header word of an event.
  static std::uint32_t Header(int cls, int type, int length, int slot) {
    return static_cast<std::uint32_t>(slot) | (static_cast<std::uint32_t>(length) << 8) |
           (static_cast<std::uint32_t>(type) << 17) | (static_cast<std::uint32_t>(cls) << 29);
  }
  void Event(int cls, int type, int slot, std::uint8_t offset, const std::vector<std::uint8_t>& payload,
             int claimedLength = -1) {
    U32(Header(cls, type, claimedLength < 0 ? static_cast<int>(payload.size()) : claimedLength, slot));
    U8(offset);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
  }

  void Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// The start of a replay up to its driver-record count.
inline void ReplayPreamble(ReplayFixture& f, float version = 1.05f) {
  f.Text("IRSR");
  f.F32(version);
  f.String("MyMod");
  f.String("Season1");
  f.String("Track.scn");
  f.String("Track.aiw");
  f.U8(2);
  f.U8(10 | 0x80);
  f.U16(780);
}

// A lap-and-scoring payload: time A, time B and the code (kind, lap).
inline std::vector<std::uint8_t> LapPayload(float a, float b, int kind, int lap) {
  ReplayFixture p;
  p.F32(a);
  p.F32(b);
  p.U16(static_cast<std::uint32_t>((kind << 14) | lap));
  return p.bytes;
}
