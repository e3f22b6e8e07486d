#include "carpaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "gfxdevice/ddsfile.h"
#include "gfxdevice/pixelconvert.h"
#include "texelnoise.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFF4F4F4;
constexpr std::uint32_t kBlack = 0xFF141414;

// Digits of five columns by seven rows, the top row first.
constexpr const char* kDigits[10][7] = {
    {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
    {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
    {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
    {"11110", "00001", "00001", "01110", "00001", "00001", "11110"},
    {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
    {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
    {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},
    {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},
    {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},
    {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},
};

CarPicture Blank(int width, int height, std::uint32_t colour) {
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour)};
}

void Fill(CarPicture& picture, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x)
      picture.argb[static_cast<std::size_t>(y * picture.width + x)] = colour;
}

// The headlights' beam as the projector throws it: a wide, flat oval of
// warm white a little below the middle. Thrown a little down the road, its
// lower rim falls just ahead of the nose and its upper rim some twenty
// metres on; the rows above, which would reach the horizon, stay black, as
// does everything near the picture's edge.
CarPicture Beam() {
  constexpr int kSide = 64;
  CarPicture picture = Blank(kSide, kSide, 0xFF000000);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double dx = (x + 0.5 - kSide / 2.0) / (0.42 * kSide);
      const double dy = (y + 0.5 - 0.54 * kSide) / (0.12 * kSide);
      const double r = dx * dx + dy * dy;
      const double level = r >= 1.0 ? 0.0 : 0.9 * (1.0 - r);
      const auto channel = [&](double full) { return static_cast<std::uint32_t>(full * level + 0.5); };
      // The alpha says how much of the light arrives: a receiver drawn
      // with alpha blending (a texture with an alpha channel, the cars'
      // paint) keeps its own colour where the beam is weak.
      picture.argb[static_cast<std::size_t>(y * kSide + x)] =
          channel(255.0) << 24 | channel(255.0) << 16 | channel(244.0) << 8 | channel(214.0);
    }
  return picture;
}

CarPicture Grain(int side, std::uint32_t colour, int amount) {
  CarPicture picture = Blank(side, side, colour);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      picture.argb[static_cast<std::size_t>(y * side + x)] =
          ShadeArgb(colour, static_cast<int>(TexelHash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) %
                                         static_cast<std::uint32_t>(2 * amount + 1)) - amount);
  return picture;
}

// The text's digits from the top left corner, each cell wide by high
// texels (the body's texture is not stretched alike everywhere).
void DrawNumber(CarPicture& picture, const std::string& text, int left, int top, int wide, int high,
                std::uint32_t colour) {
  int x = left;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
          if (kDigits[c - '0'][row][column] == '1')
            Fill(picture, x + column * wide, top + row * high, x + (column + 1) * wide, top + (row + 1) * high, colour);
    }
    x += 6 * wide;
  }
}

// A white plate with the number in black, centred at (x, y).
void NumberPlate(CarPicture& picture, const std::string& number, int x, int y, int wide, int high) {
  const int width = static_cast<int>(number.size()) * 6 * wide - wide, height = 7 * high;
  const int marginX = 2 * wide, marginY = 2 * high;
  Fill(picture, x - width / 2 - marginX, y - height / 2 - marginY, x + width / 2 + marginX + 1,
       y + height / 2 + marginY + 1, kWhite);
  DrawNumber(picture, number, x - width / 2, y - height / 2, wide, high, kBlack);
}

void Line(CarPicture& picture, double x0, double y0, double x1, double y1, double halfWidth, std::uint32_t colour) {
  const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
  for (int k = 0; k <= steps; ++k) {
    const double x = x0 + (x1 - x0) * k / steps, y = y0 + (y1 - y0) * k / steps;
    Fill(picture, static_cast<int>(x - halfWidth), static_cast<int>(y - halfWidth), static_cast<int>(x + halfWidth) + 1,
         static_cast<int>(y + halfWidth) + 1, colour);
  }
}

// A round dial: dark face, white ring of ticks over the needle's sweep.
CarPicture Dial(double maximum, double step) {
  const int side = 128;
  CarPicture picture = Blank(side, side, 0xFF101010);
  const double c = side / 2.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
      if (r > 62) picture.argb[static_cast<std::size_t>(y * side + x)] = 0xFF303030;
      else if (r > 58) picture.argb[static_cast<std::size_t>(y * side + x)] = 0xFFB0B0B0;
    }
  }
  const int ticks = static_cast<int>(std::lround(maximum / step));
  for (int k = 0; k <= ticks; ++k) {
    const double angle = (kDialStartAngle - (kDialStartAngle - kDialEndAngle) * k / ticks) * std::numbers::pi / 180.0;
    const double outer = 54, inner = k % 2 == 0 ? 42 : 48;
    Line(picture, c + inner * std::cos(angle), c - inner * std::sin(angle), c + outer * std::cos(angle),
         c - outer * std::sin(angle), k % 2 == 0 ? 1.5 : 0.8, k == ticks ? 0xFFE02020 : kWhite);
  }
  return picture;
}

// The helmet in the team's colour with a stripe; its visor faces forwards,
// where the sphere's texture seam is.
CarPicture Helmet(std::uint32_t colour) {
  CarPicture helmet = Grain(64, colour, 4);
  Fill(helmet, 0, 20, 10, 34, 0xFF101418);
  Fill(helmet, 54, 20, 64, 34, 0xFF101418);
  Fill(helmet, 0, 8, 64, 12, ContrastColour(colour));
  return helmet;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<std::uint8_t> EncodeTexture(const CarPicture& picture) {
  // An opaque picture is stored without an alpha channel (X8R8G8B8): the
  // device lets a light pool or a headlight's beam add onto such a surface,
  // where a texture with alpha would have the beam blended over its colour.
  const bool opaque = std::all_of(picture.argb.begin(), picture.argb.end(),
                                  [](std::uint32_t argb) { return (argb >> 24) == 0xFF; });
  const std::int32_t code = opaque ? 14 : 8;  // X8R8G8B8 or A8R8G8B8
  DdsImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.formatCode = code;
  for (int w = picture.width, h = picture.height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    const std::vector<std::uint32_t> level = ResampleArgb(picture.argb, picture.width, picture.height, w, h);
    std::vector<std::uint8_t> pixels(LevelBytes(code, w, h));
    ArgbToPixels(code, level.data(), w, h, pixels.data(), LevelPitch(code, w));
    image.pixels.push_back(std::move(pixels));
    if (w == 1 && h == 1) break;
  }
  image.levels = static_cast<std::int32_t>(image.pixels.size());
  return WriteDds(image);
}

std::uint32_t ContrastColour(std::uint32_t colour) {
  const int r = static_cast<int>((colour >> 16) & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
            b = static_cast<int>(colour & 0xFF);
  return (r * 299 + g * 587 + b * 114) / 1000 < 150 ? kWhite : 0xFF1C1C24;
}

CarPicture PaintLivery(const BodyFrame& frame, const TeamLook& team) {
  constexpr int kSide = 256;
  CarPicture picture = Grain(kSide, team.colour, 3);
  const std::uint32_t stripe = ContrastColour(team.colour);
  const auto row = [](float share) { return static_cast<int>(share * kSide); };
  const auto sideRow = [&](const float rows[2], double y) {
    return row(rows[0]) + static_cast<int>((rows[1] - rows[0]) * kSide * (1.0 - y / frame.top));
  };
  const double doorAlong = (frame.doorZ - frame.front) / frame.Length();
  for (const float* rows : {kLeftSideRows, kRightSideRows}) {
    const bool left = rows == kLeftSideRows;
    // A stripe low along each side over dark sills, and the number on the
    // door.
    Fill(picture, 0, sideRow(rows, 0.34), kSide, sideRow(rows, 0.27), stripe);
    Fill(picture, 0, sideRow(rows, 0.20), kSide, sideRow(rows, 0.0), 0xFF1A1A1E);
    const int doorColumn = static_cast<int>((left ? doorAlong : 1.0 - doorAlong) * kSide);
    NumberPlate(picture, team.number, doorColumn, sideRow(rows, frame.doorY + 0.04), 3, 3);
  }
  // Two stripes over the top from nose to tail, the number on the nose
  // (readable from in front of the car).
  const auto column = [&](double x) { return static_cast<int>((x + frame.halfWidth) / (2 * frame.halfWidth) * kSide); };
  Fill(picture, column(-0.20), row(kTopRows[0]), column(-0.10), kSide, stripe);
  Fill(picture, column(0.10), row(kTopRows[0]), column(0.20), kSide, stripe);
  const auto topRow = [&](double z) {
    return row(kTopRows[0]) + static_cast<int>((kTopRows[1] - kTopRows[0]) * kSide * (frame.rear - z) / frame.Length());
  };
  // Texels of the top are about five times as long as they are wide.
  NumberPlate(picture, team.number, kSide / 2, topRow(frame.front + 0.75), 5, 1);
  // The nose's front: a dark mouth.
  Fill(picture, column(-0.75), topRow(frame.front + 0.04), column(0.75), kSide, 0xFF1A1A1E);
  return picture;
}

std::vector<CarTexture> MakePartTextures(const CarStyle& style, const TeamLook& team, double tachometerMax,
                                         double speedometerMax) {
  std::vector<CarTexture> textures;
  const std::string name = Lower(style.name);
  const auto add = [&](const std::string& file, const CarPicture& picture) {
    textures.push_back({file, EncodeTexture(picture)});
  };
  // The tread: grooves in the upper half, the sidewall below with a ring.
  CarPicture tread = Grain(64, 0xFF1E1E20, 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x + y / 2) % 16 < 2 || y % 11 == 0) tread.argb[static_cast<std::size_t>(y * 64 + x)] = 0xFF0C0C0C;
  Fill(tread, 0, 44, 64, 47, 0xFFD8D020);
  add("tread.dds", tread);
  add("discglow.dds", Grain(32, 0xFF7A7A80, 10));
  add(kHeadlightBeamTexture, Beam());
  // The rims: five spokes round a nut, in the team's stripe colour.
  const auto rims = [](std::uint32_t metal) {
    CarPicture picture = Blank(64, 64, 0xFF1A1A1A);
    for (int k = 0; k < 5; ++k) {
      const double a = 2 * std::numbers::pi * k / 5;
      Line(picture, 32, 32, 32 + 30 * std::cos(a), 32 + 30 * std::sin(a), 3.5, metal);
    }
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double r = std::hypot(x - 31.5, y - 31.5);
        if (r > 28 || r < 6) picture.argb[static_cast<std::size_t>(y * 64 + x)] = metal;
      }
    return picture;
  };
  add(name + "_rims.dds", rims(0xFFB8BCC4));
  add(name + "_glass.dds", Grain(32, 0xFF28323C, 6));
  add(name + "_mirror.dds", Grain(16, 0xFF9AB0C8, 8));
  add(name + "_caliper.dds", Grain(16, 0xFFD02020, 6));
  add(name + "_susp.dds", Grain(16, 0xFF505258, 8));
  add(name + "_carbon.dds", Grain(32, 0xFF202226, 8));
  add(name + "_wing.dds", Grain(32, team.colour, 4));
  add(name + "_interior.dds", Grain(32, 0xFF26262A, 6));
  add(name + "_cage.dds", Grain(16, 0xFF707478, 6));
  add(name + "_driver.dds", Grain(32, team.colour, 8));
  add(name + "_arms.dds", Grain(32, team.colour, 8));
  add(name + "_headlamp.dds", Grain(16, 0xFFFFF6D8, 4));
  add(name + "_taillamp.dds", Grain(16, 0xFFE01818, 6));
  add(name + "_lightbar.dds", Grain(16, 0xFFFFA810, 6));
  add(name + "_helmet.dds", Helmet(team.colour));
  add(name + "_tach.dds", Dial(tachometerMax, 1000.0));
  add(name + "_speedo.dds", Dial(speedometerMax, 20.0));
  CarPicture needle = Blank(16, 64, 0x00000000);
  Fill(needle, 6, 4, 10, 32, 0xFFFF3020);
  add(name + "_needle.dds", needle);
  return textures;
}

std::vector<CarTexture> MakeTeamTextures(const TeamLook& team) {
  std::vector<CarTexture> textures;
  const std::uint32_t stripe = ContrastColour(team.colour);
  const auto add = [&](const char* slot, const CarPicture& picture) {
    textures.push_back({team.vehicleStem + slot + ".dds", EncodeTexture(picture)});
  };
  add("window", Grain(32, 0xFF28323C, 6));
  CarPicture rims = Blank(64, 64, stripe);
  for (int k = 0; k < 5; ++k) {
    const double a = 2 * std::numbers::pi * k / 5 + 0.3;
    Line(rims, 32, 32, 32 + 26 * std::cos(a), 32 + 26 * std::sin(a), 4.0, 0xFF1A1A1A);
  }
  add("rims", rims);
  add("driver", Grain(32, team.colour, 8));
  add("arms", Grain(32, team.colour, 8));
  add("wing", Grain(32, stripe, 4));
  add("helmet", Helmet(team.colour));
  return textures;
}
