// A whole quick race recorded by the real program, its replay file read back
// and played: the cars stand where the race put them, the laps are those of
// the results file, and two playbacks agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "camera/replay/framebucket.h"
#include "camera/replay/vcr.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "quickraceinstallation.h"
#include "raceresults.h"
#include "replayplayback.h"
#include "tempfolder.h"

namespace {

using VSM = VehicleStateMessage;

std::vector<std::string> ReplayFiles(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".Vcr") files.push_back(entry.path().string());
  return files;
}

// The race slot of each driver, by the replay's driver records (the safety
// car's slot after them is recorded too).
std::map<std::string, std::int32_t> SlotsByName(const Vcr& vcr) {
  std::map<std::string, std::int32_t> slots;
  for (std::int32_t s = 0; s < Vcr::kTimingSlots; ++s)
    for (const Vcr::Driver& driver : vcr.Drivers(s)) slots[driver.record.driverName] = s;
  return slots;
}

// Every car's recorded samples, by slot.
std::map<std::int32_t, std::vector<VehicleMessage>> Samples(Vcr& vcr) {
  std::map<std::int32_t, std::vector<VehicleMessage>> samples;
  std::vector<VehicleMessage> events;
  for (std::size_t n = 0; n < vcr.Index().size(); ++n) {
    EXPECT_TRUE(vcr.ReadBlockAt(static_cast<std::int32_t>(n), events));
    for (const VehicleMessage& event : events)
      if (FrameBucket::IsCarSample(event) && event.SlotId() < Vcr::kTimingSlots)
        samples[event.SlotId()].push_back(event);
  }
  return samples;
}

// The pose of every car at every step of a playback, folded into one hash.
std::uint64_t PlaybackHash(const std::string& file, float step) {
  Vcr vcr;
  EXPECT_TRUE(vcr.OpenPlayback(file));
  std::uint64_t hash = 1469598103934665603ull;
  VehicleMessage state;
  for (float t = vcr.start; t <= vcr.end; t += step) {
    vcr.SeekTo(t);
    vcr.ApplyPlaybackTime();
    for (std::int32_t s = 0; s < Vcr::kSlots; ++s) {
      if (!vcr.SlotStateAt(s, t, state)) continue;
      for (std::size_t i = 0; i < VSM::kFullLength; ++i) hash = (hash ^ state.payload[i]) * 1099511628211ull;
    }
  }
  return hash;
}

TEST(RaceReplayTest, AQuickRaceIsRecordedAndItsReplayPlaysTheRaceBack) {
  QuickRaceInstallation installation("KestrelRidge", 5, 2, "Replay Fidelity=\"4\"\n");
  const std::vector<DriverResult> drivers = RunSoundRace(installation, 5);
  const std::vector<std::string> raceCars = LoadedCars(installation.trace);
  ASSERT_EQ(raceCars.size(), 6u) << "five cars and the safety car";
  const std::vector<std::string> files = ReplayFiles(installation.folder.path());
  ASSERT_EQ(files.size(), 1u) << installation.trace;
  EXPECT_NE(files[0].find(" R1 1.Vcr"), std::string::npos) << files[0];

  // The saved replay is compressed: playback reads a plain copy, as the program does.
  const std::string plain = installation.folder / "plain.Vcr";
  {
    FileStream in;
    FileStream out;
    ASSERT_TRUE(in.OpenRead(files[0], 0) && in.SeekDataStart());
    ASSERT_TRUE(out.OpenWrite(plain, FileStream::kBackEndStandard, 0, true, false));
    char piece[1024];
    for (int got = 0; (got = in.Read(piece, sizeof(piece))) > 0;) ASSERT_EQ(out.Write(piece, got), got);
    ASSERT_TRUE(out.Close());
  }
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(plain)) << vcr.Error();
  EXPECT_EQ(vcr.Header().sessionType, 10);
  const std::map<std::string, std::int32_t> slots = SlotsByName(vcr);
  ASSERT_EQ(slots.size(), 5u);

  // The laps of the timing arrays are those of the results file.
  for (const DriverResult& driver : drivers) {
    SCOPED_TRACE(driver.name);
    ASSERT_TRUE(slots.contains(driver.name));
    const std::int32_t slot = slots.at(driver.name);
    ASSERT_FALSE(driver.lapList.empty());
    for (const ResultLap& lap : driver.lapList) {
      if (lap.time <= 0.0) continue;
      const TimingValues values = vcr.GetTimingAt(slot, static_cast<float>(lap.start + lap.time / 2.0));
      EXPECT_NEAR(values.lapTime, lap.time, 2e-3);
      EXPECT_NEAR(values.lapElapsed, lap.time / 2.0, 2e-3);
    }
  }

  // At every kept sample the played pose is the sample itself.
  const auto samples = Samples(vcr);
  ASSERT_EQ(samples.size(), 5u);
  VehicleMessage played;
  for (const auto& [slot, list] : samples) {
    SCOPED_TRACE(slot);
    ASSERT_GT(list.size(), 100u);
    for (std::size_t n = 0; n < list.size(); n += list.size() / 40) {
      const VehicleMessage& sample = list[n];
      vcr.SeekTo(sample.time);
      vcr.GatherSamples(sample.time);
      ASSERT_TRUE(vcr.SlotStateAt(slot, sample.time, played));
      EXPECT_EQ(VSM::GetPosition(played).x, VSM::GetPosition(sample).x);
      EXPECT_EQ(VSM::GetPosition(played).z, VSM::GetPosition(sample).z);
      EXPECT_EQ(VSM::GetOrientation(played).y, VSM::GetOrientation(sample).y);
    }
  }

  // Where each car crossed the line at the end of its first lap, the replay
  // puts all of them at one place of the circuit.
  std::vector<Vector3> crossings;
  for (const DriverResult& driver : drivers) {
    const ResultLap& first = driver.lapList.front();
    const float t = static_cast<float>(first.start + first.time);
    const std::int32_t slot = slots.at(driver.name);
    vcr.SeekTo(t);
    vcr.GatherSamples(t);
    ASSERT_TRUE(vcr.SlotStateAt(slot, t, played));
    crossings.push_back(VSM::GetPosition(played));
  }
  for (const Vector3& a : crossings) {
    for (const Vector3& b : crossings) {
      const float dx = a.x - b.x;
      const float dz = a.z - b.z;
      EXPECT_LT(std::sqrt(dx * dx + dz * dz), 20.0f);
    }
  }

  EXPECT_EQ(PlaybackHash(plain, 0.25f), PlaybackHash(plain, 0.25f));

  // The program itself plays the saved replay to its end, headless, as its
  // automatic start in replay mode chooses it; playing records nothing and
  // leaves the replay as it was. Another seed would give the profile's quick
  // race another field: the replay's own cars are loaded, each in its slot.
  std::filesystem::remove(plain);
  const std::string saved = ReadWholeFile(files[0]);
  WriteWholeFile(installation.folder / "Config.ini", "[AUTOLAUNCH]\nMode=Replay\nLaunchTime=0\nVCRCYCLE=1\n");
  ASSERT_EQ(installation.Run("frametime 0.5\nreplay\nquit\n", {"trace=2", "seed=7"}), 0)
      << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find("the replay played to its end"), std::string::npos) << installation.trace;
  EXPECT_NE(installation.trace.find("Replay: 5 recorded cars"), std::string::npos) << installation.trace;
  EXPECT_EQ(LoadedCars(installation.trace), raceCars);
  EXPECT_EQ(installation.trace.find("cannot be played"), std::string::npos) << installation.trace;
  EXPECT_EQ(ReplayFiles(installation.folder.path()), files);
  EXPECT_EQ(ReadWholeFile(files[0]), saved);
  EXPECT_EQ(installation.ResultsFiles().size(), 1u);

  // Without a replay to play the program says so and fails.
  std::filesystem::remove(files[0]);
  EXPECT_EQ(installation.Run("frametime 0.5\nreplay\nquit\n"), 1);
  EXPECT_NE(installation.errors.find("chose no replay"), std::string::npos) << installation.errors;
}

}  // namespace
