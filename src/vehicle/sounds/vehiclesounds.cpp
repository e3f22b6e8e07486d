/*
 * Loads a car's two sound sets and plays them. Load reads the default and the car's own sound file
 * and creates the instances, which ReleaseInstances destroys again. The event methods do not play
 * anything themselves: they fill a queue with one entry per slot, so a later event for a slot
 * replaces one still waiting. Update plays the engine layers directly from the current speed and
 * load, then empties the queue and stops the loops that were not asked for again.
 */
#include "vehicle/sounds/vehiclesounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "app/config.h"
#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/messages/settingpair.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/links/netlink.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"
#include "world/terrain/trackeffects.h"

namespace {

// The replay's record of a gear-change sound: class 2, type 0, kept locally.
constexpr int kSoundEventClass = 2;
constexpr int kSoundEventType = 0;
// Payload length without another party; RecordSoundEvent adds one for it and uses this value as
// the offset to write it at.
constexpr int kSoundEventLength = 3;
constexpr std::int32_t kMaxPriority = 3;
constexpr std::int32_t kPlayerPriority = 3;
constexpr std::int32_t kOtherPriority = 2;

// The slot entries of "default.sfx", read once it opens.
struct DefaultSounds {
  // Stays false when the file cannot be opened, so the next car to load tries again.
  bool loaded = false;
  SoundFileValues values;
};
DefaultSounds& Defaults() {
  static DefaultSounds defaults;
  return defaults;
}

void ToArray(const Vector3& v, float (&out)[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

VehicleSounds::VehicleSounds(Slot& owner) : owner_(owner) { active.fill(true); }

VehicleSounds::~VehicleSounds() { ReleaseInstances(); }

// Makes the next LoadFiles read the default file again. Cars already loaded are unaffected, as
// they hold copies of the entries.
void VehicleSounds::ForgetDefaults() { Defaults() = DefaultSounds{}; }

void VehicleSounds::Load(bool usePlayerCar) {
  // Has to come first, because LoadFiles returns at once while the car still has instances.
  ReleaseInstances();
  LoadFiles(usePlayerCar);
  active.fill(true);
  for (Queued& q : queued) q = Queued{};
  // Comes last because the layer count depends on which slots got an instance.
  for (EngineSoundSet& set : values.sets) set.BuildLayers();
}

int VehicleSounds::LoadFiles(bool /*usePlayerCar*/) {
  if (hasInstances_) return 1;
  hasInstances_ = true;
  DefaultSounds& defaults = Defaults();
  if (!defaults.loaded) defaults.loaded = ReadSoundFile(config.VehiclesDir + "default.sfx", defaults.values) == 0;

  // A sound file writes over just the values it names, so without this reset the previous car's
  // settings would show through. From the default file only the slot entries are taken over, not
  // its layers, blends or volumes.
  values = SoundFileValues{};
  for (std::size_t set = 0; set < values.sets.size(); ++set) values.sets[set].entries = defaults.values.sets[set].entries;
  const VehicleEntry* entry = vehicleList.Entry(owner_.entry.vehicleIndex);
  if (entry != nullptr && !entry->soundsFile.empty()) {
    const std::string memoryName = "?|" + entry->soundsFile + ".~tmp";
    if (Linked<VehicleParts>().WriteUpgradedFile(owner_.vehicle, entry->soundsFile, memoryName.c_str()))
      ReadSoundFile(memoryName, values);
    // The car's file is read through a temporary entry in the memory store, which is deleted
    // whether or not it could be written.
    memoryFileStore.Delete(memoryName);
  }
  if (Link<SpecialFX>::IsRegistered()) {
    const TerrainSoundNames& names = Linked<SpecialFX>().soundNames;
    // The two surface slots have no key that a sound file could name, so the terrain fills them in
    // both sets, after the files have been read.
    auto& insideEntries = values.sets[SoundFileValues::kInside].entries;
    auto& outsideEntries = values.sets[SoundFileValues::kOutside].entries;
    insideEntries[soundslot::kSurfaceRoad].file = names.insideRoad.Text();
    outsideEntries[soundslot::kSurfaceRoad].file = names.outsideRoad.Text();
    insideEntries[soundslot::kSurfaceCollision].file = names.insideCollision.Text();
    outsideEntries[soundslot::kSurfaceCollision].file = names.outsideCollision.Text();
  }
  const PlayerFileItems& items = Linked<PlayerFileItems>();
  const bool player = owner_.ControlKind() == 0;
  enginePriority = player ? kPlayerPriority : kOtherPriority;
  volumeScale = player ? items.playerVolumeRatio.value : items.otherVolumeRatio.value;
  volume = player ? values.player : values.nonPlayer;

  SoundService& sound = Linked<SoundService>();
  sound.SetSoundFolder(config.VehicleSound.c_str());
  for (EngineSoundSet& set : values.sets) {
    for (std::int32_t slot = 0; slot < soundslot::kCount; ++slot) {
      const std::string& file = set.entries[static_cast<std::size_t>(slot)].file;
      if (file.empty()) continue;
      // A refused name leaves the slot's instance at 0, which the playing code treats as silent;
      // the other slots still load.
      const std::optional<std::string> path = JoinFileNameInside(config.VehicleSound, file);
      if (!path) {
        TRACE(1, "Sound file name \"%s\" leaves the vehicle sound folder", file.c_str());
        continue;
      }
      const SoundSlotInfo& info = SoundSlots()[static_cast<std::size_t>(slot)];
      const std::int32_t instance = sound.CreateInstance(path->c_str(), info.looping, info.flags);
      set.instances[static_cast<std::size_t>(slot)] = instance;
      if (instance == 0) continue;
      const SoundCategoryValues& category = SoundCategories()[static_cast<std::size_t>(info.category)];
      // With range 75 and ambient 2.5 the inverse is about 0.0133 and the value passed after it
      // about 0.967. A range of zero or below counts as 1.
      const float inverseRange = category.range > 0.0f ? 1.0f / category.range : 1.0f;
      sound.SetAttenuation(instance, inverseRange, 1.0f - category.ambient * inverseRange, category.shape);
    }
  }
  return 0;
}

void VehicleSounds::ReleaseInstances() {
  if (!hasInstances_) return;
  SoundService& sound = Linked<SoundService>();
  for (EngineSoundSet& set : values.sets) {
    for (std::int32_t& instance : set.instances) {
      if (instance != 0) sound.DestroySample(instance);
      // Zeroed so that the sample is not destroyed twice and BuildLayers below finds no sounds,
      // which brings both layer counts to 0.
      instance = 0;
    }
    set.BuildLayers();
  }
  hasInstances_ = false;
}

void VehicleSounds::StopAll() {
  SoundService& sound = Linked<SoundService>();
  for (std::int32_t instance : CurrentSet().instances)
    if (instance != 0) sound.StopSample(instance);
  // Marks all slots for a visit by the next Update, which clears the mark again where nothing is
  // queued.
  active.fill(true);
  for (Queued& q : queued) q.pending = false;
}

void VehicleSounds::Reload(bool nowInside) {
  // Must run before the switch, because it stops the instances of the current set; the loops of
  // the set being left would otherwise go on sounding.
  StopAll();
  inside = nowInside;
}

void VehicleSounds::PlayEvent(std::int32_t slot, std::int32_t priority, float gain, float pitch) {
  if (slot < 0 || slot >= soundslot::kCount) return;
  Queued& q = queued[static_cast<std::size_t>(slot)];
  active[static_cast<std::size_t>(slot)] = true;
  q.pending = true;
  // The car's volume ratio is applied here, so PendingGain reports it as well, while the effects
  // volume is applied later in Update.
  q.gain = gain * volumeScale;
  q.pitch = pitch;
  // The player's car gets one step more than the others, limited to 3: priority 1 becomes 2, and 3
  // stays 3.
  q.priority = std::clamp(priority + (enginePriority == kPlayerPriority ? 1 : 0), 0, kMaxPriority);
  q.positional = false;
}

void VehicleSounds::PlayEventAt(std::int32_t slot, std::int32_t priority, float gain, float pitch,
                                const Vector3& where) {
  PlayEvent(slot, priority, gain, pitch);
  // PlayEvent has already ignored a bad slot, but the index still needs its own check before the
  // queue is written here.
  if (slot < 0 || slot >= soundslot::kCount) return;
  // Set after the call because PlayEvent clears it; events without a place of their own are played
  // at the car's position.
  queued[static_cast<std::size_t>(slot)].positional = true;
  queued[static_cast<std::size_t>(slot)].position = where;
}

float VehicleSounds::PendingGain(std::int32_t slot) const {
  if (slot < 0 || slot >= soundslot::kCount) return 0.0f;
  const Queued& q = queued[static_cast<std::size_t>(slot)];
  return q.pending ? q.gain : 0.0f;
}

void VehicleSounds::Update() {
  if (scrapingGain != 0.0f) PlayEventAt(soundslot::kScraping, 1, scrapingGain, scrapingPitch, scrapingPosition);
  // A hidden car keeps its queue: events stay pending and are played by the first Update after it
  // is shown again.
  if (!shown) return;
  const PlayerFileItems& items = Linked<PlayerFileItems>();
  // Starting from 0 keeps a car with a stopped engine silent, and its traction control sound too,
  // since that is multiplied by this gain.
  engineGain_ = 0.0f;
  if (engineSpeed > 0.0f) {
    const float rev = std::clamp((engineSpeed - lowerRev) * reciprocalRevRange, 0.0f, 1.0f);
    // With the default terms, load 0.5 and rev 0.6 give 0.2 + 0.15 + 0.35 = 0.7 before the two
    // volume factors.
    engineGain_ = std::clamp((engineLoad * volume.throttleFraction + rev * volume.revFraction + volume.minimum) *
                                 volumeScale * items.engineVolume.value,
                             0.0f, 1.0f);
  }
  float where[3];
  float moving[3];
  ToArray(position, where);
  ToArray(velocity, moving);
  EngineSoundSet& set = values.sets[inside ? 0 : 1];
  set.Play(enginePriority, engineSpeed, engineLoad, where, moving, engineGain_);
  // Just queues its sounds, so it has to run before the loop below or they would be heard one
  // Update late.
  if (transmissionSpeed != 0.0f) UpdateTransmission();

  SoundService& sound = Linked<SoundService>();
  const float effects = items.soundFXVolume.value;
  for (std::int32_t slot = soundslot::kFirstQueued; slot < soundslot::kCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    if (!active[index]) continue;
    Queued& q = queued[index];
    const std::int32_t instance = set.instances[index];
    // A looping sound must be queued again before each Update to keep going. The first Update
    // without a request stops the loop and clears the active mark, and later ones skip the slot.
    if (q.pending) {
      float gain = q.gain;
      if (slot == soundslot::kTractionControl)
        gain = std::clamp(gain * items.tractionControlVolume.value * engineGain_, 0.0f, 1.0f);
      float at[3];
      ToArray(q.positional ? q.position : position, at);
      if (instance != 0) sound.PlayInstance(instance, q.priority, at, moving, gain * effects, q.pitch);
      q.pending = false;
    } else {
      // One-shot sounds are left to play to their end; only loops need stopping.
      if (instance != 0 && sound.IsLooping(instance)) sound.StopSample(instance);
      active[index] = false;
    }
  }
}

void VehicleSounds::PlayTransmissionPair(std::int32_t first, const SoundBlend& blend, float ramp, float torque) {
  const EngineSoundSet& set = CurrentSet();
  const float share = blend.Fraction(transmissionSpeed);
  for (std::int32_t i = 0; i < 2; ++i) {
    const float part = i == 0 ? 1.0f - share : share;
    // The side without a share is not queued, so Update stops its loop if it was sounding.
    if (part <= 0.0f) continue;
    // Maps slots 10 to 13 to indexes 0 to 3: first 12 with i = 1 gives 3.
    const auto index = static_cast<std::size_t>(first - soundslot::kCoastTranny + i);
    // Coasting torque is negative, hence the absolute value; torque beyond the slot's reference
    // does not raise the gain above full.
    const float gain = ramp * std::min(1.0f, std::fabs(torque) * set.trannyReciprocalTorque[index]) * part;
    PlayEvent(first + i, 1, gain, transmissionSpeed * set.trannyReciprocalSpeed[index]);
  }
}

void VehicleSounds::UpdateTransmission() {
  // Fades the sound in from standstill, so with the default ramp 600 rpm gives 0.5.
  const float ramp = std::clamp(transmissionSpeed * values.initialRamp, 0.0f, 1.0f);
  const EngineSoundSet& set = CurrentSet();
  if (transmissionTorque < 0.0f)
    PlayTransmissionPair(soundslot::kCoastTranny, set.coastTransmission, ramp, transmissionTorque);
  else
    PlayTransmissionPair(soundslot::kPowerTranny, set.powerTransmission, ramp, transmissionTorque);
  // The speed is used up here, so it must be set again before the next Update or the transmission
  // sounds stop.
  transmissionSpeed = 0.0f;
}

void VehicleSounds::UpdateBrakes(float speed, float brake) {
  // Maps brake pressure from zero upwards into 0 to 1 without a hard limit: at the default
  // reciprocal of 0.125, a pressure of 8 gives 0.5.
  const float d = std::atan(brake * values.reciprocalBrakePressure) * 2.0f / std::numbers::pi_v<float>;
  const SoundBlend& blend = values.brakeBlend;
  const SoundBlend& fade = values.brakeFade;
  // Below the ramp speed the low sound grows with speed, then it holds its level, then it crosses
  // over to the high sound, which finally fades out. At the default blend of 60 to 70, speed 65
  // gives both half. Beyond the end of the fade nothing is queued, so Update stops the loops.
  if (speed < values.brakeRampSpeed) {
    PlayEvent(soundslot::kBrakesLow, 1, d * speed / values.brakeRampSpeed, 1.0f);
  } else if (speed < blend.start) {
    PlayEvent(soundslot::kBrakesLow, 1, d, 1.0f);
  } else if (speed < blend.end) {
    const float c = (speed - blend.start) * blend.reciprocalWidth;
    PlayEvent(soundslot::kBrakesLow, 1, d * (1.0f - c), 1.0f);
    PlayEvent(soundslot::kBrakesHigh, 1, d * c, 1.0f);
  } else if (speed < fade.end) {
    PlayEvent(soundslot::kBrakesHigh, 1, d * (1.0f - fade.Fraction(speed)), 1.0f);
  }
}

// The mask wraps the cursor within 0 to 255, so the table must hold at least 256 numbers.
float VehicleSounds::NextTableUnit() { return randomSource.unit[tableCursor_++ & 0xFFu]; }

std::int32_t VehicleSounds::PickOfThree(std::int32_t first) {
  const int r = picks_.Next();
  // Low numbers pick the last of the three slots and high ones the first: for first = 24, 10921
  // gives 26, 10922 gives 25 and 21844 gives 24.
  if (r <= 10921) return first + 2;
  if (r < 21844) return first + 1;
  return first;
}

void VehicleSounds::RecordSoundEvent(std::int32_t slot, std::int32_t priority, float gain, float pitch,
                                     std::int32_t otherParty) {
  const bool contact = otherParty != kNoOtherParty;
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  // Clears the whole message before the fields are filled, so nothing from an earlier use of the
  // buffer is left in it.
  message = VehicleMessage{};
  message.time = static_cast<float>(Linked<VidManService>().SessionClock());
  message.header = VehicleMessage::MakeHeader(kSoundEventClass, VehicleMessage::kLocalOnly, kSoundEventType,
                                              kSoundEventLength + (contact ? 1 : 0), owner_.Id() & 0xFF,
                                              game.sessionType);
  Linked<VehicleNet>().StampMessageTime(message);
  PackSettingPair(message, 0, slot, priority, gain, pitch);
  // The other party goes right behind the packed settings, which is why the header length is one
  // greater for a contact; its low byte alone is kept.
  if (contact) message.WriteU8(kSoundEventLength, static_cast<std::uint8_t>(otherParty & 0xFF));
}

void VehicleSounds::PlayUpshift(float throttleRatio, float revFraction) {
  // Picked once and used for both the queue and the record, so the recorded event names the slot
  // that was queued.
  const std::int32_t slot = PickOfThree(soundslot::kShiftUp);
  const float gain = 0.7f * std::clamp(throttleRatio, 0.0f, 1.0f) + 0.3f + 0.05f * NextTableUnit();
  // A rev fraction of 0.25 gives pitch 1 and a fraction of 1 gives 1.375, before the small varying
  // term. The gain takes its table number first, then the pitch.
  const float pitch = (revFraction - 0.25f) * 0.5f + 1.0f + 0.05f * NextTableUnit();
  PlayEvent(slot, 1, gain, pitch);
  // The recorded gain does not yet include the car's volume ratio, which PlayEvent applies to its
  // own copy.
  RecordSoundEvent(slot, 1, gain, pitch);
}

void VehicleSounds::PlayDownshift(float revFraction) {
  const std::int32_t slot = PickOfThree(soundslot::kShiftDown);
  // Follows the revs where an upshift follows the throttle: a fraction of 0.5 gives 0.65 before
  // the varying term.
  const float gain = 0.7f * revFraction + 0.3f + 0.05f * NextTableUnit();
  const float pitch = (revFraction - 0.25f) * 0.5f + 1.0f + 0.05f * NextTableUnit();
  PlayEvent(slot, 1, gain, pitch);
  RecordSoundEvent(slot, 1, gain, pitch);
}

// Unlike the gear changes, a backfire has fixed gain and pitch and is not recorded here.
void VehicleSounds::PlayBackfire() { PlayEvent(PickOfThree(soundslot::kBackfire), 2, 1.0f, 1.0f); }

void VehicleSounds::SetRevRange(float upper, float lower) {
  upperRev = upper;
  lowerRev = lower;
  // An empty or reversed range gives 0, which makes the rev term in Update drop out instead of
  // dividing by zero.
  reciprocalRevRange = upper - lower > 0.0f ? 1.0f / (upper - lower) : 0.0f;
}
