#pragma once
// Generated ground for the height tree's tests, benchmark and fuzz seeds:
// patches of triangles over a height function, in the prepared form the
// tree takes (corner vertices by index, midpoint heights from the function).
#include <cmath>
#include <cstdint>
#include <functional>

#include "world/heighttree/hatground.h"

using HeightFunction = std::function<double(double x, double z)>;

// Maps a patch's (u, v) grid to world (x, z).
using PatchMap = std::function<void(double u, double v, double& x, double& z)>;

// An nu x nv grid of cells over (u, v) in [0, 1]^2, two triangles a cell.
inline void AddPatch(HatGround& ground, const PatchMap& map, int nu, int nv, const HeightFunction& height,
                     std::int16_t material = 0, std::uint8_t overlap = 0) {
  const auto first = static_cast<std::int32_t>(ground.vertices.size());
  for (int i = 0; i <= nu; ++i) {
    for (int j = 0; j <= nv; ++j) {
      double x = 0.0, z = 0.0;
      map(static_cast<double>(i) / nu, static_cast<double>(j) / nv, x, z);
      const auto fx = static_cast<float>(x);
      const auto fz = static_cast<float>(z);
      ground.vertices.push_back({fx, height(fx, fz), fz});
    }
  }
  const auto at = [&](int i, int j) { return first + i * (nv + 1) + j; };
  const auto add = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    HatTriangle t;
    t.corners = {a, b, c};
    for (std::size_t e = 0; e < 3; ++e) {
      const HatVertex& p = ground.vertices[static_cast<std::size_t>(t.corners[e])];
      const HatVertex& q = ground.vertices[static_cast<std::size_t>(t.corners[(e + 1) % 3])];
      t.midHeights[e] = height((static_cast<double>(p.x) + q.x) / 2.0, (static_cast<double>(p.z) + q.z) / 2.0);
    }
    t.material = material;
    t.overlap = overlap;
    ground.triangles.push_back(t);
  };
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
}

// A rectangle [x0, x1] x [z0, z1].
inline PatchMap RectangleMap(double x0, double z0, double x1, double z1) {
  return [=](double u, double v, double& x, double& z) {
    x = x0 + (x1 - x0) * u;
    z = z0 + (z1 - z0) * v;
  };
}

// A tilted plane over [0, 200] x [0, 120].
inline double PlaneHeight(double x, double z) { return 3.0 + 0.1 * x - 0.05 * z; }
inline HatGround PlaneGround() {
  HatGround ground;
  AddPatch(ground, RectangleMap(0, 0, 200, 120), 40, 24, PlaneHeight);
  return ground;
}

// A quarter turn of road 12 m wide around the origin, banked by 8 per cent
// towards the inside and climbing 2 m along the turn.
inline HatGround BankedCurveGround(int cellsAlong = 60, int cellsAcross = 6) {
  HatGround ground;
  const auto map = [](double u, double v, double& x, double& z) {
    const double angle = u * 1.5707963267948966;
    const double radius = 80.0 + 12.0 * v;
    x = radius * std::cos(angle);
    z = radius * std::sin(angle);
  };
  const auto height = [](double x, double z) {
    const double radius = std::sqrt(x * x + z * z);
    return 0.08 * (radius - 80.0) + 2.0 * std::atan2(z, x) / 1.5707963267948966;
  };
  AddPatch(ground, map, cellsAlong, cellsAcross, height);
  return ground;
}

// A road along x at height 0 and a bridge deck along z at height 5 over it;
// every triangle carries the overlap flag.
inline constexpr double kBridgeDeck = 5.0;
inline HatGround BridgeGround() {
  HatGround ground;
  AddPatch(ground, RectangleMap(-60, -6, 60, 6), 24, 3, [](double, double) { return 0.0; }, 0, 1);
  AddPatch(ground, RectangleMap(-5, -60, 5, 60), 2, 24, [](double, double) { return kBridgeDeck; }, 0, 1);
  return ground;
}
