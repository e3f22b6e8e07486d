// Damaged track files as a mod may bring them: each stops the session load at
// once with its own message on standard error and a non-zero exit, or (a
// height cache that cannot be used) is put right and the race runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/files/filestream.h"
#include "quickraceinstallation.h"
#include "raceresults.h"
#include "streampayload.h"
#include "world/heightcache/hatfilelayout.h"

namespace {

constexpr const char* kTrack = "KestrelRidge";
constexpr const char* kTrackFolder = "GameData/Locations/KestrelRidge/";
// Loads the session, runs one frame and quits: what a first start needs to
// leave the track's height cache behind.
constexpr const char* kLoadOnlyScript = "frametime 0.5\nquickrace\nrun 1\nquit\n";

// Where the vertex count (the head's last number) and the first vertex lie
// in the cache after the engine header (see hatfilelayout.h).
constexpr std::size_t kVertexCountOffset = hatfile::kHeadSize - 4;
constexpr std::size_t kFirstVertexOffset = hatfile::kHeadSize;
constexpr std::size_t kVertexSize = hatfile::kVertexSize;
// A vertex's height follows its x.
constexpr std::size_t kVertexHeightOffset = 4;

// Every vertex height of the cache set to `height`; written back as the
// program writes it (gzip at level 9, with the engine header).
void SetEveryCacheHeight(const std::string& path, double height) {
  std::string bytes = ReadStreamPayload(path);
  ASSERT_GT(bytes.size(), kFirstVertexOffset);
  std::int32_t vertices = 0;
  std::memcpy(&vertices, bytes.data() + kVertexCountOffset, sizeof(vertices));
  ASSERT_GT(vertices, 0);
  ASSERT_LE(kFirstVertexOffset + static_cast<std::size_t>(vertices) * kVertexSize, bytes.size());
  for (std::size_t v = 0; v < static_cast<std::size_t>(vertices); ++v)
    std::memcpy(bytes.data() + kFirstVertexOffset + v * kVertexSize + kVertexHeightOffset, &height, sizeof(height));
  FileStream file;
  ASSERT_TRUE(file.OpenWrite(path, FileStream::kBackEndGzipLevel9, 0, true, false));
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(file.Close());
  // Newer than the scene and the terrain data copied in the same second
  // (file times count in whole seconds), so that the program reads it.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::minutes(1));
}

// The first line of the file that begins with `key`, replaced by `line`.
void ReplaceFirstLine(const std::string& path, const std::string& key, const std::string& line) {
  std::string text = ReadWholeFile(path);
  const std::size_t at = text.find("\n" + key);
  ASSERT_NE(at, std::string::npos) << path;
  const std::size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, line);
  WriteWholeFile(path, text);
}

// The track's own terrain data file: the one beside the scene when the
// track has one, else the tracks folder's shared file.
std::filesystem::path TerrainDataFile(const QuickRaceInstallation& installation) {
  const std::filesystem::path own = installation.folder / (std::string(kTrackFolder) + kTrack + ".tdf");
  return std::filesystem::exists(own) ? own : std::filesystem::path(installation.folder / "GameData/Locations/terrain.tdf");
}

// A first start of the track that leaves its height cache for the rows
// that damage it.
void EnsureHeightCache() {
  const std::string cache = std::string(kTrack) + ".hat";
  if (HeightCaches().count(cache) != 0) return;
  QuickRaceInstallation first(kTrack, 1, 1);
  ASSERT_EQ(first.Run(kLoadOnlyScript), 0) << first.errors;
  ASSERT_EQ(HeightCaches().count(cache), 1u);
}

TEST(DamagedTrackTest, EachDamageEndsAtOnceWithItsCauseOrIsPutRight) {
  EnsureHeightCache();
  struct Case {
    const char* name;
    std::function<void(QuickRaceInstallation&)> damage;
    int status;
    const char* shown;   // on standard error; null: nothing
    const char* traced;  // in the trace
  };
  const Case cases[] = {
      {"one waypoint's lateral axis of -2^31",
       [](QuickRaceInstallation& i) {
         ReplaceFirstLine(i.folder / (std::string(kTrackFolder) + kTrack + ".aiw"), "wp_perp=",
                          "wp_perp=(-2147483648,0.0000,-1.0000)");
       },
       1, "wp_perp=(-2147483648,0.0000,-1.0000) is not a usable value: the race cannot run on this track",
       "Waypoint file "},
      {"an empty scene file",
       [](QuickRaceInstallation& i) { WriteWholeFile(i.folder / (std::string(kTrackFolder) + kTrack + ".scn"), ""); },
       1, "Cannot seem to find any HAT polys in", " 1) There is no meshes with HATTarget=true"},
      {"an empty terrain data file", [](QuickRaceInstallation& i) { WriteWholeFile(TerrainDataFile(i), ""); }, 1,
       "has no surface materials ([FEEDBACK] blocks): the track has no ground to race on", "has no surface materials"},
      {"a terrain data file cut after its first material's name",
       [](QuickRaceInstallation& i) {
         const std::filesystem::path path = TerrainDataFile(i);
         std::string text = ReadWholeFile(path);
         const std::size_t name = text.find("MATERIALS=");
         ASSERT_NE(name, std::string::npos);
         text.resize(text.find('\n', name) + 1);
         WriteWholeFile(path, text);
       },
       1, "Cannot seem to find any HAT polys in", "Read 1 terrain materials"},
      {"a pit lane whose surface name has a typo",
       [](QuickRaceInstallation& i) {
         ReplaceFirstLine(TerrainDataFile(i).string(), "MATERIALS=\"ROAD_PITLANE\"", "MATERIALS=\"ROAD_PITLAEN\"");
       },
       1, "AI waypoints (the first is waypoint", "The track has no ground under"},
      {"height cache heights of 1e300",
       [](QuickRaceInstallation& i) { SetEveryCacheHeight(i.CachePath(kTrack), 1e300); }, 0, nullptr,
       "lies beyond any track; the ground is built again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuickRaceInstallation installation(kTrack, 1, 1);
    c.damage(installation);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(installation.Run(), c.status) << installation.errors;
    EXPECT_EQ(installation.errors.find("Sanitizer"), std::string::npos) << installation.errors;
    if (c.shown != nullptr) {
      EXPECT_NE(installation.errors.find(c.shown), std::string::npos) << installation.errors;
      EXPECT_EQ(installation.trace.find("Entered Game::Run()"), std::string::npos);
      EXPECT_TRUE(installation.ResultsFiles().empty());
    } else {
      EXPECT_EQ(installation.errors, "");
      ASSERT_EQ(installation.ResultsFiles().size(), 1u);
      const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(installation.ResultsFiles()[0]));
      EXPECT_FALSE(drivers.empty());
      for (const DriverResult& driver : drivers) EXPECT_EQ(driver.finishStatus, "Finished Normally") << driver.name;
    }
    EXPECT_NE(installation.trace.find(c.traced), std::string::npos) << installation.trace.substr(0, 4000);
  }
}

}  // namespace
