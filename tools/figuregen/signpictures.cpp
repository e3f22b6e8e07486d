/*
 * Draws small BMP pictures in memory, giving BitmapFile a function that returns the colour of
 * pixel (x, y). Number boards look each pixel up in a 3 by 5 dot digit table. Flags take their
 * design and colours from a hash of the nationality, so equal names give equal pictures with
 * nothing stored. The public functions pair the resulting bytes with file names and leave writing
 * them to the caller.
 */
#include "signpictures.h"

#include <cctype>
#include <cstdint>

#include "bitmapfile.h"

namespace {

constexpr std::uint32_t kBoardWhite = 0xFFF4F4F4u;
constexpr std::uint32_t kInk = 0xFF181818u;
constexpr std::uint32_t kBoardEdge = 0xFF9A9A9Au;
constexpr std::uint32_t kPlainFlag = 0xFF808890u;

// Digits 3 wide and 5 high, one row a value (bit 2 the left column).
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kDot = 5;  // pixels a glyph dot
constexpr int kGap = 4;  // pixels between two digits

// The colours flags are made of.
constexpr std::uint32_t kFlagColours[] = {0xFFC8102Eu, 0xFFF4F4F4u, 0xFF1F3C88u, 0xFF117A3Du,
                                          0xFFF2C500u, 0xFF202020u, 0xFF4FA3E0u, 0xFFE8701Au};
constexpr std::uint32_t kColourCount = sizeof kFlagColours / sizeof kFlagColours[0];

bool Framed(int x, int y) { return x == 0 || y == 0 || x == kSignPictureWidth - 1 || y == kSignPictureHeight - 1; }

std::string NumberBoard(const std::string& digits) {
  const int count = static_cast<int>(digits.size());
  // Two digits take 2*3*5 + 4 = 34 pixels, so left is 15, and the 25 pixel height puts top at 3.
  // Four digits would need 72 pixels and lose their outer edges.
  const int width = count * 3 * kDot + (count - 1) * kGap;
  const int left = (kSignPictureWidth - width) / 2;
  const int top = (kSignPictureHeight - 5 * kDot) / 2;
  return BitmapFile(kSignPictureWidth, kSignPictureHeight, [&](int x, int y) {
    if (Framed(x, y)) return kBoardEdge;
    // With no digits width comes out as -4; returning here leaves a blank framed board.
    if (count == 0) return kBoardWhite;
    const int gx = x - left;
    const int gy = (y - top) / kDot;
    // The y < top test is needed because division rounds towards zero: rows 1 and 2 also give gy 0
    // and would repeat the digit's top row.
    if (gx < 0 || gx >= width || y < top || gy >= 5) return kBoardWhite;
    const int cell = 3 * kDot + kGap;
    const int digit = gx / cell;
    const int column = (gx % cell) / kDot;
    // A cell is 19 pixels, 15 of digit and 4 of gap; offsets 15 to 18 give column 3, which is the
    // gap.
    if (column >= 3) return kBoardWhite;
    const std::uint8_t row = kDigits[digits[static_cast<std::size_t>(digit)] - '0'][gy];
    return (row >> (2 - column) & 1u) != 0 ? kInk : kBoardWhite;
  });
}

// FNV-1a of the name's bytes: the flag's design and colours.
std::uint32_t NameHash(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended, so the hash does not depend on
  // whether char is signed. The product wraps at 32 bits as FNV expects.
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Bands across or down, two bands, or a cross on a field.
std::string Flag(const std::string& nationality) {
  const std::uint32_t hash = NameHash(nationality);
  const std::uint32_t design = hash % 4;
  const std::uint32_t first = (hash >> 4) % kColourCount;
  // The offset from first is 1 to 7 among 8 colours, so second never equals first: first 6 with
  // offset 4 gives 10 % 8 = 2.
  const std::uint32_t second = (first + 1 + (hash >> 8) % (kColourCount - 1)) % kColourCount;
  // At most two of the eight colours are taken, so stepping on soon finds a free one.
  std::uint32_t third = (hash >> 12) % kColourCount;
  while (third == first || third == second) third = (third + 1) % kColourCount;
  const std::uint32_t colours[3] = {kFlagColours[first], kFlagColours[second], kFlagColours[third]};
  return BitmapFile(kSignPictureWidth, kSignPictureHeight, [&](int x, int y) {
    switch (design) {
      // Multiplying first keeps the index within 0 to 2: columns 0-21, 22-42 and 43-63 make the
      // three bands.
      case 0: return colours[x * 3 / kSignPictureWidth];
      case 1: return colours[y * 3 / kSignPictureHeight];
      case 2: return colours[y * 2 / kSignPictureHeight];
      default: {
        // Both arms are 8 pixels thick; the upright stands left of the middle, with 18 columns
        // before it and 38 after.
        const bool cross = (x >= 18 && x < 26) || (y >= 12 && y < 20);
        return cross ? colours[1] : colours[0];
      }
    }
  });
}

}  // namespace

std::string FlagPictureName(const std::string& nationality) {
  std::string name;
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (const char c : nationality) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + ".BMP";
}

std::vector<SignPicture> NumberPictures(int highestNumber) {
  std::vector<SignPicture> pictures;
  for (int n = 0; n <= highestNumber; ++n) {
    const std::string digits = std::to_string(n);
    pictures.push_back({digits + ".BMP", NumberBoard(digits)});
  }
  return pictures;
}

std::vector<SignPicture> FlagPictures(const std::vector<std::string>& nationalities) {
  std::vector<SignPicture> pictures;
  for (const std::string& nationality : nationalities)
    pictures.push_back({FlagPictureName(nationality), Flag(nationality)});
  return pictures;
}

std::vector<SignPicture> PlainSignPictures() {
  return {{"WCNUMBER.BMP", NumberBoard("")},
          {"WCFLAG.BMP", BitmapFile(kSignPictureWidth, kSignPictureHeight,
                                    [](int x, int y) { return Framed(x, y) ? kBoardEdge : kPlainFlag; })}};
}
