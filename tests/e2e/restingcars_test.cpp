// Computer cars of the real program stand on the real circuit: on the grid
// of a quick race on Kestrel Ridge with a standing start, each sample car
// holds the brake and, 10 s into the session, its wheels carry its weight.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

class RestingCarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    // A standing start: the cars wait on the grid for the lights (the
    // defaults' rolling start sends them round a formation lap at once).
    std::filesystem::create_directories(folder / "UserData/Racer");
    WriteWholeFile(folder / "UserData/Racer/Racer.PLR", "[ Game Options ]\nQUICK Formation Lap=\"0\"\n");
  }
  TempFolder folder;
  TempFolder locks;
};

TEST_F(RestingCarsTest, SampleCarsOnTheGridRestOnTheirWheels) {
  // 100 frames of 1/8 s: 12.5 s of session, all of it before the start.
  ProgramRun run(folder.path(), locks.path(), "frametime 0.125\nquickrace\nrun 100\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();
  ASSERT_NE(trace.find("Quick race on KestrelRidge"), std::string::npos) << trace;
  for (const char* car : {"(A9GT.VEH)", "(K17GT.VEH)", "(VENTOPACE.VEH)"})
    EXPECT_NE(trace.find(car), std::string::npos) << car << " takes part";
  ASSERT_EQ(trace.find("no wheel bodies"), std::string::npos);
  const std::size_t green = trace.find("Session phase 5 at ");
  if (green != std::string::npos) {
    ASSERT_GT(std::stod(trace.substr(green + 19)), 10.0) << "the cars are weighed before the start";
  }

  std::istringstream lines(trace);
  std::set<int> rested;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("Vehicle ");
    if (at == std::string::npos || line.find("wheel loads") == std::string::npos) continue;
    int slot = -1;
    float load = 0.0f;
    float weight = 0.0f;
    float time = 0.0f;
    float speed = 0.0f;
    ASSERT_EQ(std::sscanf(line.c_str() + at, "Vehicle %d: wheel loads %f N of weight %f N at %f s, speed %f m/s", &slot,
                          &load, &weight, &time, &speed),
              5)
        << line;
    EXPECT_FLOAT_EQ(time, 10.0f) << line;
    EXPECT_GT(weight, 10000.0f) << line;
    EXPECT_NEAR(load, weight, 0.02f * weight) << line;
    EXPECT_LT(speed, 0.01f) << line;
    rested.insert(slot);
  }
  EXPECT_GE(rested.size(), 3u) << trace;
  EXPECT_EQ(rested.count(104), 1u) << "the pace car too";
}

}  // namespace
