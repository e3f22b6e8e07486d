#pragma once
// The car's pictures: its team liveries (the team's colour, a contrasting
// stripe and the car's number on both sides and on the nose, laid out as
// the body's texture coordinates expect), the parts' plain textures, the
// tyre's tread, the rims' spokes, the helmet, the lamps and the gauges'
// dials and needle. Written as DDS files with full mip chains, as the
// engine reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "cardimensions.h"
#include "carshape.h"

struct CarPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // top row first
};

struct CarTexture {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The DDS file of a picture (uncompressed, every mip level).
std::vector<std::uint8_t> EncodeTexture(const CarPicture& picture);

// The body's livery of a team.
CarPicture PaintLivery(const BodyFrame& frame, const TeamLook& team);
// The colour a stripe takes against the team's colour.
std::uint32_t ContrastColour(std::uint32_t colour);

// The picture the headlights' projector throws onto the road ahead.
inline constexpr const char* kHeadlightBeamTexture = "headbeam.dds";

// The textures every car's meshes name (their names begin with the car's
// name, but for the shared "tread.dds", "discglow.dds" and the headlight
// beam), painted for the first team.
std::vector<CarTexture> MakePartTextures(const CarStyle& style, const TeamLook& team, double tachometerMax,
                                         double speedometerMax);
// A team's own textures for the paint slots other than the body (windows,
// rims, driver, arms, wing, helmet), named "<skin><slot>.dds" as the team
// texture lookup builds them from the skin's name.
std::vector<CarTexture> MakeTeamTextures(const TeamLook& team);

// The gauges' dials: the needle sweeps from kDialStartAngle clockwise to
// kDialEndAngle (degrees, counter-clockwise from the right, y up).
inline constexpr double kDialStartAngle = 302.0;
inline constexpr double kDialEndAngle = 85.0;
