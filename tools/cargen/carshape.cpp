/*
 * Turns a car's dimensions and style into the meshes of its parts, from the body, wheels and wings
 * to the cockpit, the driver and a coarse collision hull. The constructor fixes the body's frame,
 * and a few functions of z then give the floor, arch, deck and width at any station. The part
 * builders sample those functions, so parts follow the body when its dimensions change. The nose
 * points towards -z, the car's left is +x and y is up. Each builder returns a new mesh and leaves
 * the shape as it was.
 */
#include "carshape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cardash.h"
#include "carprimitives.h"

namespace {

// The sample cars' styles: a low coupe, a squarer coupe and the pace car.
const CarStyle kStyles[] = {
    {"A9GT", 0.26, 0.74, 0.70, 0.80, 0.58, 0.29, 0.32, true, false},
    {"K17GT", 0.32, 0.78, 0.74, 0.84, 0.64, 0.29, 0.32, true, false},
    {"VentoPace", 0.36, 0.84, 0.90, 0.86, 0.70, 0.27, 0.29, false, true},
};

// The steering wheel's axis, tilted back towards the driver (not of unit
// length).
constexpr Vector3 kSteeringWheelTilt{0.0f, 0.35f, 1.0f};

// Overhangs beyond the wings' force centres, the roof above the driver's
// head, the arches' room round the tyres and the wheel wells' room inside.
constexpr double kNoseBeyondFrontWing = 0.25;
constexpr double kTailBeyondRearWing = 0.30;
constexpr double kRoofAboveHead = 0.20;
constexpr double kArchRoom = 0.045;
constexpr double kWellRoom = 0.04;
constexpr double kDriverSide = 0.36;  // the seat's distance left of the middle

// Eases from 0 to 1 and is level at both ends, so a blended span joins a level neighbour without a
// crease. Input beyond 0 to 1 is clamped, which lets callers pass positions outside their span. An
// input of 0.25 gives 0.0625 * 2.5 = 0.156.
double Smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

Vector3 V(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The body's paint: its texture is the car's default skin, beside the car;
// a further stage takes the six-face picture of the world round the viewed
// car.
CarMaterial Paint(const std::string& car) { return {"wccarbody", car + ".dds", true, "WORLDREF"}; }

}  // namespace

// Compares the whole name, case included. The pointer leads into the fixed table above, so the
// caller must not free it, and it is null for a name the table lacks.
const CarStyle* FindCarStyle(const std::string& name) {
  for (const CarStyle& style : kStyles) {
    if (style.name == name) return &style;
  }
  return nullptr;
}

// The order counts: DeckHeight reads frame_.front and frame_.rear, so both must be set before
// doorY is worked out. The door's point lies halfway along the cabin and halfway between the arch
// height and the deck there.
CarShape::CarShape(const CarDimensions& dimensions, const CarStyle& style) : d_(dimensions), style_(style) {
  frame_.front = d_.frontWing.z - kNoseBeyondFrontWing;
  frame_.rear = d_.rearWing.z + kTailBeyondRearWing;
  frame_.top = RoofHeight();
  frame_.halfWidth = d_.width / 2.0;
  frame_.doorZ = 0.5 * (CabinFront() + CabinRear());
  frame_.doorY = 0.5 * (ArchHeight(frame_.doorZ) + DeckHeight(frame_.doorZ));
}

// ---- the body's outline ----

double CarShape::FloorHeight(double z) const {
  // The floor runs straight between the axles' ride heights and stays level beyond them, because
  // the share is clamped: 0.06 in front and 0.10 at the rear give 0.08 midway and 0.10 at the
  // tail. The two axles must differ in z, or the division breaks down.
  const double front = d_.wheels[0].z, rear = d_.wheels[2].z;
  return Lerp(d_.frontRideHeight, d_.rearRideHeight, std::clamp((z - front) / (rear - front), 0.0, 1.0));
}

// The body's lower edge: 0.07 above the floor, or the circle over a wheel where that is higher.
// For a wheel centre at 0.33 the reach is 0.375, so the edge stands at 0.705 over the hub and at
// 0.63 a distance of 0.225 from it. At the reach itself it falls abruptly from about 0.33 to the
// sill.
double CarShape::ArchHeight(double z) const {
  double height = FloorHeight(z) + 0.07;
  for (int axle : {0, 2}) {
    const Vector3& wheel = d_.wheels[static_cast<std::size_t>(axle)];
    const double reach = wheel.y + kArchRoom;
    const double dz = z - wheel.z;
    if (std::fabs(dz) < reach) height = std::max(height, wheel.y + std::sqrt(reach * reach - dz * dz));
  }
  return height;
}

// The first two spans meet at nose + 0.10, both level there, and the deck steps up by 0.02 at the
// windscreen's foot. The second span divides by its own length, so CabinFront() must lie more than
// 0.35 behind the nose.
double CarShape::DeckHeight(double z) const {
  const double nose = FloorHeight(frame_.front) + style_.noseHeight;
  const double screen = CabinFront();
  double deck;
  if (z < frame_.front + 0.35) {
    deck = Lerp(nose, nose + 0.10, Smooth((z - frame_.front) / 0.35));
  } else if (z < screen) {
    deck = Lerp(nose + 0.10, style_.bonnetHeight, Smooth((z - frame_.front - 0.35) / (screen - frame_.front - 0.35)));
  } else {
    deck = Lerp(style_.bonnetHeight + 0.02, style_.tailHeight, Smooth((z - screen) / (frame_.rear - screen)));
  }
  // The wings over the wheels stand clear of the arches.
  return std::max(deck, ArchHeight(z) + 0.07);
}

double CarShape::HalfWidth(double z) const {
  const double half = d_.width / 2.0;
  const double nose = Lerp(0.80, 1.0, Smooth((z - frame_.front) / 0.75));
  const double tail = Lerp(1.0, 0.92, Smooth((z - (frame_.rear - 0.55)) / 0.55));
  return half * std::min(nose, tail);
}

// Wheels 0 and 1 are the front pair, 2 and 3 the rear pair.
double CarShape::TyreWidth(int wheel) const { return wheel < 2 ? style_.tyreWidthFront : style_.tyreWidthRear; }

// Both ends of the cabin are measured from the driver's head, so the cabin is 1.75 long and moves
// with the head, whatever the wheelbase.
double CarShape::CabinFront() const { return d_.head.z - 0.95; }
double CarShape::CabinRear() const { return d_.head.z + 0.80; }
double CarShape::RoofHeight() const { return d_.head.y + kRoofAboveHead; }
double CarShape::DriverX() const { return kDriverSide; }

// The height at which parts are set on the body. The middle stands 0.03 above the deck; at 0.8 of
// the half width, where the shoulder's fall begins, it is still 0.011 above, and at the edge it is
// 0.10 below. Only the size of x counts, not its sign, and an x beyond the body takes the edge's
// height.
double CarShape::SurfaceHeight(double x, double z) const {
  const double half = HalfWidth(z);
  const double deck = DeckHeight(z);
  const double t = std::clamp(std::fabs(x) / half, 0.0, 1.0);
  // The crown falls off towards the shoulders.
  return deck + 0.03 * (1.0 - t * t) - 0.10 * Smooth((t - 0.80) / 0.20);
}

TextureMapping CarShape::LiveryMapping() const {
  // Captured by value, so the returned mapping can outlive this shape.
  const BodyFrame frame = frame_;
  return [frame](const Vector3& p, const Vector3& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Keeps points beyond the frame, such as those of the mirrors, just inside the texture's
    // edges.
    const auto clamp = [](double value) { return static_cast<float>(std::clamp(value, 0.002, 0.998)); };
    const double along = (p.z - frame.front) / frame.Length();
    // Faces that look mostly sideways take the rows of their side. All others take the top rows,
    // the upright faces at nose and tail included; as such a face has a single z, it shows one
    // line of the picture drawn out over its height.
    if (ax > ay && ax > az) {
      const double down = 1.0 - p.y / frame.top;
      const float* rows = n.x > 0.0f ? kLeftSideRows : kRightSideRows;
      // On the right side u runs from tail to nose, so that writing reads forwards on both sides.
      const double u = n.x > 0.0f ? along : 1.0 - along;
      return TexturePoint{clamp(u), static_cast<float>(rows[0] + (rows[1] - rows[0]) * clamp(down))};
    }
    const double across = (p.x + frame.halfWidth) / (2.0 * frame.halfWidth);
    return TexturePoint{clamp(across), static_cast<float>(kTopRows[0] + (kTopRows[1] - kTopRows[0]) * clamp(1.0 - along))};
  };
}

// ---- the body ----

CarMesh CarShape::Body(int detail) const {
  static constexpr int kStations[4] = {14, 22, 34, 52};
  static constexpr int kShoulderPoints[4] = {1, 2, 4, 6};
  // Detail runs from 1, the coarsest, to 4. It is clamped because level indexes both tables.
  const int level = std::clamp(detail, 1, 4) - 1;
  // Stations along the length, with the arches' edges among them so that
  // the openings keep their straight sides.
  std::vector<double> stations;
  for (int k = 0; k <= kStations[level]; ++k)
    stations.push_back(Lerp(frame_.front, frame_.rear, static_cast<double>(k) / kStations[level]));
  for (int axle : {0, 2}) {
    const Vector3& wheel = d_.wheels[static_cast<std::size_t>(axle)];
    // This reach must equal the one in ArchHeight. The stations 0.002 before and behind each edge
    // catch the sill's height and the arch's height in turn, which makes the opening's side almost
    // upright; without them it would slope over a whole station step.
    const double reach = wheel.y + kArchRoom;
    for (double edge : {wheel.z - reach, wheel.z + reach}) {
      stations.push_back(edge - 0.002);
      stations.push_back(edge + 0.002);
    }
  }
  // Rings are joined to their neighbours in this order, so the arch stations must be sorted in
  // among the even ones.
  std::sort(stations.begin(), stations.end());

  // The wells' inner wall, set by wheel 0's tyre and used along the whole length and, mirrored, on
  // the right side too.
  const double wellLeft = d_.wheels[0].x - TyreWidth(0) / 2 - kWellRoom;
  std::vector<std::vector<Vector3>> rings;
  for (double z : stations) {
    const double floor = FloorHeight(z), arch = ArchHeight(z), deck = DeckHeight(z), half = HalfWidth(z);
    // Where the body narrows, the wall moves inwards so that at least 0.05 of width stays outside
    // it.
    const double well = std::min(wellLeft, half - 0.05);
    // arch, side, shoulder and deck must rise in this order, or the flank would fold over. With a
    // floor of 0.10, an arch of 0.705 and a deck of 0.90, side is max(0.705, 0.46) = 0.705 and
    // shoulder max(0.705, 0.76) = 0.76. The 0.07 that DeckHeight keeps over the arch holds both
    // below the deck.
    const double side = std::max(arch, floor + 0.45 * (deck - floor));
    const double shoulder = std::max(side, deck - 0.14);
    std::vector<std::array<double, 2>> half_;  // the left half from the floor's middle round to the crown
    half_.push_back({0.0, floor});
    half_.push_back({well, floor});
    half_.push_back({well, arch});
    half_.push_back({half, arch});
    half_.push_back({half, side});
    // The shoulder is a quarter turn from (half, shoulder) up to (0.82 * half, deck). Its number
    // of points depends on the detail and not on z, since the rings are joined point by point and
    // must have equal counts.
    const int arc = kShoulderPoints[level];
    for (int k = 0; k <= arc; ++k) {
      const double angle = 0.5 * std::numbers::pi * k / arc;
      half_.push_back({0.82 * half + 0.18 * half * std::cos(angle), shoulder + (deck - shoulder) * std::sin(angle)});
    }
    half_.push_back({0.0, deck + 0.03});
    std::vector<Vector3> ring;
    for (const auto& p : half_) ring.push_back(V(p[0], p[1], z));
    // Mirrors the left half without its first and last points, which lie on the middle line and
    // would be doubled. At detail 4 a half of 13 points gives a ring of 24.
    for (std::size_t k = half_.size() - 2; k >= 1; --k) ring.push_back(V(-half_[k][0], half_[k][1], z));
    rings.push_back(std::move(ring));
  }
  // Each quad's outside is given by the outline's turning: the outlines run
  // round the section with the outside on their right.
  CarMesh mesh;
  const CarMaterial paint = Paint(style_.name);
  const TextureMapping livery = LiveryMapping();
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    const std::vector<Vector3>& a = rings[i];
    const std::vector<Vector3>& b = rings[i + 1];
    for (std::size_t k = 0; k < a.size(); ++k) {
      const std::size_t next = (k + 1) % a.size();
      // The wheel wells notch the section, so the ring's middle can't serve as the inside for
      // every face. Along the left half of the floor the edge runs (1, 0) and its outside is (0,
      // -1), downwards; up the well's wall it runs (0, 1) and its outside is (1, 0), into the
      // well.
      const Vector3 along = a[next] - a[k];
      Vector3 outward{along.y, -along.x, 0.0f};
      outward.NormaliseSafe();
      const Vector3 middle = (a[k] + a[next] + b[k] + b[next]) * 0.25f;
      mesh.AddQuad(paint, a[k], a[next], b[next], b[k], middle - outward, livery);
    }
  }
  for (int end = 0; end < 2; ++end) {
    const std::vector<Vector3>& ring = end == 0 ? rings.front() : rings.back();
    Vector3 middle;
    for (const Vector3& p : ring) middle += p;
    middle *= 1.0f / static_cast<float>(ring.size());
    // The nose's inner side is towards +z, the tail's towards -z.
    const Vector3 inside = middle + Vector3{0.0f, 0.0f, end == 0 ? 1.0f : -1.0f};
    for (std::size_t k = 0; k < ring.size(); ++k)
      mesh.AddTriangle(paint, middle, ring[k], ring[(k + 1) % ring.size()], inside, livery);
  }

  // The glasshouse: from the deck to the roof, its windscreen and rear
  // window sloping, the roof in the body's paint.
  const CarMaterial glass{"wcwindow", style_.name + "_glass.dds", true};
  const double front = CabinFront(), rear = CabinRear();
  // Of the cabin's 1.75 the slopes take 0.60 and 0.45, which leaves 0.70 of roof at full height.
  const double roofStart = front + 0.60, roofEnd = rear - 0.45;
  std::vector<double> cabin;
  // The four levels give 4, 7, 11 and 17 steps; the minimum keeps the coarsest cabin from losing
  // its shape if the station table shrinks.
  const int cabinSteps = std::max(4, kStations[level] / 3);
  for (int k = 0; k <= cabinSteps; ++k) cabin.push_back(Lerp(front, rear, static_cast<double>(k) / cabinSteps));
  // The two bends get stations of their own, so that the roof starts and ends exactly there at
  // every detail.
  cabin.push_back(roofStart);
  cabin.push_back(roofEnd);
  std::sort(cabin.begin(), cabin.end());
  const double baseHalf = style_.cabinBaseWidth * d_.width / 2, roofHalf = style_.cabinRoofWidth * d_.width / 2;
  struct CabinRing {
    Vector3 base[2], top[2], crown;
    bool glassTop;
  };
  std::vector<CabinRing> cabinRings;
  for (double z : cabin) {
    // rise is 0 at both feet, where top falls back to base and the glasshouse closes, and 1 along
    // the roof. The base is sunk 0.01 below the body's height at that width.
    const double rise = z < roofStart ? Smooth((z - front) / (roofStart - front))
                                      : z > roofEnd ? Smooth((rear - z) / (rear - roofEnd)) : 1.0;
    const double base = SurfaceHeight(baseHalf, z) - 0.01;
    const double top = Lerp(base, RoofHeight(), rise);
    const double topHalf = Lerp(baseHalf, roofHalf, rise);
    CabinRing ring;
    for (int s = 0; s < 2; ++s) {
      const double sign = s == 0 ? 1.0 : -1.0;
      ring.base[s] = V(sign * baseHalf, base, z);
      ring.top[s] = V(sign * topHalf, top, z);
    }
    ring.crown = V(0.0, top + 0.02 * rise, z);
    ring.glassTop = rise < 0.999;
    cabinRings.push_back(ring);
  }
  for (std::size_t i = 0; i + 1 < cabinRings.size(); ++i) {
    const CabinRing& a = cabinRings[i];
    const CabinRing& b = cabinRings[i + 1];
    const Vector3 inside = V(0.0, SurfaceHeight(0.0, a.base[0].z) - 0.2, 0.5 * (a.base[0].z + b.base[0].z));
    const TextureMapping glassMapping = BoxMapping(0.5f);
    // A top panel is painted only if both its rings stand at full height. One that touches a slope
    // is glass, and these panels form the windscreen and the rear window.
    const CarMaterial& topMaterial = (a.glassTop || b.glassTop) ? glass : paint;
    const TextureMapping& topMapping = (a.glassTop || b.glassTop) ? glassMapping : livery;
    for (int s = 0; s < 2; ++s) {
      mesh.AddQuad(glass, a.base[s], b.base[s], b.top[s], a.top[s], inside, glassMapping);
      mesh.AddQuad(topMaterial, a.top[s], b.top[s], b.crown, a.crown, inside, topMapping);
    }
  }
  if (style_.roofLights) mesh.Append(RoofLights());
  return mesh;
}

CarMesh CarShape::RoofLights() const {
  CarMesh mesh;
  const CarMaterial amber{style_.name + "_LIGHTBAR", style_.name + "_lightbar.dds", false};
  // The bar's underside lies 0.015 above the roof's height, just below the roof's crown at 0.02,
  // so it doesn't float over the middle.
  const double roof = RoofHeight() + 0.015;
  mesh.AddBox(amber, V(-0.45, roof, d_.head.z - 0.02), V(0.45, roof + 0.07, d_.head.z + 0.14), BoxMapping(1.0f));
  return mesh;
}

// ---- wheels ----

CarMesh CarShape::Tyre(int wheel, int detail) const {
  static constexpr int kSegments[4] = {10, 14, 20, 28};
  const int segments = kSegments[std::clamp(detail, 1, 4) - 1];
  const Vector3 centre = d_.wheels[static_cast<std::size_t>(wheel)];
  const float side = centre.x > 0.0f ? 1.0f : -1.0f;
  const float half = static_cast<float>(TyreWidth(wheel) / 2);
  // The wheel's height serves as the tyre's radius, so its centre must stand exactly one radius
  // above y = 0.
  const float radius = centre.y;
  const float rim = 0.70f * radius;
  // side mirrors the wheel: outer faces away from the car on both sides, and offsets multiplied by
  // side point outwards.
  const float inner = centre.x - side * half, outer = centre.x + side * half;
  const CarMaterial tread{"TREAD", "tread.dds", true};
  CarMesh mesh;
  // The rubber from the inner bead over the tread to the outer bead: the
  // tread in the texture's upper half, the sidewalls in its lower half.
  AddRevolved(mesh, tread,
              {{inner, rim, 1.0f},
               {inner, radius - 0.03f, 0.55f},
               {inner + side * 0.02f, radius, 0.45f},
               {outer - side * 0.02f, radius, 0.05f},
               {outer, radius - 0.03f, 0.55f},
               {outer - side * 0.006f, rim, 1.0f}},
              centre, segments, 4.0f);
  // The rim: its lip, then its face set back into the wheel.
  const CarMaterial rims{"wcrims", style_.name + "_rims.dds", true};
  // The rim's face sits 0.035 inside the tyre's outer side; the short turned piece from the lip
  // joins the two, and the disc closes the wheel.
  const float face = outer - side * 0.035f;
  AddRevolved(mesh, rims, {{outer - side * 0.006f, rim, 0.02f}, {face, rim * 0.97f, 0.02f}}, centre, segments, 1.0f);
  AddDisc(mesh, rims, Vector3{face, centre.y, centre.z}, rim * 0.97f, side, segments);
  // Only wheel 0 has the nut, which WheelOffset has to allow for. Six segments make it hexagonal,
  // and the last profile point at radius 0 closes its end. The centre passed is moved 0.01 inboard
  // of the face, so that the nut's sides and its end are both turned outwards.
  if (wheel == 0) {
    // The centre-lock nut, standing out past the tyre's side.
    AddRevolved(mesh, rims, {{face, 0.055f, 0.5f}, {outer + side * 0.045f, 0.055f, 0.5f}, {outer + side * 0.045f, 0.0f, 0.5f}},
                Vector3{face - side * 0.01f, centre.y, centre.z}, 6, 1.0f);
  }
  return mesh;
}

// How far the wheel's place lies from the middle of its mesh's extent in x. The nut adds 0.045 on
// wheel 0's outer side, so with that wheel at +x the middle moves out by 0.0225 and the result is
// -0.0225; for the other wheels it is 0 but for rounding. The extent in x is the same at every
// detail.
double CarShape::WheelOffset(int wheel) const {
  float low = 1e9f, high = -1e9f;
  for (const Vector3& p : Tyre(wheel, 4).Positions()) {
    low = std::min(low, p.x);
    high = std::max(high, p.x);
  }
  return d_.wheels[static_cast<std::size_t>(wheel)].x - 0.5 * (low + high);
}

CarMesh CarShape::Spindle(int wheel) const {
  const Vector3 centre = d_.wheels[static_cast<std::size_t>(wheel)];
  const float side = centre.x > 0.0f ? 1.0f : -1.0f;
  // The disc reaches 0.8 of the rim's radius, so it stays clear of the rim: a tyre radius of 0.33
  // gives a rim of 0.231 and a disc of 0.185.
  const float disc = 0.70f * centre.y * 0.80f;
  const float x0 = centre.x - side * 0.03f, x1 = centre.x + side * 0.002f;
  CarMesh mesh;
  const CarMaterial glow{"DISCGLOW", "discglow.dds", true};
  AddRevolved(mesh, glow, {{x0, 0.06f, 0.5f}, {x0, disc, 0.0f}, {x1, disc, 0.0f}, {x1, 0.06f, 0.5f}},
              Vector3{0.5f * (x0 + x1), centre.y, centre.z}, 16, 1.0f);
  const CarMaterial caliper{style_.name + "_CALIPER", style_.name + "_caliper.dds", true};
  const float zSign = wheel < 2 ? 1.0f : -1.0f;  // the calipers sit behind the front axle, ahead of the rear
  // The box takes its low corner first, and side and zSign may turn either span round, hence the
  // min and max in both corners. The same holds for the hub's box below.
  mesh.AddBox(caliper, V(std::min(x0, x1) - 0.02, centre.y + disc * 0.45, std::min(centre.z, centre.z + zSign * 0.16f)),
              V(std::max(x0, x1) + 0.02, centre.y + disc + 0.02, std::max(centre.z, centre.z + zSign * 0.16f)),
              BoxMapping(1.0f));
  mesh.AddBox(caliper, V(std::min(x0, x0 - side * 0.08f), centre.y - 0.05, centre.z - 0.05),
              V(std::max(x0, x0 - side * 0.08f), centre.y + 0.05, centre.z + 0.05), BoxMapping(1.0f));
  return mesh;
}

CarMesh CarShape::Suspension(int wheel) const {
  const Vector3 centre = d_.wheels[static_cast<std::size_t>(wheel)];
  const float side = centre.x > 0.0f ? 1.0f : -1.0f;
  const CarMaterial metal{style_.name + "_SUSP", style_.name + "_susp.dds", true};
  const float inboard = side * 0.28f, hub = centre.x - side * 0.10f;
  CarMesh mesh;
  // Two pairs of arms, one above and one below the hub's height. The beams of a pair start 0.28
  // apart in z and meet in one point at the hub, forming a V.
  for (const float dy : {0.16f, -0.15f}) {
    for (const float dz : {-0.14f, 0.14f})
      AddBeam(mesh, metal, Vector3{inboard, centre.y + dy + 0.01f, centre.z + dz}, Vector3{hub, centre.y + dy, centre.z},
              0.012f, BoxMapping(1.0f));
  }
  // The strut leans inwards from beside the lower arms' outer end to a mount 0.32 above the
  // wheel's centre.
  AddBeam(mesh, metal, Vector3{hub - side * 0.08f, centre.y - 0.12f, centre.z},
          Vector3{inboard + side * 0.05f, centre.y + 0.32f, centre.z}, 0.028f, BoxMapping(1.0f));
  return mesh;
}

// ---- wings and loose pieces ----

CarMesh CarShape::FrontWing() const {
  CarMesh mesh;
  const CarMaterial wing{"wcwing", style_.name + "_wing.dds", true};
  const double z = frame_.front;
  // The width is taken 0.25 behind the nose, where the body has already widened: 0.852 of the full
  // half width, times 0.95, is 0.809, just more than the 0.80 at the very nose.
  const double half = HalfWidth(z + 0.25) * 0.95;
  const double floor = FloorHeight(z);
  mesh.AddBox(wing, V(-half, floor + 0.005, z - 0.06), V(half, floor + 0.028, z + 0.50), BoxMapping(1.0f));
  for (const double sign : {1.0, -1.0}) {
    // For sign -1 the two x values change places, so min and max put the low corner first again.
    mesh.AddBox(wing, V(std::min(sign * half, sign * (half - 0.012)), floor + 0.005, z - 0.05),
                V(std::max(sign * half, sign * (half - 0.012)), floor + 0.13, z + 0.30), BoxMapping(1.0f));
  }
  return mesh;
}

CarMesh CarShape::RearWing() const {
  CarMesh mesh;
  const CarMaterial wing{"wcwing", style_.name + "_wing.dds", true};
  const TextureMapping mapping = BoxMapping(1.0f);
  if (!style_.bigRearWing) {
    // A lip across the tail.
    const double z = frame_.rear - 0.12;
    // The lip is a three-cornered section drawn across the car: its foot lies on the height of the
    // body's middle and its upper edge is 0.06 higher at the back.
    const double half = HalfWidth(z) * 0.85, deck = SurfaceHeight(0.0, z);
    std::vector<std::vector<Vector3>> outlines;
    for (const double x : {-half, half})
      outlines.push_back({V(x, deck, z - 0.10), V(x, deck + 0.06, z + 0.10), V(x, deck, z + 0.10)});
    AddLoft(mesh, wing, outlines, mapping);
    return mesh;
  }
  const double zc = d_.rearWing.z, yc = d_.rearWing.y;
  const double span = 0.88 * d_.width;
  // The aerofoil: a cambered section, its trailing edge raised.
  const double section[7][2] = {{-0.17, 0.0}, {-0.10, 0.030}, {0.02, 0.036}, {0.17, 0.062},
                                {0.17, 0.052}, {0.02, 0.002}, {-0.10, -0.010}};
  std::vector<std::vector<Vector3>> outlines;
  // The same section at both ends of the span; the loft between them gives the aerofoil and closes
  // its tips, which the end plates then cover.
  for (const double x : {-span / 2, span / 2}) {
    std::vector<Vector3> outline;
    for (const auto& p : section) outline.push_back(V(x, yc + p[1], zc + p[0]));
    outlines.push_back(std::move(outline));
  }
  AddLoft(mesh, wing, outlines, mapping);
  for (const double sign : {1.0, -1.0}) {
    const double x0 = sign * span / 2, x1 = sign * (span / 2 + 0.012);
    mesh.AddBox(wing, V(std::min(x0, x1), yc - 0.12, zc - 0.22), V(std::max(x0, x1), yc + 0.15, zc + 0.24), mapping);
    // The struts start 0.02 below the body's surface. They end at yc + 0.01, inside the aerofoil,
    // which there reaches from about -0.002 to 0.034, so neither end shows a gap.
    const double deck = SurfaceHeight(0.32, zc) - 0.02;
    AddBeam(mesh, wing, V(sign * 0.32, deck, zc + 0.05), V(sign * 0.32, yc + 0.01, zc - 0.02), 0.014f, mapping);
  }
  return mesh;
}

// Pieces 0 and 1 are the left and right mirrors, 2 the diffuser's fins, and higher numbers give
// the dive planes. Pieces stay in the car's coordinates, where they sit while attached.
CarMesh CarShape::Debris(int piece) const {
  CarMesh mesh;
  const CarMaterial carbon{style_.name + "_CARBON", style_.name + "_carbon.dds", true};
  if (piece < 2) {
    // A mirror on a stalk beside the windscreen's foot.
    const double sign = piece == 0 ? 1.0 : -1.0;
    const double z = CabinFront() + 0.22;
    const double body = HalfWidth(z) * 0.93;
    const double y = SurfaceHeight(body, z) + 0.10;
    const double x0 = sign * (body + 0.04), x1 = sign * (body + 0.20);
    mesh.AddBox(Paint(style_.name), V(std::min(x0, x1), y, z), V(std::max(x0, x1), y + 0.08, z + 0.09), LiveryMapping());
    const CarMaterial glass{style_.name + "_MIRROR", style_.name + "_mirror.dds", true};
    // The glass lies 0.002 behind the housing's rear face, so the two don't flicker through each
    // other. The inner point ahead of it turns the glass towards the driver.
    mesh.AddQuad(glass, V(x0, y + 0.01, z + 0.092), V(x1, y + 0.01, z + 0.092), V(x1, y + 0.07, z + 0.092),
                 V(x0, y + 0.07, z + 0.092), V(0.5 * (x0 + x1), y + 0.04, z), BoxMapping(4.0f));
    AddBeam(mesh, carbon, V(sign * (body - 0.06), y - 0.08, z + 0.05), V(sign * (body + 0.08), y + 0.02, z + 0.05), 0.012f,
            BoxMapping(1.0f));
    return mesh;
  }
  if (piece == 2) {
    // The diffuser's fins under the tail.
    const double z0 = frame_.rear - 0.65, z1 = frame_.rear - 0.02;
    const double floor = FloorHeight(z1);
    for (const double x : {-0.55, -0.25, 0.25, 0.55})
      mesh.AddBox(carbon, V(x - 0.008, floor - 0.01, z0), V(x + 0.008, floor + 0.20, z1), BoxMapping(1.0f));
    return mesh;
  }
  // The dive planes on the nose's corners.
  for (const double sign : {1.0, -1.0}) {
    const double z = frame_.front + 0.30;
    const double half = HalfWidth(z);
    const double y = FloorHeight(z) + 0.5 * (DeckHeight(z) - FloorHeight(z));
    const double x0 = sign * (half - 0.02), x1 = sign * (half + 0.06);
    // Each plane begins 0.02 inside the flank, so no gap opens along the body, and stands out
    // 0.06. Its rear edge is higher than its front.
    std::vector<std::vector<Vector3>> outlines;
    for (const double x : {x0, x1})
      outlines.push_back({V(x, y, z - 0.16), V(x, y + 0.06, z + 0.08), V(x, y + 0.05, z + 0.09)});
    AddLoft(mesh, carbon, outlines, BoxMapping(1.0f));
  }
  return mesh;
}

// Even numbers lie on the left (+x) and odd ones on the right. 0 and 1 are headlights, higher
// numbers tail lamps.
CarMesh CarShape::Light(int light) const {
  CarMesh mesh;
  const double sign = light % 2 == 0 ? 1.0 : -1.0;
  if (light < 2) {
    const CarMaterial lamp{style_.name + "_HEADLAMP", style_.name + "_headlamp.dds", false};
    const double z0 = frame_.front + 0.10, z1 = frame_.front + 0.42;
    // Filled as front inner, front outer, rear inner, rear outer. The quad below takes them as 0,
    // 1, 3, 2 to go round the edge; in plain order its sides would cross. The 0.008 lifts the lamp
    // clear of the paint.
    std::vector<Vector3> grid;
    for (const double z : {z0, z1}) {
      const double half = HalfWidth(z);
      for (const double share : {0.48, 0.86})
        grid.push_back(V(sign * share * half, SurfaceHeight(share * half, z) + 0.008, z));
    }
    const Vector3 inside = (grid[0] + grid[3]) * 0.5f - Vector3{0.0f, 1.0f, 0.0f};
    mesh.AddQuad(lamp, grid[0], grid[1], grid[3], grid[2], inside, BoxMapping(3.0f));
    return mesh;
  }
  const CarMaterial lamp{style_.name + "_TAILLAMP", style_.name + "_taillamp.dds", false};
  // The lamps stand 0.006 behind the flat tail, or they would share its plane.
  const double z = frame_.rear + 0.006, half = HalfWidth(frame_.rear);
  const double top = DeckHeight(frame_.rear) - 0.04, bottom = top - 0.09;
  const double x0 = sign * 0.55 * half, x1 = sign * 0.90 * half;
  mesh.AddQuad(lamp, V(x0, bottom, z), V(x1, bottom, z), V(x1, top, z), V(x0, top, z), V(0.5 * (x0 + x1), top, z - 1.0),
               BoxMapping(3.0f));
  return mesh;
}

Vector3 CarShape::HeadlightCentre() const {
  // The middle of Light's headlight patch: 0.26 is halfway between 0.10 and 0.42, and 0.67 halfway
  // between the shares 0.48 and 0.86. Only the height is taken from there; the point returned lies
  // on the car's middle line, one for both lamps.
  const double z = frame_.front + 0.26;
  const double x = 0.67 * HalfWidth(z);
  return V(0.0, SurfaceHeight(x, z) + 0.01, frame_.front + 0.05);
}

// ---- inside the car ----

Vector3 CarShape::Eyepoint() const { return V(DriverX(), d_.head.y + 0.03, d_.head.z - 0.02); }

Vector3 CarShape::SteeringWheelCentre() const { return V(DriverX(), d_.head.y - 0.27, d_.head.z - 0.42); }

// The tilt (0, 0.35, 1) has a length of 1.059, so the axis comes out as about (0, 0.33, 0.94).
Vector3 CarShape::SteeringWheelAxis() {
  Vector3 axis = kSteeringWheelTilt;
  axis.NormaliseSafe();
  return axis;
}

// The dashboard, its gauges and displays are built in either case; the seat and the cage follow
// only when detailed is set. Everything hangs on the steering wheel's centre and the head, so it
// moves with the driver.
CarMesh CarShape::Cockpit(bool detailed) const {
  CarMesh mesh;
  const CarMaterial trim{style_.name + "_INTERIOR", style_.name + "_interior.dds", true};
  const Vector3 wheel = SteeringWheelCentre();
  const double deck = SurfaceHeight(0.0, d_.head.z);
  const double half = style_.cabinBaseWidth * d_.width / 2 * 0.9;
  const double face = wheel.z - 0.10;
  mesh.AddBox(trim, V(-half, deck - 0.02, wheel.z - 0.26), V(half, deck + 0.12, face), BoxMapping(1.0f));
  // The gauges on the dashboard's face, towards the driver.
  struct Dial {
    const char* material;
    double dx, size;
  };
  const Dial dials[2] = {{"_TACH", 0.0, 0.10}, {"_SPEEDO", -0.14, 0.08}};
  for (const Dial& dial : dials) {
    const std::string name = style_.name + dial.material;
    std::string texture = name;
    // Only the texture's name is put in lower case, so K17GT_TACH keeps its material name and
    // reads k17gt_tach.dds. The cast to unsigned char is needed because tolower is undefined for
    // negative values.
    for (char& c : texture) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const CarMaterial gauge{name, texture + ".dds", false};
    // The dial lies 0.002 off the dashboard's face and looks towards +z. The driver sees +x on his
    // left, so u is 0 at x + r and 1 at x - r, or the figures would be mirrored.
    const double x = wheel.x + dial.dx, y = deck + 0.065, r = dial.size / 2, z = face + 0.002;
    mesh.AddTriangle(gauge, V(x - r, y - r, z), V(x + r, y - r, z), V(x + r, y + r, z), V(x, y, z - 1.0), {1.0f, 1.0f},
                     {0.0f, 1.0f}, {0.0f, 0.0f});
    mesh.AddTriangle(gauge, V(x - r, y - r, z), V(x + r, y + r, z), V(x - r, y + r, z), V(x, y, z - 1.0), {1.0f, 1.0f},
                     {0.0f, 0.0f}, {1.0f, 0.0f});
  }
  AddDashDisplays(mesh, {wheel.x, deck, face, wheel.z - 0.26});
  if (!detailed) return mesh;
  // The seat and the cage's main hoop.
  const double seatX = DriverX();
  mesh.AddBox(trim, V(seatX - 0.22, deck - 0.05, d_.head.z + 0.12), V(seatX + 0.22, d_.head.y - 0.05, d_.head.z + 0.22),
              BoxMapping(1.0f));
  const CarMaterial cage{style_.name + "_CAGE", style_.name + "_cage.dds", true};
  const double hoopZ = d_.head.z + 0.30, roof = RoofHeight() - 0.04;
  const double hoop = style_.cabinRoofWidth * d_.width / 2 * 0.9;
  // The hoop's feet stand 1.1 times as far out as its top, so the uprights lean in towards the
  // roof.
  for (const double sign : {1.0, -1.0})
    AddBeam(mesh, cage, V(sign * hoop * 1.1, deck, hoopZ), V(sign * hoop, roof, hoopZ), 0.018f, BoxMapping(1.0f));
  AddBeam(mesh, cage, V(-hoop, roof, hoopZ), V(hoop, roof, hoopZ), 0.018f, BoxMapping(1.0f));
  AddBeam(mesh, cage, V(hoop, roof, hoopZ), V(hoop * 0.9, roof - 0.02, CabinFront() + 0.62), 0.015f, BoxMapping(1.0f));
  return mesh;
}

// The radius of 0.13 must stay below kRoofAboveHead: with 0.20 there, 0.07 is left between helmet
// and roof.
CarMesh CarShape::Helmet() const {
  CarMesh mesh;
  AddSphere(mesh, {"wchelmet", style_.name + "_helmet.dds", true}, V(DriverX(), d_.head.y, d_.head.z), 0.13f, 12, 8);
  return mesh;
}

CarMesh CarShape::DriverBody() const {
  CarMesh mesh;
  const CarMaterial suit{"wcdriver", style_.name + "_driver.dds", true};
  const double deck = SurfaceHeight(0.0, d_.head.z);
  mesh.AddBox(suit, V(DriverX() - 0.19, deck - 0.10, d_.head.z - 0.04), V(DriverX() + 0.19, d_.head.y - 0.17, d_.head.z + 0.14),
              BoxMapping(2.0f));
  mesh.AddBox(suit, V(DriverX() - 0.05, d_.head.y - 0.17, d_.head.z - 0.02), V(DriverX() + 0.05, d_.head.y - 0.09, d_.head.z + 0.06),
              BoxMapping(2.0f));
  return mesh;
}

// Side 0 is the left arm. Both beams use the same elbow point and so stay joined. The hand lies
// 0.14 to the side of the wheel's centre, close to the rim's radius of 0.15.
CarMesh CarShape::Arm(int side) const {
  CarMesh mesh;
  const double sign = side == 0 ? 1.0 : -1.0;
  const Vector3 wheel = SteeringWheelCentre();
  const Vector3 shoulder = V(DriverX() + sign * 0.17, d_.head.y - 0.21, d_.head.z + 0.02);
  const Vector3 elbow = V(DriverX() + sign * 0.22, wheel.y - 0.06, 0.5 * (shoulder.z + wheel.z));
  const Vector3 hand = V(wheel.x + sign * 0.14, wheel.y + 0.02, wheel.z + 0.02);
  const CarMaterial sleeve{"wcarms", style_.name + "_arms.dds", true};
  AddBeam(mesh, sleeve, shoulder, elbow, 0.045f, BoxMapping(2.0f));
  AddBeam(mesh, sleeve, elbow, hand, 0.04f, BoxMapping(2.0f));
  return mesh;
}

CarMesh CarShape::SteeringWheel() const {
  CarMesh mesh;
  const CarMaterial grip{style_.name + "_WHEEL", style_.name + "_interior.dds", true};
  const Vector3 centre;  // the hub: its instance stands at SteeringWheelCentre()
  // The tilt may be passed as it is, since AddTorus scales its axis to unit length.
  AddTorus(mesh, grip, centre, kSteeringWheelTilt, 0.15f, 0.017f, 14, 4);
  // The spokes must lie in the rim's plane, at right angles to the tilt. The factors 0.94 and
  // -0.33 are the unit axis's z and negated y, so (0, 0.94, -0.33) stands square to (0, 0.33,
  // 0.94). If the tilt changes, they must change with it.
  for (const double angle : {0.0, 2.2, 4.1}) {
    const Vector3 rim = centre + V(0.15 * std::cos(angle), 0.15 * std::sin(angle) * 0.94, -0.15 * std::sin(angle) * 0.33);
    AddBeam(mesh, grip, centre, rim, 0.012f, FlatMapping);
  }
  AddBeam(mesh, grip, centre, centre + V(0.0, 0.06, 0.18), 0.03f, FlatMapping);
  return mesh;
}

CarMesh CarShape::Wiper() const {
  CarMesh mesh;
  const CarMaterial black{style_.name + "_WIPER", style_.name + "_interior.dds", true};
  const double z = CabinFront() + 0.05;
  const double y = SurfaceHeight(0.0, z) + 0.04;
  AddBeam(mesh, black, V(DriverX() - 0.50, y, z), V(DriverX() + 0.10, y + 0.02, z + 0.03), 0.008f, FlatMapping);
  return mesh;
}

// ---- upgrade parts ----

CarMesh CarShape::EngineCover(int stage) const {
  CarMesh mesh;
  const CarMaterial paint = Paint(style_.name);
  const TextureMapping livery = LiveryMapping();
  const double z0 = CabinFront() - 0.80, z1 = CabinFront() - 0.12;
  std::vector<std::vector<Vector3>> outlines;
  // Five outlines let the cover follow the bonnet's curve. Its top is 0.025 above the height of
  // the body's middle and its edges 0.01 below that.
  for (int k = 0; k <= 4; ++k) {
    const double z = Lerp(z0, z1, k / 4.0);
    const double y = SurfaceHeight(0.0, z);
    outlines.push_back({V(0.26, y - 0.01, z), V(0.22, y + 0.025, z), V(-0.22, y + 0.025, z), V(-0.26, y - 0.01, z)});
  }
  AddLoft(mesh, paint, outlines, livery);
  if (stage > 0) {
    // The scoop, its mouth dark.
    const double z = z0 + 0.15, y = SurfaceHeight(0.0, z) + 0.02;
    const std::vector<std::vector<Vector3>> scoop = {
        {V(0.13, y, z), V(0.11, y + 0.08, z), V(-0.11, y + 0.08, z), V(-0.13, y, z)},
        {V(0.13, y, z + 0.30), V(0.11, y + 0.02, z + 0.30), V(-0.11, y + 0.02, z + 0.30), V(-0.13, y, z + 0.30)}};
    AddLoft(mesh, paint, scoop, livery);
    const CarMaterial mouth{style_.name + "_CARBON", style_.name + "_carbon.dds", true};
    // The mouth lies 0.002 ahead of the scoop's closed front end and a little inside its outline,
    // so it shows as a dark opening with a painted border.
    mesh.AddQuad(mouth, V(0.10, y + 0.01, z - 0.002), V(-0.10, y + 0.01, z - 0.002), V(-0.09, y + 0.07, z - 0.002),
                 V(0.09, y + 0.07, z - 0.002), V(0.0, y + 0.04, z + 0.1), BoxMapping(4.0f));
  }
  return mesh;
}

CarMesh CarShape::SplitterLip(int stage) const {
  CarMesh mesh;
  const CarMaterial carbon{style_.name + "_CARBON", style_.name + "_carbon.dds", true};
  const double z = frame_.front, half = HalfWidth(z) * 0.9, floor = FloorHeight(z);
  // The lip ends 0.055 ahead of the nose, under the front 0.005 of the front wing's plate, so the
  // two overlap. It is 0.035 long at stage 0 and 0.105 at higher stages, which also get a fence at
  // each end.
  const double reach = stage > 0 ? 0.16 : 0.09;
  mesh.AddBox(carbon, V(-half, floor - 0.002, z - reach), V(half, floor + 0.010, z - 0.055), BoxMapping(1.0f));
  if (stage > 0) {
    for (const double sign : {1.0, -1.0})
      mesh.AddBox(carbon, V(sign * half - 0.006, floor, z - reach), V(sign * half + 0.006, floor + 0.08, z - 0.05),
                  BoxMapping(1.0f));
  }
  return mesh;
}

// ---- the collision body ----

CarMesh CarShape::CollisionBody() const {
  CarMesh mesh;
  const CarMaterial hull{style_.name + "_HULL", "", true};
  const double front = CabinFront(), rear = CabinRear();
  std::vector<std::vector<Vector3>> outlines;
  // The loft needs these stations in rising z, so the cabin must begin more than 0.45 behind the
  // nose and end ahead of the tail. The third to sixth are the glasshouse's feet and roof bends
  // and must follow Body if its slopes change.
  for (const double z : {frame_.front, frame_.front + 0.45, front, front + 0.60, rear - 0.45, rear, frame_.rear}) {
    const double half = HalfWidth(z), floor = FloorHeight(z);
    // True just for the two roof bends: the feet of the windscreen and the rear window fall
    // outside the limits and take the deck's height. The hull's cabin thus slopes where the glass
    // does.
    const bool roofed = z > front + 0.3 && z < rear - 0.2;
    const double top = roofed ? RoofHeight() : DeckHeight(z) + 0.03;
    const double topHalf = roofed ? style_.cabinRoofWidth * d_.width / 2 : 0.8 * half;
    outlines.push_back({V(half, floor, z), V(topHalf, top, z), V(-topHalf, top, z), V(-half, floor, z)});
  }
  AddLoft(mesh, hull, outlines, FlatMapping);
  return mesh;
}
