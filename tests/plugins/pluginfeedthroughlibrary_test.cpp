// The vehicles' feed calling a plugin the manager loaded from its folder:
// it hands over the very bytes an in-process plugin receives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/pluginmanager.h"
#include "tempfolder.h"
#include "vehicle/dynmanfixture.h"

namespace fs = std::filesystem;

namespace {

// Appends the raw memory of the records, sizeof(Record) x count bytes, so that the later
// comparison covers whole records and not chosen fields.
template <typename Record>
void Append(std::vector<unsigned char>& bytes, const Record* record, std::size_t count = 1) {
  const auto* start = reinterpret_cast<const unsigned char*>(record);
  bytes.insert(bytes.end(), start, start + sizeof(Record) * count);
}

class PluginFeedThroughLibraryTest : public DynManFixture {};

TEST_F(PluginFeedThroughLibraryTest, TenSecondsGiveTheLoadedPluginTheInProcessBytes) {
  TempFolder root;
  fs::create_directories(root / "Plugins");
  fs::copy_file(std::string(VELORA_TEST_PLUGINS) + "recording.so", root / "Plugins/recording.so");
  PluginManager manager;
  // Both folder arguments end in a separator, as the manager's callers in these tests pass them.
  manager.Load(root / "Plugins" + "\\", root / "Replay" + "\\");
  ASSERT_EQ(manager.PluginCount(), 1);
  net.plugins.push_back(manager.Plugin(0));

  // Slots 0 to 5 are in use, six vehicles, and each gets a name of its own, so records of
  // different vehicles can't pass for one another.
  for (std::int32_t id = 1; id <= 5; ++id) Use(id, 1);
  Use(0, 0);
  for (std::int32_t id = 0; id <= 5; ++id) SlotAt(id).vehicleName = "Car " + std::to_string(id);
  dynMan.Restart();
  for (int frame = 1; frame <= 600; ++frame) {
    clock.clock = frame / 60.0;
    dynMan.Update();
  }

  const TestPlugin& reference = net.counter;
  // 600 frames of 1/60 s make ten seconds, which gives 90 telemetry records and 2 scoring updates
  // a second. Fixed counts also keep the byte comparison below from passing on two empty
  // recordings.
  ASSERT_EQ(reference.extendedTelemetry.size(), 900u);
  ASSERT_EQ(reference.extendedScoring.size(), 20u);
  std::vector<unsigned char> expected[2];
  Append(expected[0], reference.extendedTelemetry.data(), reference.extendedTelemetry.size());
  for (const TestPlugin::ScoringExtended& scoring : reference.extendedScoring) {
    Append(expected[1], &scoring.header);
    // The size plus one takes in the terminating null, which belongs to the expected stream
    // between the header and the vehicles.
    Append(expected[1], scoring.events.c_str(), scoring.events.size() + 1);
    Append(expected[1], scoring.vehicles.data(), scoring.vehicles.size());
  }

  // The same library again: the loader hands back the one already loaded.
  platform::SharedLibrary again;
  ASSERT_TRUE(again.Open(manager.keptDlls.at(0)->ModulePath()));
  using Records = const unsigned char* (*)(int, std::size_t*);
  const auto records = again.FunctionNamed<Records>("TestPluginRecords");
  ASSERT_NE(records, nullptr);
  // Kind 0 is the telemetry stream and kind 1 the scoring stream, in the order of the expected
  // array.
  for (int kind = 0; kind < 2; ++kind) {
    std::size_t size = 0;
    const unsigned char* bytes = records(kind, &size);
    // The sizes must agree before memcmp runs, since it reads that many bytes from both buffers.
    ASSERT_EQ(size, expected[kind].size()) << "kind " << kind;
    EXPECT_EQ(std::memcmp(bytes, expected[kind].data(), size), 0) << "kind " << kind;
  }
  net.plugins.pop_back();  // the library closes with the manager
}

}  // namespace
