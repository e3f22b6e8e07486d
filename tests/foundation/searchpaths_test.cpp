// The engine's folders and search-path lists on a real folder tree.
#include <gtest/gtest.h>

#include "enginestatefixture.h"
#include "foundation/engine/enginefolders.h"
#include "foundation/engine/enginetext.h"
#include "foundation/files/searchpaths.h"

namespace {

class SearchPathsTest : public EngineStateTest {
 protected:
  // First and Next share a position kept inside the list, so a second walk of the same list must
  // not start during this loop.
  static std::vector<std::string> Paths(bool second) {
    std::vector<std::string> paths;
    ItemList<SearchPathEntry>& list = SearchPathList(second);
    for (SearchPathEntry* entry = list.First(); entry != nullptr; entry = list.Next()) paths.push_back(entry->path);
    return paths;
  }
  // The temporary folder as the engine stores it.
  std::string Upper(const std::string& relative = "") const {
    return UpperCaseAscii(relative.empty() ? temp_.path() : temp_ / relative);
  }
};

// A path is normalised before it is stored: "Maps\" becomes "MAPS". Removal ignores case too, so
// "maps" finds that entry.
TEST_F(SearchPathsTest, RelativeFolderIsStoredUpperCaseWithoutTrailingBackslash) {
  MakeFolder("Maps");
  EXPECT_EQ(AddSearchPath("Maps\\", false), 0);
  EXPECT_EQ(Paths(false), std::vector<std::string>{"MAPS"});
  EXPECT_TRUE(Paths(true).empty());

  EXPECT_EQ(RemoveSearchPath("maps", false), 0);
  EXPECT_TRUE(Paths(false).empty());
}

TEST_F(SearchPathsTest, AddingTwiceIsANote) {
  MakeFolder("Maps");
  ASSERT_EQ(AddSearchPath("maps", true), 0);
  // The duplicate is recognised after normalising, although the spelling differs from the first
  // call. The code is -3 rather than the -1 of a refusal, and the message quotes the path as the
  // caller wrote it.
  EXPECT_EQ(AddSearchPath("MAPS\\", true), -3);
  EXPECT_EQ(LastErrorCode(), -3);
  EXPECT_EQ(LastErrorText(), "Search path MAPS\\ already exists");
  EXPECT_EQ(Paths(true), std::vector<std::string>{"MAPS"});
  EXPECT_EQ(SearchPathList(true).First()->flags, SearchPathEntry::kSecondList);
  // The other list is separate.
  EXPECT_EQ(AddSearchPath("maps", false), 0);
  EXPECT_EQ(SearchPathList(false).First()->flags, 0u);
}

TEST_F(SearchPathsTest, BaseFolder) {
  MakeFolder("Data/Tracks");
  // The folder was made as "Data" and is named "data" here; the call must accept it and store the
  // full path in upper case.
  ASSERT_EQ(SetDataDirectory((temp_ / "data").c_str()), 0);
  EXPECT_EQ(engineFolders.searchBaseFolder, Upper("data"));

  // Only under the base folder: stored in its based form.
  EXPECT_EQ(AddSearchPath("tracks", false), 0);
  // "." is the base folder itself.
  EXPECT_EQ(AddSearchPath(".", false), 0);
  // The dot is kept as a last component and not folded away, so the base folder's own entry ends
  // in "\.".
  EXPECT_EQ(Paths(false), (std::vector<std::string>{Upper("data") + "\\TRACKS", Upper("data") + "\\."}));

  // A path that would leave the base folder has no based form.
  MakeFolder("Outside");
  // Outside stands beside Data and does exist on the disk, yet the refusal reads like that of a
  // missing folder.
  EXPECT_EQ(AddSearchPath("..\\outside", false), -1);
  EXPECT_EQ(LastErrorText(), "Search path ..\\outside does not exist");
}

TEST_F(SearchPathsTest, Refusals) {
  MakeFile("notes.txt", "x");
  struct Case {
    const char* path;
    const char* message;
  };
  // The message inserts the path as given, so the empty one leaves two spaces in a row.
  const Case cases[] = {
      {"", "Invalid search path  specified"},
      {"missing", "Search path missing does not exist"},
      {"notes.txt", "Search path notes.txt is not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AddSearchPath(c.path, false), -1);
    EXPECT_EQ(LastErrorCode(), -1);
    EXPECT_EQ(LastErrorText(), c.message);
  }
  EXPECT_EQ(AddSearchPath(nullptr, false), -1);
  EXPECT_TRUE(Paths(false).empty());

  EXPECT_EQ(RemoveSearchPath("maps", false), -1);
  EXPECT_EQ(LastErrorText(), "Search path maps not found");
  EXPECT_EQ(RemoveSearchPath("", false), -1);
  EXPECT_EQ(LastErrorText(), "Invalid search path  specified");
}

TEST_F(SearchPathsTest, FolderChecks) {
  MakeFolder("shots");
  MakeFile("file.bin", "x");
  ASSERT_EQ(SetScreenshotDirectory("shots"), 0);
  EXPECT_EQ(engineFolders.screenshotFolder, "SHOTS");

  EXPECT_EQ(SetScreenshotDirectory("file.bin"), -1);
  EXPECT_EQ(LastErrorText(), "Path file.bin is not a directory");
  EXPECT_EQ(SetDataDirectory("nowhere"), -1);
  EXPECT_EQ(LastErrorText(), "Path nowhere does not exist");
  EXPECT_EQ(engineFolders.screenshotFolder, "SHOTS");  // the previous folder stays

  // An empty name is a valid request here and clears the folder, whereas AddSearchPath refuses it.
  EXPECT_EQ(SetScreenshotDirectory(""), 0);
  EXPECT_EQ(engineFolders.screenshotFolder, "");
}

// Both folders hold a.txt with different contents, so the text read tells which folder answered.
// The second list is filled first, which shows that the first list takes precedence by its role
// and not by the order of adding.
TEST_F(SearchPathsTest, OpenOnSearchPathsOrder) {
  MakeFolder("one");
  MakeFolder("two");
  MakeFile("one/a.txt", "first");
  MakeFile("two/a.txt", "second");
  MakeFile("two/b.txt", "only second");
  ASSERT_EQ(AddSearchPath("two", true), 0);
  ASSERT_EQ(AddSearchPath("one", false), 0);

  auto contents = [](const char* name) {
    EngineFileHandle file = OpenOnSearchPaths(name);
    if (!file) return std::string("(none)");
    char buffer[64] = {};
    // The read finishes before the string is built, so it holds exactly the bytes read. The handle
    // closes the file when the call ends.
    return std::string(buffer, std::fread(buffer, 1, sizeof buffer, file.get()));
  };
  EXPECT_EQ(contents("A.TXT"), "first");
  EXPECT_EQ(contents("b.txt"), "only second");
  // Seen from either search folder this path leads to a real file, so only the check on climbing
  // out can refuse it.
  EXPECT_EQ(contents("..\\one\\a.txt"), "(none)");  // never outside a search folder
  EXPECT_EQ(contents("one"), "(none)");             // a folder is no file
  SetGlobalLookup(false);
  // With the global lookup off the first list is passed over, and the copy in "two" answers.
  EXPECT_EQ(contents("a.txt"), "second");
}

}  // namespace
