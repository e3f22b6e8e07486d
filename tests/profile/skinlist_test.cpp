/*
 * Tests how the helmet scan orders files, how a name is turned into a path, and how a selection
 * reaches the player file.
 */
#include "profile/content/skinlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentfixture.h"
#include "profile/playerfile/playerfile.h"

namespace {

class SkinListTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    config.HelmetsDir = root.folder() + "Helmets/";
  }
  void TearDown() override {
    // skinList is global and would otherwise keep the scanned names, the default path and a
    // pointer to a PlayerFile that ended with the test body.
    skinList = SkinList();
    ContentFixture::TearDown();
  }
};

TEST_F(SkinListTest, DdsHelmetsComeBeforeTgaOnesEachByName) {
  for (const char* name : {"b.dds", "a.tga", "a.dds", "notes.txt", "deeper/c.dds"}) Write(std::string("Helmets/") + name, "x");
  skinList.Scan();
  // The text file and the helmet in the subfolder are left out, and the same name may appear once
  // per format.
  EXPECT_EQ(skinList.names, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(skinList.paths, (std::vector<std::string>{config.HelmetsDir + "a.dds", config.HelmetsDir + "b.dds",
                                                      config.HelmetsDir + "a.tga"}));
  EXPECT_EQ(skinList.descriptions, (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(skinList.order, (std::vector<std::int32_t>{0, 1, 2}));

  // The first helmet of a name wins; names compare exactly.
  EXPECT_EQ(skinList.PathForName("a"), config.HelmetsDir + "a.dds");
  skinList.defaultPath = "default.dds";
  EXPECT_EQ(skinList.PathForName("A"), "default.dds");

  PlayerFile profile;
  skinList.profile = &profile;
  skinList.Select(1, false);
  EXPECT_EQ(skinList.current, 1);
  EXPECT_STREQ(profile.helmet.value.Text(), "b");
  // Valid indexes are 0 to 2 here; 3 leaves the profile's helmet as it was.
  skinList.Select(3, false);
  EXPECT_STREQ(profile.helmet.value.Text(), "b");

  // A rescan starts afresh.
  skinList.Scan();
  EXPECT_EQ(skinList.names.size(), 3u);
}

}  // namespace
