/*
 * Keeps one curve speed per waypoint and line place, and recomputes it when the question or the
 * car's version differs. Lookup calls Follow first, so the version is current before an entry is
 * compared with it. Raising the version makes all older entries stale without touching them.
 */
#include "ai/driver/speedlookupcache.h"

#include <array>
#include <bit>

#include "vehicle/car/vehicle.h"

namespace {

using Key = std::array<std::uint32_t, 6>;

// Comparing bits makes 0.0 and -0.0 differ, which costs only a recomputation, and lets a NaN match
// itself.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The line codes that read the same ground frame share their answers: the
// racing line, lane 0, lane 1.
std::size_t LinePlace(std::int32_t line) {
  // Codes not named here share place 0. Sharing a place cannot give a wrong speed, since the key
  // holds all the arguments; lines that ask different questions would only push each other out.
  if (line == 9 || line == 10) return 2;
  if (line == 6 || line == 7) return 1;
  return 0;
}

}  // namespace

struct SpeedLookupCache::Entry {
  Key key{};
  // 0: empty (the versions start at 1).
  std::uint32_t version = 0;
  float speed = 0.0f;
};

SpeedLookupCache::SpeedLookupCache() = default;
SpeedLookupCache::~SpeedLookupCache() = default;

CacheAnswerCheck SpeedLookupCache::check;

void SpeedLookupCache::Follow(const Vehicle& vehicle) {
  const std::uint32_t mass = Bits(vehicle.mass);
  const std::uint32_t speedFactor = Bits(vehicle.speedFactor);
  const std::uint64_t stamp = vehicle.body.tables.stamp;
  if (mass == massBits_ && speedFactor == speedFactorBits_ && stamp == tablesStamp_) return;
  massBits_ = mass;
  speedFactorBits_ = speedFactor;
  tablesStamp_ = stamp;
  // Zero marks an empty entry, so the version must never rest there.
  if (++version_ == 0) {
    // After four billion changes the numbers would come round again: start
    // afresh instead.
    for (std::vector<Entry>& entries : lines_) entries.assign(entries.size(), Entry{});
    version_ = 1;
  }
}

float SpeedLookupCache::Lookup(const Vehicle& vehicle, std::int32_t waypoint, std::int32_t line,
                               float verticalCurvature, const Vector3& gravity, float curvature, float grip) {
  if (waypoint < 0) return vehicle.AISpeedLookup(verticalCurvature, gravity, curvature, grip);
  Follow(vehicle);
  const Key key{Bits(verticalCurvature), Bits(gravity.x), Bits(gravity.y),
                Bits(gravity.z),         Bits(curvature), Bits(grip)};
  std::vector<Entry>& entries = lines_[LinePlace(line)];
  const auto place = static_cast<std::size_t>(waypoint);
  // New entries start at version 0 and cannot match. Growing may move the storage, so the
  // reference is taken afterwards.
  if (place >= entries.size()) entries.resize(place + 1);
  Entry& entry = entries[place];
  if (entry.version == version_ && entry.key == key) {
    if (check.on) {
      const float fresh = vehicle.AISpeedLookup(verticalCurvature, gravity, curvature, grip);
      // The check only counts; the kept speed is returned either way.
      check.Count(Bits(fresh) == Bits(entry.speed));
    }
    return entry.speed;
  }
  entry = Entry{key, version_, vehicle.AISpeedLookup(verticalCurvature, gravity, curvature, grip)};
  return entry.speed;
}
