#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomicfile.h"
#include "tempfolder.h"

namespace {

// Only the temporary files of the kinds named are removed, and links at
// their names (never what they point to); folders, other files and the saved
// files themselves stay.
TEST(StaleTemporaryFilesTest, RemovesOnlyTheSavesOwnTemporaryFiles) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case files[] = {
      {"race.xml.tmp", true},    {"Player.PLR.TMP", true},  {"Config.ini.tmp", true},
      {"race.xml", false},       {"notes.tmp", false},      {"photo.png.tmp", false},
      {"race.xml.tmp.bak", false}, {".tmp", false},         {"MyConfig.ini.tmp", false},
  };
  TempFolder folder;
  TempFolder outside;
  for (const Case& c : files) WriteWholeFile(folder / c.name, "data");
  WriteWholeFile(outside / "kept.xml", "outside");
  std::filesystem::create_symlink(outside / "kept.xml", folder / "linked.xml.tmp");
  std::filesystem::create_directory(folder / "sub.xml.tmp");
  WriteWholeFile(folder / "sub.xml.tmp/inner.xml.tmp", "data");

  const std::string_view endings[] = {".xml", ".plr", "Config.ini"};
  EXPECT_EQ(platform::RemoveStaleTemporaryFiles(folder.folder(), endings).size(), 4u);
  for (const Case& c : files) EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "linked.xml.tmp"));
  EXPECT_EQ(ReadWholeFile(outside / "kept.xml"), "outside");
  EXPECT_TRUE(std::filesystem::exists(folder / "sub.xml.tmp/inner.xml.tmp"));
  EXPECT_TRUE(platform::RemoveStaleTemporaryFiles(folder / "missing/", endings).empty());

  // Another suffix: the leftovers of copies under their own temporary names.
  WriteWholeFile(folder / "race.xml.copying~", "half a copy");
  EXPECT_EQ(platform::RemoveStaleTemporaryFiles(folder.folder(), endings, ".copying~").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "race.xml.copying~"));
}

}  // namespace
