// Every active car's reference values, shared between identical cars.
#include <cstdint>
#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"

namespace {

// The values one computation gave, under the key of the car it was for.
struct SharedReference {
  std::string file;
  std::uint64_t upgrades = 0;
  float cornerSpeed = 0.0f;
  float lapTime = 0.0f;
};

// The local player's car and a car without a race record have no file in
// their key, so they share only with each other.
std::string KeyFile(const DriverRace* race) {
  if (race == nullptr || race->IsLocalPlayer()) return {};
  const char* file = race->VehicleFile();
  return file != nullptr ? std::string(file) : std::string();
}

}  // namespace

void AIDriver::PreparePerformanceAll() {
  if (field_ == nullptr || field_->database == nullptr) return;
  AIDatabase& db = *field_->database;
  if (db.referenceValuesReady) return;
  db.referenceValuesReady = true;

  std::vector<SharedReference> done;
  for (std::int32_t n = 0; n < field_->activeCars && n < DriverField::kSlots; ++n) {
    AIDriver* d = field_->Driver(field_->activeIds[static_cast<std::size_t>(n)]);
    if (d == nullptr || d->vehicle == nullptr) continue;
    SharedReference key{KeyFile(d->race_), d->race_ != nullptr ? d->race_->UpgradeCode() : 0u, 0.0f, 0.0f};
    const SharedReference* same = nullptr;
    for (const SharedReference& r : done)
      if (r.file == key.file && r.upgrades == key.upgrades) same = &r;
    if (same == nullptr) {
      db.ComputeReferenceValues(*d->vehicle);
      key.cornerSpeed = db.minRefSpeed;
      key.lapTime = db.refLapTime * 1.05f;
      done.push_back(key);
      same = &done.back();
    }
    if (same->cornerSpeed > 0.0f) d->personality.refCornerSpeed = same->cornerSpeed;
    d->personality.expectedLapTime = same->lapTime;
  }
}
