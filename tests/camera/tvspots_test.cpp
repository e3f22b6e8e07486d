// The TV spots read from a real scene file: the TVCAM views' eyes, and the
// blocks without a usable position skipped with a trace line.
#include <gtest/gtest.h>

#include <string>

#include "camera/tvspots.h"
#include "engine/enginecontentfixture.h"
#include "testtrace.h"

namespace {

class TvSpotsTest : public EngineContentTest {};

TEST_F(TvSpotsTest, TakesTheTvViewsEyesAndSkipsThoseWithoutAPosition) {
  MakeFile("spots.scn",
           "VIEW=MAINVIEW\n{\n  POS=(0.0, 2.0, 0.0)\n}\n"
           "VIEW=TVCAM01\n{\n  POS=(-10.0, -6.0, -20.0)\n}\n"
           "VIEW=TVCAM02\n{\n  FOV=(60.0, 45.0)\n}\n"
           "VIEW=TVCAM03\n{\n  POS=(nan, -6.0, 4.0)\n}\n"
           "VIEW=tvcam04\n{\n  POS=(30.0, -7.5, 0.0)\n}\n"
           "VIEW=OTHER\n{\n  POS=(1.0, 1.0, 1.0)\n}\n");
  Scene* scene = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &scene, "spots.scn", 0), 0);
  TempFolder logs;
  std::vector<Vector3> spots;
  std::string text;
  {
    ScopedTestTrace trace(logs.folder());
    spots = FindTvSpots(*scene);
    for (const std::string& line : trace.Messages()) text += line + "\n";
  }
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].x, 10.0f);
  EXPECT_EQ(spots[0].y, 6.0f);
  EXPECT_EQ(spots[0].z, 20.0f);
  EXPECT_EQ(spots[1].x, -30.0f);
  EXPECT_EQ(spots[1].y, 7.5f);
  EXPECT_NE(text.find("TVCAM02 has no usable position"), std::string::npos) << text;
  EXPECT_NE(text.find("TVCAM03 has no usable position"), std::string::npos) << text;
}

}  // namespace
