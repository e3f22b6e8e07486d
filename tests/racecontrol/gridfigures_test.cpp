// The figures on the grid: which cars get one at each detail, their signs,
// their motion near the camera, and when they go.
#include "racecontrol/gridfigures/gridfigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../support/hatmeshes.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"
#include "pitareafixture.h"
#include "profile/content/nationalitylist.h"

namespace {

constexpr std::int32_t kRace = 10;

class GridFigureBuild : public PitAreaFixture {
 protected:
  // The figure instance of car index i, when loaded.
  FakeSceneEngine::Object* Figure(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "GridModel%02d", i);
    return scene.Find(name);
  }
  // Destroyed objects stay in the scene's list with a flag set, so the count skips them. rfind
  // from position 0 can match only at the start of a name, so a prefix does not match in the
  // middle of one.
  int Live(const std::string& prefix) {
    return static_cast<int>(std::count_if(scene.objects.begin(), scene.objects.end(), [&](const auto& object) {
      return object->name.rfind(prefix, 0) == 0 && !object->destroyed;
    }));
  }
};

// Each car keeps its record in the figures list at both details. A car without a figure is told by
// the null instance in its record, so the list size stays 12 while the number of loaded figures
// changes.
TEST_F(GridFigureBuild, TheLowestDetailThinsTheFigures) {
  struct Case {
    std::int32_t detail;
    std::vector<int> loaded;  // car indexes (grid position - 1)
  };
  // At detail 0 the indexes divisible by three stay (0, 3, 6 and 9), and index 5 joins them, the
  // one car whose controlKind the test sets to 0. At detail 1 all twelve load.
  for (const Case& c : {Case{0, {0, 3, 5, 6, 9}}, Case{1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}) {
    SCOPED_TRACE(c.detail);
    FigureContent();
    Field(12, kRace);
    dynMan.GetSlot(5)->entry.controlKind = 0;
    settings.pitcrewDetail.value = c.detail;
    GridFigures figures;
    figures.Build();
    ASSERT_EQ(figures.figures.size(), 12u);
    std::vector<int> loaded;
    for (int i = 0; i < 12; ++i)
      if (figures.figures[static_cast<std::size_t>(i)]->figure.instance != nullptr) loaded.push_back(i);
    EXPECT_EQ(loaded, c.loaded);
    // Signs follow the loaded figures, not the records: 5 signs for 12 cars at detail 0.
    EXPECT_EQ(Live("GridSign"), static_cast<int>(c.loaded.size()));
    figures.Destroy();
    EXPECT_EQ(Live("GridSign"), 0);
  }
}

// The number text becomes part of a file name. Text with a folder or drive part is refused with a
// trace and the material shows WCNUMBER.BMP, while the flag of the same car is still set.
TEST_F(GridFigureBuild, TheSignShowsTheNumberAndFlagUnlessTheTextLeavesItsFolder) {
  struct Case {
    const char* number;
    const char* nationality;
    const char* numberTexture;
    const char* flagTexture;
    bool traced;
  };
  for (const Case& c : {Case{"7", "American", "7.BMP", "AMERICAN.BMP", false},
                        Case{"..\\..\\7", "American", "WCNUMBER.BMP", "AMERICAN.BMP", true},
                        Case{"C:7", "American", "WCNUMBER.BMP", "AMERICAN.BMP", true}}) {
    SCOPED_TRACE(c.number);
    FigureContent();
    Field(1, kRace, true);
    Slot& car = *dynMan.GetSlot(0);
    car.carNumberText = c.number;
    car.drivers[0].nationality = static_cast<std::uint8_t>(NationalityIndex(c.nationality));
    GridFigures figures;
    figures.Build();
    EXPECT_EQ(scene.materials["WCNUMBER"].stages[0], c.numberTexture);
    EXPECT_EQ(scene.materials["WCFLAG"].stages[0], c.flagTexture);
    const auto lines = trace.Messages();
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("no plain file name") != std::string::npos; }),
              c.traced);
  }
}

// The whole name, extension included, is cut to 31 characters. 26 letters plus ".BMP" make 30 and
// fit; 40 letters fill all 31 places and leave no room for the extension. Either kind of slash
// gives no name at all.
TEST(GridFigureTextures, FlagNamesAreCutAndUpperCased) {
  EXPECT_EQ(FlagTexture("American"), "AMERICAN.BMP");
  EXPECT_EQ(FlagTexture(std::string(26, 'a').c_str()), std::string(26, 'A') + ".BMP");
  EXPECT_EQ(FlagTexture(std::string(40, 'b').c_str()), std::string(31, 'B'));
  EXPECT_EQ(FlagTexture("..\\x"), std::nullopt);
  EXPECT_EQ(NumberTexture("12/3"), std::nullopt);
}

// A figure 40 units from the camera stands still and one at 20 moves, so the limit lies between
// the two.
TEST_F(GridFigureBuild, OnlyFiguresNearTheCameraMoveAndTheirMotionWraps) {
  FigureContent();
  Field(1, kRace, true);
  GridFigures figures;
  figures.Build();
  GridFigure& record = *figures.figures[0];
  ASSERT_NE(record.figure.instance, nullptr);
  ASSERT_GT(record.loopLength, 0.0f);
  const Vector3 at = record.figure.position;
  // back() on an empty vector is undefined, so the test stops here if the build made no animation.
  ASSERT_FALSE(scene.animations.empty());
  const std::size_t setsBefore = scene.animations.back()->times.size();

  camera.position[0] = at.x + 40.0f;
  camera.position[1] = at.y;
  camera.position[2] = at.z;
  const float kept = record.animationTime;
  figures.Animate(0.5f);
  // Exact equality is right here: a far figure's time is not touched, and the scene gets no new
  // time either.
  EXPECT_EQ(record.animationTime, kept);
  EXPECT_EQ(scene.animations.back()->times.size(), setsBefore);

  camera.position[0] = at.x + 20.0f;
  // Starting 0.1 before the end, a step of 0.5 overshoots the loop by 0.4, which is the time that
  // must remain after the wrap.
  record.animationTime = record.loopLength - 0.1f;
  figures.Animate(0.5f);
  EXPECT_NEAR(record.animationTime, 0.4f, 1e-4f);
  ASSERT_GT(scene.animations.back()->times.size(), setsBefore);
  // The scene receives the fraction of the loop scaled by 4, not the record's own time. With a
  // loop length of 8, for instance, 0.4 would arrive as 0.2.
  EXPECT_NEAR(scene.animations.back()->times.back(), 0.4f / record.loopLength * 4.0f, 1e-4f);
}

TEST_F(GridFigureBuild, TheFormationLapRemovesFiguresAndSigns) {
  FigureContent();
  Field(3, kRace, true);
  game.sessionPhase = Steward::kGridWalkthrough;
  steward.CreateGridFigures();
  ASSERT_NE(steward.gridFigures, nullptr);
  EXPECT_EQ(Live("GridSign"), 3);
  // An update during the walkthrough must leave the figures alone; only the change of phase below
  // makes the same call drop them.
  steward.UpdateGridFigures(0.1f);
  EXPECT_NE(steward.gridFigures, nullptr);
  game.sessionPhase = Steward::kFormationLap;
  steward.UpdateGridFigures(0.1f);
  EXPECT_EQ(steward.gridFigures, nullptr);
  EXPECT_EQ(Live("GridSign"), 0);
  EXPECT_EQ(Live("GridModel"), 0);
}

TEST_F(GridFigureBuild, WithoutTheSharedFigureArchiveThereAreNoFigures) {
  // This archive holds the flag texture alone and FigureContent is not called, so loading CDB.MAS
  // fails. The records are still made, one for each car, but no object enters the scene.
  Archive(folder / "Shared/CMAPS.MAS", {{"WCFLAG.BMP", "x"}});
  Field(2, kRace, true);
  GridFigures figures;
  figures.Build();
  EXPECT_EQ(figures.figures.size(), 2u);
  EXPECT_EQ(scene.objects.size(), 0u);
  const auto lines = trace.Messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Could not load CDB.MAS"), lines.end());
}

TEST_F(GridFigureBuild, FiguresAndSignsStandOnTheGround) {
  InitSplitDirections();
  HatGround ground;
  // The ground is flat at height 3, so the expected heights do not depend on where the grid spot
  // lies within the patch.
  AddPatch(ground, RectangleMap(-50.0, -50.0, 50.0, 50.0), 10, 10, [](double, double) { return 3.0; });
  HeightTree tree;
  tree.ComputeBounds(ground);
  ASSERT_TRUE(tree.Build(ground));
  tree.BuildGrid();
  LinkRegistration<HeightTree> treeLink(tree);
  FigureContent();
  Field(1, kRace, true);
  GridFigures figures;
  figures.Build();
  const FakeSceneEngine::Object* figure = scene.Find("GridModel00");
  const FakeSceneEngine::Object* sign = scene.Find("GridSign00");
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(sign, nullptr);
  // The figure's lowest point on the ground, then lowered as its mesh wants.
  EXPECT_NEAR(figure->position.y, 3.0f - scene.boxMin.y - 1.02f, 1e-4f);
  // The sign stands 0.2 above the ground and, unlike the figure, takes no correction from the
  // mesh's box.
  EXPECT_NEAR(sign->position.y, 3.2f, 1e-4f);
  EXPECT_TRUE(sign->inScene);
  EXPECT_EQ(sign->angles.y, figure->angles.y);
}

}  // namespace
