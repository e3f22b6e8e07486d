#include "ai/driver/speedlookupcache.h"

#include <array>
#include <bit>

#include "vehicle/car/vehicle.h"

namespace {

constexpr std::size_t kKeyWords = 10;
using Key = std::array<std::uint32_t, kKeyWords>;

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

}  // namespace

struct SpeedLookupCache::Entry {
  Key key{};
  bool used = false;
  float speed = 0.0f;
};

SpeedLookupCache::SpeedLookupCache() = default;
SpeedLookupCache::~SpeedLookupCache() = default;

CacheAnswerCheck SpeedLookupCache::check;

float SpeedLookupCache::Lookup(const Vehicle& vehicle, float verticalCurvature, const Vector3& gravity,
                               float curvature, float grip) {
  const std::uint64_t stamp = vehicle.body.tables.stamp;
  const Key key{Bits(verticalCurvature),
                Bits(gravity.x),
                Bits(gravity.y),
                Bits(gravity.z),
                Bits(curvature),
                Bits(grip),
                Bits(vehicle.mass),
                Bits(vehicle.speedFactor),
                static_cast<std::uint32_t>(stamp),
                static_cast<std::uint32_t>(stamp >> 32)};
  std::uint64_t hash = 0;
  for (const std::uint32_t word : key) hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  if (!entries_) entries_ = std::make_unique<Entry[]>(kEntries);
  Entry& entry = entries_[(hash >> 40) % kEntries];
  if (entry.used && entry.key == key) {
    if (check.on) {
      const float fresh = vehicle.AISpeedLookup(verticalCurvature, gravity, curvature, grip);
      check.Count(Bits(fresh) == Bits(entry.speed));
    }
    return entry.speed;
  }
  entry.key = key;
  entry.used = true;
  entry.speed = vehicle.AISpeedLookup(verticalCurvature, gravity, curvature, grip);
  return entry.speed;
}
