// The real program builds a track's height tree when a session loads, keeps
// it in the log folder's "HAT" folder, and reads it back at the next start
// instead of preparing the ground again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

class HeightCacheRunTest : public ::testing::Test {
 protected:
  // An installation whose player drives Kestrel Ridge.
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy(ContentFolder(), folder.path(), fs::copy_options::recursive);
    // The circuits' terrain data, where the content has none yet.
    if (!fs::exists(folder / "GameData/Locations/terrain.tdf")) {
      WriteWholeFile(folder / "GameData/Locations/terrain.tdf", "[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=1.0\n");
    }
    // Scene and terrain data older than anything a start writes.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder / "GameData/Locations/terrain.tdf", old);
    fs::last_write_time(folder / "GameData/Locations/KestrelRidge/KestrelRidge.scn", old);
    fs::create_directories(folder / "UserData/Rhea");
    WriteWholeFile(folder / "UserData/Rhea/Rhea.PLR",
                   "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\n"
                   "Scene File=\"GameData\\Locations\\KestrelRidge\\KestrelRidge.scn\"\n");
  }
  int Run() {
    ProgramRun run(folder.path(), locks.path(), "start\nrun 2\nquit\n", {"trace=2"});
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    return status;
  }
  bool Traced(const std::string& text) const { return trace.find(text) != std::string::npos; }

  TempFolder folder;
  TempFolder locks;
  std::string trace;
  std::string errors;
};

TEST_F(HeightCacheRunTest, KestrelRidgeIsBuiltOnceAndReadFromItsCacheAfterwards) {
  const std::string cache = folder / "UserData/Log/HAT/KestrelRidge.hat";
  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_TRUE(Traced("Height tree built: ")) << trace;
  ASSERT_TRUE(std::filesystem::exists(cache)) << trace;
  const auto written = std::filesystem::last_write_time(cache);

  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_TRUE(Traced("Height tree read from ")) << trace;
  EXPECT_FALSE(Traced("Height tree built: ")) << trace;
  EXPECT_EQ(std::filesystem::last_write_time(cache), written);
}

}  // namespace
