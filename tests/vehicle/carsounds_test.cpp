// The vehicle sound file and a car's sounds: reading the file over the
// defaults, the engine layers, the sound instances of a loaded car and the
// recorded gear-change sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>

#include "app/config.h"
#include "contentfolder.h"
#include "dynmanfixture.h"
#include "foundation/base/random.h"
#include "foundation/base/randgenerator.h"
#include "foundation/messages/settingpair.h"
#include "profile/content/vehiclelist.h"
#include "recordingsound.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/sounds/soundfilevalues.h"
#include "vehicle/sounds/vehiclesounds.h"
#include "vehiclefixture.h"
#include "world/events/eventbuffer.h"

namespace {

// One rpm is 2 pi radians in 60 seconds, so pi / 30 turns rpm into radians per second: 6000 rpm
// becomes about 628.3. The sound files give rpm, while the tables hold and take radians per
// second.
constexpr float kRpm = std::numbers::pi_v<float> / 30.0f;
constexpr std::size_t kInside = SoundFileValues::kInside;
constexpr std::size_t kOutside = SoundFileValues::kOutside;

class SoundFileTest : public VehicleFixture {
 protected:
  // Writes the text as car.sfx and reads it over freshly constructed values, so a key the text
  // leaves out keeps its default. A failed read is reported but the values still come back,
  // because gtest's fatal ASSERT macros cannot be used in a function that returns a value.
  SoundFileValues Read(const std::string& text) {
    SoundFileValues values;
    EXPECT_EQ(ReadSoundFile(Write("car.sfx", text), values), 0);
    return values;
  }
};

TEST_F(SoundFileTest, OverlappingLayersCrossFadeAndTheLastStaysOpen) {
  // Each tuple is layer number, minimum, maximum and natural rpm. The two ranges overlap from 3500
  // to 4000 rpm, and that stretch is the cross fade.
  SoundFileValues values = Read("EngRPMCoastOutside=(0,1000,4000,2000)\nEngRPMCoastOutside=(1,3500,8000,6000)\n");
  SoundLayerTable& table = values.sets[kOutside].coast;
  // One flag per layer; the two that are set give the count of 2 checked next.
  table.Build({true, true, false, false, false});
  ASSERT_EQ(table.count, 2);
  struct Case {
    float rpm;
    bool first;
    bool second;
    float secondGain;
  };
  // 3750 rpm is (3750 - 3500) / (4000 - 3500) = 0.5 of the way through the overlap. 8500 is past
  // the second layer's maximum of 8000, yet that layer still plays at full gain because none
  // follows it. 2000 is below the second layer's minimum, so the first plays alone.
  for (const Case& c : {Case{3750.0f, true, true, 0.5f}, Case{8500.0f, false, true, 1.0f},
                        Case{2000.0f, true, false, 0.0f}}) {
    SCOPED_TRACE(c.rpm);
    const SoundLayerTable::Mix mix = table.Play(c.rpm * kRpm, 1.0f);
    EXPECT_EQ(mix[0].playing, c.first);
    EXPECT_EQ(mix[1].playing, c.second);
    if (c.first && c.second) {
      // Inside the overlap the two gains add up to 1.
      EXPECT_NEAR(mix[0].gain, 1.0f - c.secondGain, 1e-5f);
    }
    if (c.second) {
      EXPECT_NEAR(mix[1].gain, c.secondGain, 1e-5f);
      // Pitch is the engine speed over the layer's natural speed: 3750 / 6000 = 0.625, and above 1
      // once the engine turns faster than 6000 rpm.
      EXPECT_NEAR(mix[1].pitch, c.rpm / 6000.0f, 1e-5f);
    }
  }
  // Only the table the key names: the inside set and the power tables are untouched.
  EXPECT_EQ(values.sets[kInside].coast.layers[1].maximum, 0.0f);
  EXPECT_EQ(values.sets[kOutside].power.layers[1].maximum, 0.0f);
}

TEST_F(SoundFileTest, SlotLinesKeyedValuesAndIgnoredLines) {
  // The order of the lines matters: the second outside horn line relies on the gain set by the
  // first, and a braced block belongs to the layer line just before it.
  const SoundFileValues values = Read(
      "VS_OUTSIDE_HORN=0.5, HORNA.WAV\n"
      "VS_OUTSIDE_HORN=HORNB.WAV\n"
      "VS_INSIDE_HORN=0.25,HORNC.WAV\n"
      "VS_INSIDE_ENGINE_2=0.6, POWER2.WAV\n"
      "VS_INSIDE_NO_SUCH_SLOT=1.0, X.WAV\n"
      "EngineLoadBlendInside=(0.5,0.5)\n"
      "BrakeBlendSpeeds=(21,18)\n"
      "BrakeFadeSpeeds=(30,45)\n"
      "EngRPM=(5,100,200,300)\n"
      "EngRPM=(-1,100,200,300)\n"
      "EngineRPMPower=1\n{\nMinimumRPM=2000\nMaximumRPM=5000\nNaturalRPM=4000\n}\n"
      "EngineRPM=5\n{\nMinimumRPM=1234\nBrakePressure=4\n}\n"
      "TrannyPower1RPMTorqueInside=(6000,300)\n");
  const auto& outside = values.sets[kOutside].entries;
  const auto& inside = values.sets[kInside].entries;
  EXPECT_EQ(outside[soundslot::kHorn].file, "HORNB.WAV");
  EXPECT_FLOAT_EQ(outside[soundslot::kHorn].gain, 0.5f) << "a file name alone keeps the gain";
  EXPECT_EQ(inside[soundslot::kHorn].file, "HORNC.WAV");
  EXPECT_FLOAT_EQ(inside[soundslot::kHorn].gain, 0.25f);
  // Slot names count engine layers from 1, so ENGINE_2 is index 1. The layer number in
  // EngineRPMPower=1 counts from 0 and also means index 1.
  EXPECT_EQ(inside[soundslot::kPowerLayers + 1].file, "POWER2.WAV") << "ENGINE_n names power layer n";
  EXPECT_FLOAT_EQ(values.sets[kInside].load.start, 0.5f);
  // Equal ends would give a blend of zero width, so the end comes out 0.001 above the start.
  EXPECT_FLOAT_EQ(values.sets[kInside].load.end, 0.501f);
  const SoundFileValues defaults;
  // The pair (21,18) is refused as a whole: neither speed replaces its default.
  EXPECT_FLOAT_EQ(values.brakeBlend.start, defaults.brakeBlend.start) << "the second speed must exceed the first";
  EXPECT_FLOAT_EQ(values.brakeBlend.end, defaults.brakeBlend.end);
  // Neither 30 nor 45 shows in the result, which starts at 100 and holds its width of 50 as a
  // reciprocal.
  EXPECT_FLOAT_EQ(values.brakeFade.start, 100.0f);
  EXPECT_FLOAT_EQ(values.brakeFade.reciprocalWidth, 1.0f / 50.0f);
  // EngineRPMPower names neither inside nor outside, so its block must reach both sets.
  for (const EngineSoundSet& set : values.sets) {
    EXPECT_EQ(set.coast.layers[0].maximum, 0.0f) << "layer numbers outside 0..4 are ignored";
    EXPECT_NEAR(set.power.layers[1].minimum, 2000.0f * kRpm, 1e-3f);
    EXPECT_NEAR(set.power.layers[1].maximum, 5000.0f * kRpm, 1e-3f);
    // The natural speed is held as a reciprocal: 4000 rpm is about 418.9 radians per second,
    // stored as roughly 0.00239. The tolerance has to be this small to mean anything at that size.
    EXPECT_NEAR(set.power.layers[1].reciprocalNatural, 1.0f / (4000.0f * kRpm), 1e-7f);
    EXPECT_EQ(set.coast.layers[1].maximum, 0.0f);
  }
  // BrakePressure=4 stands between the braces after the refused layer 5, and is still stored, as 1
  // / 4.
  EXPECT_FLOAT_EQ(values.reciprocalBrakePressure, 0.25f) << "a bad layer's block reads as ordinary lines";
  // The Power1 line lands at index 2 of the transmission arrays, with speed and torque both kept
  // as reciprocals.
  EXPECT_NEAR(values.sets[kInside].trannyReciprocalSpeed[2], 1.0f / (6000.0f * kRpm), 1e-7f);
  EXPECT_FLOAT_EQ(values.sets[kInside].trannyReciprocalTorque[2], 1.0f / 300.0f);
}

TEST_F(SoundFileTest, MissingFileLeavesTheValues) {
  SoundFileValues values;
  // A marker that differs from the default shows that a failed read neither clears nor resets the
  // values.
  values.sets[kOutside].entries[soundslot::kHorn].file = "DEFAULT.WAV";
  EXPECT_EQ(ReadSoundFile(config.VehiclesDir + "missing.sfx", values), 1);
  EXPECT_EQ(values.sets[kOutside].entries[soundslot::kHorn].file, "DEFAULT.WAV");
}

TEST(SettingPairTest, GainAndPitchCodes) {
  struct Case {
    std::int32_t code;
    float gain;
    float pitch;
    std::uint16_t word;
  };
  // The word holds the code in its top two bits, the gain in five and the pitch in nine. A gain of
  // 0.5 codes as 16 of 31, and a pitch of 1.0 as (1.0 - 0.25) * 136.27, rounded to 102. Values out
  // of range are limited: gain 2.0 gives 31, pitch 5.0 gives 511, and gain -0.5 or pitch 0.1 gives
  // 0.
  for (const Case& c : {Case{1, 0.5f, 1.0f, ((32 + 16) << 9) + 102}, Case{3, 2.0f, 5.0f, ((96 + 31) << 9) + 511},
                        Case{0, -0.5f, 0.1f, 0}, Case{2, 1.0f, 0.25f, (64 + 31) << 9}}) {
    EXPECT_EQ(SettingPairWord(c.code, c.gain, c.pitch), c.word) << c.gain << " " << c.pitch;
  }
}

// A loaded car's sounds through the sound layer.
class CarSoundsTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    config.VehiclesDir = root.folder();
    config.VehicleSound = root.folder() + "Sounds/";
    // The defaults outlive a single VehicleSounds object. Dropping them before and after each test
    // makes a car read the default.sfx of its own test's folder and not that of an earlier one.
    VehicleSounds::ForgetDefaults();
  }
  void TearDown() override {
    VehicleSounds::ForgetDefaults();
    DynManFixture::TearDown();
  }
  TempFolder root;
  RecordingSound sound;
  // Declared after the recorder it refers to, so it is destroyed first and the link does not
  // outlast the object. The event buffer and its link follow the same order.
  LinkRegistration<SoundService> soundLink{sound};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
};

TEST_F(CarSoundsTest, LoadingMakesTheSlotsSoundsAndReleasingDestroysThem) {
  WriteWholeFile(root.folder() + "default.sfx",
                 "VS_OUTSIDE_HORN=HORN.WAV\nVS_INSIDE_HORN=0.5, HORNIN.WAV\n"
                 "VS_OUTSIDE_WIND_NOISE=..\\..\\ESCAPE.WAV\nVS_OUTSIDE_POWER_ENGINE_1=P1.WAV\n");
  Use(3, 1);
  Slot& slot = SlotAt(3);
  slot.LoadGraphics();
  // The car has no sound file of its own: the defaults hold; a name that
  // leaves the sound folder makes no sound.
  ASSERT_EQ(sound.created.size(), 3u);
  // Instance numbers start at 1, and 0 stands for a slot without a sound.
  EXPECT_NE(sound.File(1).find("HORN"), std::string::npos);
  for (const std::string& path : sound.created) EXPECT_EQ(path.find("ESCAPE"), std::string::npos);
  const EngineSoundSet& outside = slot.vehicle.sounds.values.sets[kOutside];
  EXPECT_NE(outside.instances[soundslot::kHorn], 0);
  EXPECT_EQ(outside.power.count, 1);

  // The horn plays once queued, then stops when no longer asked for.
  slot.vehicle.sounds.PlayEvent(soundslot::kHorn, 1, 1.0f, 1.0f);
  // PlayEvent queues the request and Update passes it on to the sound layer, so the recorder is
  // checked after both.
  slot.vehicle.sounds.Update();
  ASSERT_FALSE(sound.played.empty());
  EXPECT_TRUE(std::any_of(sound.played.begin(), sound.played.end(),
                          [&](const RecordingSound::Played& p) { return p.instance == outside.instances[soundslot::kHorn]; }));

  slot.Release();
  // Sorted because the order of destruction does not matter. The comparison still fails if an
  // instance is left over or destroyed twice.
  std::vector<std::int32_t> destroyed = sound.destroyed;
  std::sort(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(CarSoundsTest, SampleCarSoundsItsOwnFileOverTheDefaults) {
  // Only the vehicle folder moves to the real content. VehicleSound still names the temporary
  // folder, so the expected paths below start there.
  config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
  ASSERT_GT(vehicleList.Scan(), 0);
  ASSERT_TRUE(vehicleList.Find("A9GT.veh"));
  Use(6, 1);
  Slot& slot = SlotAt(6);
  // Find leaves the index of its match in vehicleList.found. The slot needs it before
  // LoadGraphics, which picks the car's sound file by it.
  slot.entry.vehicleIndex = vehicleList.found;
  slot.LoadGraphics();
  const EngineSoundSet& outside = slot.vehicle.sounds.values.sets[kOutside];
  ASSERT_NE(outside.instances[soundslot::kPowerLayers], 0);
  EXPECT_EQ(sound.File(outside.instances[soundslot::kPowerLayers]), config.VehicleSound + "A9GT/POWER1.WAV");
  ASSERT_NE(outside.instances[soundslot::kHorn], 0);
  EXPECT_EQ(sound.File(outside.instances[soundslot::kHorn]), config.VehicleSound + "COMMON/HORN.WAV");
  EXPECT_EQ(outside.power.count, 3) << "the car's three engine layers";
  // The number of sounds depends on the content files, so the count is taken before the release
  // and compared with the number destroyed.
  const std::size_t made = sound.created.size();
  slot.Release();
  EXPECT_EQ(sound.destroyed.size(), made);
  // The list is shared by the whole test program, so the scanned cars are removed again.
  vehicleList.Clear();
}

TEST_F(CarSoundsTest, UpshiftQueuesItsSoundAndRecordsIt) {
  Use(4, 1);
  VehicleSounds& sounds = SlotAt(4).vehicle.sounds;
  sounds.PlayUpshift(1.0f, 0.75f);
  ASSERT_EQ(events.Count(), 1);
  const VehicleMessage& record = events.Record(0);
  EXPECT_EQ(record.Class(), 2);
  EXPECT_EQ(record.Type(), 0);
  EXPECT_EQ(record.Length(), 3);
  EXPECT_EQ(record.Delivery(), 1);
  EXPECT_EQ(record.SlotId(), 4);
  // The record is three bytes: the packed word at 0 and the slot at 2. An upshift uses one of
  // three neighbouring slots, so the test accepts a range.
  const std::int32_t slot = record.ReadU8(2);
  ASSERT_GE(slot, soundslot::kShiftUp);
  ASSERT_LE(slot, soundslot::kShiftUp + 2);
  const float gain = sounds.PendingGain(slot);
  EXPECT_GE(gain, 1.0f);
  const std::uint16_t word = record.ReadU16(0);
  EXPECT_EQ(word >> 14, 1) << "priority 1";
  EXPECT_EQ((word >> 9) & 31, 31) << "a gain above 1 codes as 31";
  // The low nine bits are the pitch. The bound is the code for pitch 1.25, which rounds to 136.
  EXPECT_GE(word & 511, std::lround((1.25f - 0.25f) * 136.26666f));
}

// How often a car is heard must never change the race: the sounds' draws
// leave the simulation's generator and table cursor where they were.
TEST_F(CarSoundsTest, GearChangeSoundsLeaveTheSimulationsDrawsAlone) {
  Use(4, 1);
  VehicleSounds& sounds = SlotAt(4).vehicle.sounds;
  const std::uint32_t cursor = randomSource.position;
  // A copy, not a reference: it keeps the state from before the sounds, so its next draw can be
  // compared with that of the live generator.
  RandGenerator untouched = randGenerator;
  for (int k = 0; k < 5; ++k) {
    sounds.PlayUpshift(0.5f, 0.5f);
    sounds.PlayDownshift(0.5f);
    sounds.PlayBackfire();
  }
  EXPECT_EQ(randomSource.position, cursor);
  EXPECT_EQ(randGenerator.Next(), untouched.Next());
}

// The player's car sounds its gear changes and switches through its own
// car's sounds.
TEST_F(CarSoundsTest, ThePlayersCarQueuesItsShiftsAndSwitchesOnItsOwnSounds) {
  Use(5, 0);
  Slot& slot = SlotAt(5);
  HDVehicle car;
  car.owner = &slot.vehicle;
  const VehicleSounds& sounds = slot.vehicle.sounds;
  // Counts how many of three neighbouring slots have a gain queued. Which variant a gear change
  // picks is not fixed, but exactly one should be waiting.
  const auto pendingAmong = [&](std::int32_t first) {
    std::int32_t pending = 0;
    for (std::int32_t s = first; s < first + 3; ++s) pending += sounds.PendingGain(s) > 0.0f ? 1 : 0;
    return pending;
  };
  car.RequestGear(1, 0);
  EXPECT_EQ(pendingAmong(soundslot::kShiftUp), 1);
  EXPECT_EQ(pendingAmong(soundslot::kShiftDown), 0);
  EXPECT_EQ(events.Count(), 1) << "the gear change is recorded for replays";
  car.RequestGear(0, 0);
  EXPECT_EQ(pendingAmong(soundslot::kShiftDown), 1);
  EXPECT_EQ(events.Count(), 2);

  car.engine.limiterFitted = 1;
  car.SetSpeedLimiter(true, false);
  EXPECT_GT(sounds.PendingGain(soundslot::kSpeedLimiterToggle), 0.0f);
  car.PlayStarterSound();
  EXPECT_GT(sounds.PendingGain(soundslot::kEngineStarting), 0.0f);
}

}  // namespace
