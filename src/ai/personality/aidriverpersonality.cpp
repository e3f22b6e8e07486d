// A driver's personality: loaded from its talent node and bent by the
// player's settings and the track's range; in races moved by the limiter
// and by slumps; and the random mistakes. Every draw comes from the
// field's seedable generator so that a race repeats.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "foundation/datatree/datanode.h"

namespace {

// About standard-normal: the sum of twelve uniform draws, centred.
float Gaussian(RandGenerator& rand) {
  float sum = 0.0f;
  for (int k = 0; k < 12; ++k) sum += static_cast<float>(rand.Next()) / static_cast<float>(RandGenerator::kMax);
  return sum - 6.0f;
}

// The value of a talent key as a plain decimal. A key the entry lacks
// reads 0, as an empty value does, for every key alike: a driver file
// without "Speed" rates its driver as slow as a rating goes.
float TalentValue(const DataNode& node, const char* key) {
  const char* text = node.GetValue(key);
  const float value = text != nullptr ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
  return std::isfinite(value) ? value : 0.0f;
}

const DataNode* FindTalent(const DataNode* root, const std::string& name) {
  return root != nullptr && !name.empty() ? root->FindChild(name.c_str()) : nullptr;
}

}  // namespace

void AIDriver::LoadPersonality(const std::string& driverName) {
  const Personality kept = personality;
  personality = Personality{};
  personality.refCornerSpeed = kept.refCornerSpeed;
  personality.expectedLapTime = kept.expectedLapTime;
  if (field_ == nullptr || IsSafetyCar() || field_->autocalibrate != 0) return;

  Personality& p = personality;
  if (const DataNode* talent = FindTalent(field_->talents, driverName)) {
    p.talentSpeed =
        std::clamp(TalentValue(*talent, "Speed") * 0.01f + Gaussian(field_->rand) * 0.05f / 3.0f, 0.0f, 1.0f);
    p.minRacingSkill = TalentValue(*talent, "MinRacingSkill") * 0.01f;
    p.composure = TalentValue(*talent, "Composure");
    p.composureRate = p.composure * 0.0001f;
    p.aggression = 0.95f * std::clamp(TalentValue(*talent, "Aggression") * 0.01f +
                                          Gaussian(field_->rand) * 0.05f / 3.0f,
                                      0.0f, 1.0f);
    p.crashChance = TalentValue(*talent, "Crash");
    p.finishChance = TalentValue(*talent, "CompletedLaps");
  }
  p.aggression = std::max(0.01f, p.aggression * (field_->aiRealism + 1.0f) * 0.5f);
  const float limiter = field_->aiLimiter;
  p.minRacingSkill = p.minRacingSkill * limiter + (1.0f - limiter);
  const float range = field_->database != nullptr ? field_->database->AIRange : 0.1f;
  p.baseSpeed = std::min(1.0f, 1.0f - (1.0f - p.talentSpeed) * range);
  p.speedFactor = p.baseSpeed;
}

void AIDriver::UpdateComposure() {
  if (field_ == nullptr) return;
  Personality& p = personality;
  if (field_->database != nullptr && field_->database->learningMode) {
    p.speedFactor = 1.0f;
    return;
  }
  const std::int32_t n = field_->activeCars;
  if (n < 4) {
    p.speedFactor = p.baseSpeed;
    return;
  }
  const float cars = static_cast<float>(n);
  const float place = slotId >= 0 && slotId < DriverField::kSlots
                          ? static_cast<float>(std::max(1, field_->places[static_cast<std::size_t>(slotId)]))
                          : cars;
  if (p.slumpRate != 0.0f) {
    p.speedFactor -= p.slumpRate;
    const float share = place / cars;
    const float floor = (share + (1.0f - share) * p.minRacingSkill) * p.baseSpeed;
    if (!(p.speedFactor > floor)) {
      p.speedFactor = floor;
      p.slumpRate = 0.0f;
      field_->slumpCount = std::max(0, field_->slumpCount - 1);
    }
    return;
  }
  if (field_->aiLimiter > 0.1f) {
    if (place <= 1.0f) p.speedFactor = std::max(p.speedFactor - 0.01f, p.baseSpeed - 0.05f);
    else p.speedFactor = std::min(p.speedFactor + p.composureRate, std::min(p.baseSpeed + 0.02f, 1.0f));
  }
  const float ahead = (cars - place) / cars;
  const float calm = (cars - static_cast<float>(field_->slumpCount)) / cars;
  const float chance = ahead * ahead * calm * calm;
  if (50.0f * chance > static_cast<float>(field_->rand.Next() % 1000)) {
    ++field_->slumpCount;
    p.slumpRate = p.composureRate;
  }
}

void AIDriver::ScheduleMistake() {
  if (field_ == nullptr) return;
  const float mistakes = field_->aiMistakes;
  if ((field_->database != nullptr && field_->database->learningMode) || mistakes <= 0.01f || now <= nextMistakeAt) return;
  RandGenerator& rand = field_->rand;
  const float t = static_cast<float>(rand.Next() % 500) * 0.01f;
  const int kind = rand.Next() % 4;
  const float m = std::max(1.0f, mistakes);
  switch (kind) {
    case 0: turnOffsetUntil = now + m * 0.75f; break;
    case 1: softBrakeUntil = now + m * t; break;
    case 2: throttleHalfUntil = now + m * t; break;
    default: brakeHalfUntil = now + m * t; break;
  }
  nextMistakeAt = now + (static_cast<float>(rand.Next() % 25 + 1) * personality.composure * 0.06f + 50.0f) / mistakes;
}
