// A material's stages set twice or too many, and a material library file
// that is not there: each call fails with its own message and changes
// nothing.
#include <gtest/gtest.h>

#include <string>

#include "enginecontentfixture.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"

namespace {

using MaterialMessagesTest = EngineContentTest;

TEST_F(MaterialMessagesTest, StagesSetTwiceOrTooManyKeepWhatTheMaterialHas) {
  Material paint;
  InitMaterialName(paint, "paint");
  ASSERT_EQ(AllocMaterialStages(paint, 2), 0);
  struct Case {
    std::int32_t stages;
    const char* message;
  };
  const Case cases[] = {
      {1, "Number of textures stages already set for material PAINT"},
      {17, "Number of textures stages already set for material PAINT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stages);
    ClearError();
    EXPECT_EQ(AllocMaterialStages(paint, c.stages), -1);
    EXPECT_EQ(LastErrorText(), c.message);
    EXPECT_EQ(paint.stages.size(), 2u);
  }
  ASSERT_EQ(AllocMaterialStages(paint, 0), 0);
  EXPECT_EQ(AllocMaterialStages(paint, 17), -1);
  EXPECT_EQ(LastErrorText(), "Too many textures stages specified for material PAINT");
  EXPECT_TRUE(paint.stages.empty());
}

TEST_F(MaterialMessagesTest, LibraryFileThatCannotBeFoundIsNamed) {
  MaterialLibrary library;
  EXPECT_EQ(ReadMaterialLibrary(library, "gone.mat", nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Error locating mesh / mat file gone.mat");
  EXPECT_TRUE(library.materials.empty());
}

}  // namespace
