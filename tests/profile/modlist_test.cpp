/*
 * Scans the mods folder into the global modList and selects entries from it by index or by file
 * name. Scan fills files, names and order, where the same index in files and names means the same
 * mod. A selection either just moves current or also asks the linked ContentLoadingService to load
 * the mod, depending on its second argument. The list is global, so each test leaves it empty.
 */
#include "profile/content/modlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/content.h"
#include "contentfixture.h"
#include "foundation/base/link.h"

namespace {

class ModListTest : public ContentFixture {
 protected:
  void TearDown() override {
    modList = ModList();
    ContentFixture::TearDown();
  }
};

TEST_F(ModListTest, ScanListsModsBelowTheModsFolderByNameWithTheirDisplayNames) {
  // Mod Name goes before Game Name, which serves only when the first is absent, as in a.SKM. With
  // neither, or with an empty value as in c.skm, the display name becomes Unknown Mod Name.
  Write("SKM/b.skm", "Mod Name = Bravo Series\nGame Name = ignored\n");
  Write("SKM/a.SKM", "Game Name = Alpha Game\n");
  Write("SKM/sub/a.skm", "// nothing but a comment\n");
  Write("SKM/c.skm", "Mod Name =\n");
  Write("SKM/notes.txt", "Mod Name = not a mod\n");
  // Leftovers from earlier use; Scan must clear the filter text.
  modList.current = 2;
  modList.filterText = "old";
  modList.Scan();
  // In the file finder's name order (the file names, folders aside).
  EXPECT_EQ(modList.files, (std::vector<std::string>{"a.SKM", "sub\\a.skm", "b.skm", "c.skm"}));
  EXPECT_EQ(modList.names,
            (std::vector<std::string>{"Alpha Game", "Unknown Mod Name", "Bravo Series", "Unknown Mod Name"}));
  EXPECT_EQ(modList.order, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(modList.Count(), 4);
  EXPECT_STREQ(modList.ItemDescription(0), "");
  EXPECT_STREQ(modList.SortedItemText(2), "Bravo Series");
  EXPECT_EQ(modList.filterText, "");
  EXPECT_TRUE(modList.words.empty());

  // Names are looked up exactly; selection by file ignores case.
  EXPECT_STREQ(modList.NameForFile("sub\\a.skm"), "Unknown Mod Name");
  EXPECT_EQ(modList.NameForFile("B.SKM"), nullptr);
  modList.SelectByFile("B.SKM", false);
  EXPECT_EQ(modList.current, 2);
  modList.SelectByFile("missing.skm", false);
  EXPECT_EQ(modList.current, 2);
  EXPECT_TRUE(Traced("Could not find mod file \"missing.skm\"")) << TraceText();
  // An index out of range is handed back unchanged, but the current choice stays.
  EXPECT_EQ(modList.Select(9, false), 9);
  EXPECT_EQ(modList.current, 2);
}

TEST_F(ModListTest, ChoosingAModLoadsItSavingTheCareer) {
  struct RecordingLoading : ContentLoadingService {
    int LoadMod(const char* mod, const char* season, bool saveCareer) override {
      loads.push_back(std::string(mod) + "|" + season + "|" + (saveCareer ? "save" : "keep"));
      return kLoaded;
    }
    std::vector<std::string> loads;
  } loading;
  LinkRegistration<ContentLoadingService> loadingLink{loading};
  Write("SKM/sub/a.skm", "Mod Name = Alpha\n");
  Write("SKM/b.skm", "Mod Name = Bravo\n");
  modList.Scan();
  // With false no load is asked for, so only the two later selections appear in loads. Their
  // middle part is blank because no season is passed.
  modList.Select(1, false);
  modList.Select(0, true);
  modList.SelectByFile("B.skm", true);
  EXPECT_EQ(loading.loads, (std::vector<std::string>{"sub\\a.skm||save", "b.skm||save"}));
  EXPECT_EQ(modList.current, 1);
}

TEST_F(ModListTest, EmptyOrMissingFolderGivesAnEmptyList) {
  modList.names = {"stale"};
  modList.files = {"stale.skm"};
  modList.Scan();
  EXPECT_EQ(modList.Count(), 0);
  EXPECT_TRUE(modList.files.empty());
  EXPECT_EQ(modList.SortedItemText(0), nullptr);
}

}  // namespace
