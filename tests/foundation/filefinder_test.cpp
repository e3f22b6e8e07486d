/*
 * Searches a small tree on disk and checks which files are found, in what order and under which
 * names. Search collects the results and stands on the first one; First and Next walk them, and
 * the getters describe the current entry or give null when nothing was found. SetSortMode reorders
 * the collected results and goes back to the start. The fixture moves the whole process into its
 * own root, because many of the searches use relative folders.
 */
#include "foundation/files/filefinder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// A mixed-case tree of vehicle files, with a link back to an enclosing folder.
// Works inside the fixture root as the working folder, restored afterwards.
class FileFinderTest : public ::testing::Test {
 protected:
  // Each file holds its own relative name, so its size differs with the name and can be checked
  // against the search data.
  void SetUp() override {
    previousWorking_ = platform::WorkingFolder();
    for (const char* name :
         {"Data/Vehicles/a.veh", "Data/Vehicles/B.VEH", "Data/Vehicles/readme.txt", "Data/Vehicles/F1/X.veh",
          "Data/Vehicles/F1/notes.Txt", "Data/Vehicles/F1/Sub/y.VEH", "Data/Vehicles/Open/Car1.Veh",
          "Data/Vehicles/Open/car1.jpg", "marker.txt"}) {
      fs::create_directories(fs::path(root_ / name).parent_path());
      WriteWholeFile(root_ / name, name);
    }
    fs::create_directory(root_ / "Data/Vehicles/Empty");
    // The link leads from inside Vehicles back to Data. A recursive search that followed it would
    // find the same files again and again, so the count of 5 in the tests also shows that it is
    // not followed.
    fs::create_directory_symlink(root_ / "Data", root_ / "Data/Vehicles/Open/Back");
    ASSERT_TRUE(platform::ChangeWorkingFolder(root_.path()));
  }
  // Leaves the root while it still exists, since root_ is destroyed only after TearDown.
  void TearDown() override {
    platform::ChangeWorkingFolder(previousWorking_);
    platform::ForgetCachedFolders();
  }

  // The age counts back from now, so a larger number means an older file.
  void SetAge(const char* name, int hours) {
    fs::last_write_time(root_ / name, fs::file_time_type::clock::now() - std::chrono::hours(hours));
  }

  // Starts over with First, so it gives the full list wherever the finder stood before, and leaves
  // the finder past the last entry.
  static std::vector<std::string> Walk(FileFinder& finder) {
    std::vector<std::string> names;
    for (bool more = finder.First(); more; more = finder.Next()) names.emplace_back(finder.GetName());
    return names;
  }

  TempFolder root_;
  std::string previousWorking_;
};

TEST_F(FileFinderTest, RecursiveSearchPutsDeeperFoldersFirst) {
  // Within each folder the subfolders come before the folder's own files, so F1\Sub precedes
  // F1\X.veh and the files of Vehicles come last. Names are ordered without regard to case, which
  // puts a.veh before B.VEH.
  const std::vector<std::string> expected = {"F1\\Sub\\y.VEH", "F1\\X.veh", "Open\\Car1.Veh", "a.veh",
                                             "B.VEH"};
  // Relative or absolute folder, either separator, any case, with or without a trailing separator.
  for (const std::string& folder : {std::string("DATA\\vehicles"), std::string("data/VEHICLES/"),
                                    root_.path() + "\\Data\\Vehicles\\", root_.path() + "/data/vehicles"}) {
    SCOPED_TRACE(folder);
    FileFinder finder;
    finder.Search("*.VEH", true, folder.c_str(), true);
    EXPECT_EQ(finder.Count(), 5);
    EXPECT_EQ(Walk(finder), expected);
  }

  // Without relative names: the searched folder and the found folders, joined by backslashes.
  FileFinder finder;
  finder.Search("*.veh", true, "Data\\Vehicles", false);
  ASSERT_TRUE(finder.First());
  const std::string working(platform::WorkingFolder());
  // WorkingFolder ends in a separator, which is cut off because the expected rest begins with one.
  EXPECT_EQ(std::string(finder.GetName()),
            working.substr(0, working.size() - 1) + "\\Data\\Vehicles\\F1\\Sub\\y.VEH");
  EXPECT_STREQ(finder.CurrentFileName(), "y.VEH");
  for (bool more = finder.First(); more; more = finder.Next()) {
    EXPECT_TRUE(platform::FileExists(finder.GetName())) << finder.GetName();
    const platform::FolderEntry* data = finder.CurrentFindData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->isFolder);
    // The found name uses backslashes and has to be resolved before the test helper can open it.
    EXPECT_EQ(data->size, ReadWholeFile(platform::ResolvePath(finder.GetName())).size());
  }
}

TEST_F(FileFinderTest, PatternsAndFolders) {
  struct Case {
    const char* pattern;
    bool recurse;
    const char* folder;
    std::vector<std::string> names;
  };
  // A folder inside the pattern comes back as the caller spelled it, as in f1\X.veh, while the
  // file name has the spelling on disk. With such a pattern, recursion does not add files from
  // below that folder. A null folder and "." both mean the working folder. A missing folder, or a
  // file given as the folder, yields an empty result and no error.
  const Case cases[] = {
      {"*.veh", false, "Data\\Vehicles", {"a.veh", "B.VEH"}},
      {"f1\\*.veh", false, "Data\\Vehicles", {"f1\\X.veh"}},
      {"F1/Sub\\*", false, "Data/Vehicles", {"F1/Sub\\y.VEH"}},
      {"Vehicles\\*.veh", true, "data", {"Vehicles\\a.veh", "Vehicles\\B.VEH"}},
      {"*.*", false, "Data\\Vehicles\\F1", {"notes.Txt", "X.veh"}},
      {"car?.*", true, "Data\\Vehicles", {"Open\\car1.jpg", "Open\\Car1.Veh"}},
      {"marker.txt", false, nullptr, {"marker.txt"}},
      {"marker.txt", false, ".", {"marker.txt"}},
      {"*.veh", true, "Data\\Vehicles\\Empty", {}},
      {"*.veh", true, "Data\\Missing", {}},
      {"*.veh", true, "Data\\Vehicles\\a.veh", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    FileFinder finder;
    finder.Search(c.pattern, c.recurse, c.folder, true);
    EXPECT_EQ(Walk(finder), c.names);
    if (c.names.empty()) {
      EXPECT_EQ(finder.CurrentFindData(), nullptr);
      EXPECT_EQ(finder.GetName(), nullptr);
      EXPECT_EQ(finder.CurrentFileName(), nullptr);
    }
  }
}

TEST_F(FileFinderTest, SortModesReorderTheResults) {
  SetAge("Data/Vehicles/a.veh", 1);
  SetAge("Data/Vehicles/F1/X.veh", 2);
  SetAge("Data/Vehicles/Open/Car1.Veh", 3);
  SetAge("Data/Vehicles/F1/Sub/y.VEH", 4);
  SetAge("Data/Vehicles/B.VEH", 5);
  struct Case {
    int mode;
    std::vector<std::string> names;
  };
  // Names are compared by file name alone and by byte value, so capitals come before small letters
  // and y.VEH is last even though it lies in F1\Sub. This differs from the order of the search
  // itself. A mode outside the four named ones, here 7, sorts like kNameAscending.
  const Case cases[] = {
      {FileFinder::kNameAscending, {"B.VEH", "Car1.Veh", "X.veh", "a.veh", "y.VEH"}},
      {FileFinder::kNameDescending, {"y.VEH", "a.veh", "X.veh", "Car1.Veh", "B.VEH"}},
      {FileFinder::kNewestFirst, {"a.veh", "X.veh", "Car1.Veh", "y.VEH", "B.VEH"}},
      {FileFinder::kOldestFirst, {"B.VEH", "y.VEH", "Car1.Veh", "X.veh", "a.veh"}},
      {7, {"B.VEH", "Car1.Veh", "X.veh", "a.veh", "y.VEH"}},
  };
  FileFinder finder;
  finder.Search("*.veh", true, "Data\\Vehicles", true);
  for (const Case& c : cases) {
    // From the second round on the finder is already past the end here, so data after SetSortMode
    // shows that sorting rewinds it.
    finder.Next();
    finder.SetSortMode(c.mode);
    EXPECT_EQ(finder.sortMode(), c.mode);
    ASSERT_NE(finder.CurrentFindData(), nullptr);  // back on the first entry
    std::vector<std::string> names;
    for (bool more = finder.First(); more; more = finder.Next()) names.emplace_back(finder.CurrentFileName());
    EXPECT_EQ(names, c.names) << c.mode;
  }
  finder.Search("*.veh", true, "Data\\Vehicles", true);
  EXPECT_STREQ(finder.GetName(), "F1\\Sub\\y.VEH");  // a new search is not sorted
}

// The sort is a merge sort that takes from the second half when two entries compare equal, so
// equal entries don't keep their search order. A standard stable sort would give d1, d2, d3 and
// fail here.
TEST_F(FileFinderTest, EqualEntriesComeSecondHalfFirst) {
  for (const char* name : {"Same/d1/same.veh", "Same/d2/same.veh", "Same/d3/same.veh"}) {
    fs::create_directories(fs::path(root_ / name).parent_path());
    WriteWholeFile(root_ / name, "x");
    SetAge(name, 1);
  }
  FileFinder finder;
  finder.Search("*.veh", true, "Same", true);
  ASSERT_EQ(Walk(finder), (std::vector<std::string>{"d1\\same.veh", "d2\\same.veh", "d3\\same.veh"}));
  // Split after one entry: d1 | (d2 | d3 -> d3, d2) -> d3, d2, d1.
  finder.SetSortMode(FileFinder::kNameAscending);
  EXPECT_EQ(Walk(finder), (std::vector<std::string>{"d3\\same.veh", "d2\\same.veh", "d1\\same.veh"}));
}

// The working folder belongs to the whole process. If Search changed it even for a moment, the
// other thread's relative open of marker.txt would fail.
TEST_F(FileFinderTest, SearchLeavesTheWorkingFolderToOtherThreads) {
  const std::string working = platform::WorkingFolder();
  std::atomic<bool> stop = false;
  std::atomic<int> opens = 0, failures = 0;
  std::thread reader([&] {
    while (!stop) {
      std::FILE* file = std::fopen("marker.txt", "rb");
      if (file == nullptr) {
        ++failures;
      } else {
        std::fclose(file);
      }
      ++opens;
    }
  });
  // Runs at least 50 searches and goes on until the reader has made 50 attempts, so the two really
  // overlap even if the thread starts late.
  for (int i = 0; i < 50 || opens < 50; ++i) {
    FileFinder finder;
    finder.Search("*.veh", true, "Data\\Vehicles", true);
    EXPECT_EQ(finder.Count(), 5);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(platform::WorkingFolder(), working);
}

TEST(FileFinderPatternTest, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool fits;
  };
  // A closing ".*" also fits a name without a dot, so "*.*" finds every name, and a star may stand
  // for nothing, as in ".veh". The pattern has to cover the whole name: "*.veh" does not fit
  // "a.veh.bak".
  const Case cases[] = {
      {"*.veh", "a.VEH", true},
      {"*.veh", "a.veh.bak", false},
      {"*.veh", ".veh", true},
      {"*.*", "noextension", true},
      {"a*.*", "abc", true},
      {"*.", "abc.", true},
      {"?.veh", "ab.veh", false},
      {"??.veh", "Ab.veh", true},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*.SCN", "Track.scn", true},
      {"x", "X", true},
      {"\xc9*", "\xe9t\xe9", false},  // ASCII folding only
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileFinder::MatchesPattern(c.pattern, c.name), c.fits) << c.pattern << " " << c.name;
}

}  // namespace
