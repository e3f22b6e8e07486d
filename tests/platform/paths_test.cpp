/*
 * Checks how paths written with either separator and in any case are matched to real names on a
 * case-sensitive file system. Lookups go through cached folder listings, so many tests change a
 * folder, or set its modification time, between two lookups and check that the second sees the
 * truth. The rest covers joining untrusted relative names to a base, creating folders, existence
 * checks and lookups from several threads.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "tempfolder.h"
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  // The cache outlives a single test, so it is emptied before the next one starts.
  void TearDown() override { platform::ForgetCachedFolders(); }

  // Real path under the fixture root.
  std::string At(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeFile(const std::string& relative) const {
    fs::create_directories(fs::path(At(relative)).parent_path());
    std::ofstream(At(relative)) << "x";
  }
  void MakeFolder(const std::string& relative) const { fs::create_directories(At(relative)); }
  // Makes the folder look long unchanged, so its cached listing is trusted by time alone.
  void AgeFolder(const std::string& relative) const {
    fs::last_write_time(At(relative), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }

  TempFolder folder_;
  const std::string& root_ = folder_.path();
};

TEST_F(PathsTest, ResolvesEachComponentIgnoringCase) {
  MakeFile("data/cars/a.veh");
  MakeFile("data/Tracks/Oval.gdb");
  MakeFile("data/sounds/Engine.wav");
  MakeFile("data/sounds/ENGINE.WAV");

  struct Case {
    const char* name;      // under the root, as content would write it
    const char* expected;  // under the root
  };
  // Doubled separators and \".\" components vanish, while a trailing separator stays.
  const Case cases[] = {
      {"DATA\\Cars\\A.VEH", "data/cars/a.veh"},
      {"data/CARS\\a.veh", "data/cars/a.veh"},
      {"data\\\\cars//./A.veh", "data/cars/a.veh"},
      {"DATA\\Cars\\", "data/cars/"},
      {"data\\tracks\\oval.GDB", "data/Tracks/Oval.gdb"},
      // Names differing only by case: the exact spelling wins.
      {"DATA\\SOUNDS\\Engine.wav", "data/sounds/Engine.wav"},
      {"DATA\\SOUNDS\\ENGINE.WAV", "data/sounds/ENGINE.WAV"},
      // A missing component is kept as written, and so is everything after it.
      {"Data\\cars\\New.VEH", "data/cars/New.VEH"},
      {"data\\Trucks\\CARS\\B.veh", "data/Trucks/CARS/B.veh"},
      // A file cannot hold further components.
      {"data\\cars\\A.VEH\\X", "data/cars/a.veh/X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ResolvePath(root_ + "\\" + c.name), At(c.expected)) << c.name;
  }

  // With no exact spelling among the two files either may be chosen, but a repeated lookup must
  // give the same one.
  const std::string either = platform::ResolvePath(root_ + "\\data\\sounds\\engine.wav");
  EXPECT_TRUE(either == At("data/sounds/Engine.wav") || either == At("data/sounds/ENGINE.WAV")) << either;
  EXPECT_EQ(platform::ResolvePath(root_ + "\\data\\sounds\\engine.wav"), either);
}

TEST_F(PathsTest, ResolvesRelativeToTheCurrentWorkingFolder) {
  MakeFile("one/Data/x.txt");
  MakeFile("two/data/X.txt");
  // Kept so that the tests that follow run in the folder they expect; relative lookups depend on
  // it.
  const std::string saved = platform::WorkingFolder();

  ASSERT_TRUE(platform::ChangeWorkingFolder(At("one")));
  EXPECT_EQ(platform::ResolvePath("DATA\\X.TXT"), "Data/x.txt");
  EXPECT_EQ(platform::ResolvePath(".\\data\\"), "Data/");
  EXPECT_EQ(platform::ResolvePath("."), ".");
  // The same relative names in another working folder must not reuse the first listing.
  ASSERT_TRUE(platform::ChangeWorkingFolder(At("two")));
  EXPECT_EQ(platform::ResolvePath("DATA\\x.txt"), "data/X.txt");

  ASSERT_TRUE(platform::ChangeWorkingFolder(saved));
}

TEST_F(PathsTest, SeesChangesMadeAfterTheFolderWasListed) {
  for (bool aged : {false, true}) {
    SCOPED_TRACE(aged ? "long unchanged folder" : "freshly changed folder");
    const std::string folder = aged ? "aged/cars" : "fresh/cars";
    const std::string program = root_ + (aged ? "\\AGED\\CARS\\" : "\\FRESH\\CARS\\");
    MakeFolder(folder);
    if (aged) AgeFolder(folder);
    // This lookup finds nothing and leaves a listing without the file in the cache, which the next
    // steps must not be misled by.
    EXPECT_EQ(platform::ResolvePath(program + "NEW.VEH"), At(folder + "/NEW.VEH"));

    MakeFile(folder + "/new.veh");
    EXPECT_EQ(platform::ResolvePath(program + "NEW.VEH"), At(folder + "/new.veh"));

    fs::remove(At(folder + "/new.veh"));
    MakeFile(folder + "/New.Veh");
    // The folder looks old again, but its time differs from the one it was listed with, and that
    // difference has to bring about a new listing.
    if (aged) AgeFolder(folder);
    EXPECT_EQ(platform::ResolvePath(program + "NEW.VEH"), At(folder + "/New.Veh"));

    MakeFolder(folder + "/skins");
    // The new folder is found under its real name, while the missing file below it keeps the
    // spelling given.
    EXPECT_EQ(platform::ResolvePath(program + "Skins\\Red.dds"), At(folder + "/skins/Red.dds"));
  }
}

TEST_F(PathsTest, SeesChangesWithinTheFolderTimesResolution) {
  // Two changes in the same tick of the file system's clock leave the folder's
  // time as it was; a recently changed folder must be listed again regardless.
  MakeFolder("data");
  // Remembered so that it can be put back after the change, as if both had happened in one tick.
  const fs::file_time_type tick = fs::last_write_time(At("data"));
  EXPECT_EQ(platform::ResolvePath(root_ + "\\DATA\\A.VEH"), At("data/A.VEH"));
  MakeFile("data/a.veh");
  fs::last_write_time(At("data"), tick);
  EXPECT_EQ(platform::ResolvePath(root_ + "\\DATA\\A.VEH"), At("data/a.veh"));
}

TEST_F(PathsTest, OneListingServesAFolderOnceItsLastChangeIsATickOld) {
  using std::chrono::hours;
  using std::chrono::seconds;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  struct Case {
    const char* what;
    fs::file_time_type modified;
    // 1 means that the listing was reused for the second and third lookup, 3 that it was read
    // afresh each time.
    std::uint64_t listings;  // of the folder, for three lookups
  };
  const Case cases[] = {
      {"changed an hour ago", now - hours(1), 1},
      {"changed a second ago", now - seconds(1), 1},
      // Whole seconds: a file system whose clock may tick every two seconds.
      {"whole-second time a second ago", std::chrono::floor<seconds>(now) - seconds(1), 3},
      {"time not yet reached (a clock set back)", now + hours(1), 3},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) MakeFile("case" + std::to_string(i) + "/a.veh");
  // Must follow the loop above, as creating the case folders changes the time of the root. Aged,
  // the root is listed once per case and adds a constant 1 to the count.
  AgeFolder(".");
  const std::string saved = platform::WorkingFolder();
  // Relative names keep the count to two folders, the working folder and the case folder; an
  // absolute path would bring its parents in.
  ASSERT_TRUE(platform::ChangeWorkingFolder(root_));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(i);
    fs::last_write_time(At(folder), c.modified);
    // Each case starts with an empty cache, so its count does not depend on the cases before it.
    platform::ForgetCachedFolders();
    const std::uint64_t before = platform::FolderListingsRead();
    for (int lookup = 0; lookup < 3; ++lookup)
      EXPECT_EQ(platform::ResolvePath("CASE" + std::to_string(i) + "\\A.VEH"), folder + "/a.veh");
    // For the folder changed an hour ago this is 1 + 1 = 2, for the whole-second time 1 + 3 = 4.
    EXPECT_EQ(platform::FolderListingsRead() - before, 1 + c.listings);  // the working folder once
  }
  ASSERT_TRUE(platform::ChangeWorkingFolder(saved));
}

TEST(Paths, JoinInsideKeepsOutsideInputInsideItsBase) {
  struct Case {
    std::string relative;
    std::optional<std::string> expected;
  };
  // Any \"..\" is refused, even where the result would stay inside, as in cars/../a.veh. Device
  // names count up to the first dot, in any case and with a trailing space, so \"prn .txt\" is
  // refused while com10 and lpt0 are ordinary names. The string with a NUL needs its length given,
  // or it would end after the a.
  const Case cases[] = {
      {"cars\\a.veh", "base/cars/a.veh"},
      {"cars/a.veh", "base/cars/a.veh"},
      {"cars\\\\sub//./a.veh", "base/cars/sub/a.veh"},
      {"", "base"},
      {".", "base"},
      {"console.txt", "base/console.txt"},
      {"com10\\lpt0.txt", "base/com10/lpt0.txt"},
      {"a..b\\...", "base/a..b/..."},
      {"/etc/passwd", std::nullopt},
      {"\\windows", std::nullopt},
      {"..", std::nullopt},
      {"cars\\..\\..\\x", std::nullopt},
      {"cars/../a.veh", std::nullopt},
      {"C:\\x", std::nullopt},
      {"c:x", std::nullopt},
      {"cars\\d:x", std::nullopt},
      {"CON", std::nullopt},
      {"con.txt", std::nullopt},
      {"Nul", std::nullopt},
      {"aux.tar.gz", std::nullopt},
      {"cars\\COM1.dat", std::nullopt},
      {"lpt9\\x", std::nullopt},
      {"prn .txt", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"a\nb", std::nullopt},
      {"a\x7f", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::JoinInside("base", c.relative), c.expected) << '"' << c.relative << '"';
  }
  // A base that already ends in a separator gets no second one, and an empty base adds none at
  // all.
  EXPECT_EQ(platform::JoinInside("base/", "a\\b"), "base/a/b");
  EXPECT_EQ(platform::JoinInside("", "a\\b"), "a/b");
}

TEST_F(PathsTest, CreateFoldersReusesExistingFoldersOfAnyCase) {
  MakeFolder("data/Cars");
  MakeFile("data/notes.txt");

  // Existing components are matched in any case and just the missing ones are made, spelled as
  // written.
  EXPECT_TRUE(platform::CreateFolders(root_ + "\\DATA\\CARS\\Skins\\Red"));
  EXPECT_TRUE(fs::is_directory(At("data/Cars/Skins/Red")));
  // A second folder differing only by case would split the content between the two.
  EXPECT_FALSE(fs::exists(At("DATA")));
  EXPECT_FALSE(fs::exists(At("data/CARS")));
  EXPECT_TRUE(platform::CreateFolders(root_ + "/data/cars/skins/red/"));

  // A file in the way is a failure, whether it is the last component or one before it.
  EXPECT_FALSE(platform::CreateFolders(root_ + "/DATA/Notes.txt"));
  EXPECT_FALSE(platform::CreateFolders(root_ + "/data/notes.txt/sub"));
  EXPECT_FALSE(platform::CreateFolders(""));
}

TEST_F(PathsTest, ExistenceFollowsProgramPathRules) {
  MakeFile("data/Cars/a.veh");
  struct Case {
    const char* name;
    bool file;
    bool folder;
  };
  const Case cases[] = {
      {"DATA\\CARS\\A.VEH", true, false},
      {"data/cars", false, true},
      {"data\\cars\\b.veh", false, false},
      {"data\\trucks", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FileExists(root_ + "\\" + c.name), c.file) << c.name;
    EXPECT_EQ(platform::FolderExists(root_ + "\\" + c.name), c.folder) << c.name;
  }
  EXPECT_FALSE(platform::FileExists(""));
  EXPECT_FALSE(platform::FolderExists(""));
}

TEST_F(PathsTest, ResolvesFromManyThreadsWhileFoldersChange) {
  for (int i = 0; i < 8; ++i) MakeFile("data/cars/car" + std::to_string(i) + ".veh");
  std::atomic<bool> stop{false};
  // Mismatches are counted here and checked once after the threads have ended.
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int n = 0; n < 300; ++n) {
        // The offset t starts the threads on different files, so they do not move in step.
        const std::string name = "CAR" + std::to_string((t + n) % 8) + ".VEH";
        const std::string real = "car" + std::to_string((t + n) % 8) + ".veh";
        if (platform::ResolvePath(root_ + "\\DATA\\CARS\\" + name) != At("data/cars/" + real)) ++wrong;
      }
    });
  }
  std::thread writer([&] {
    for (int n = 0; !stop; ++n) {
      // Sixteen names are reused, which keeps the folder small; after the first round the files
      // are merely rewritten.
      MakeFile("data/cars/extra" + std::to_string(n % 16) + ".veh");
      if (n % 5 == 0) platform::ForgetCachedFolders();
    }
  });
  for (std::thread& reader : readers) reader.join();
  // Set after the readers are done, so that changes go on during their lookups; the writer's loop
  // ends on nothing else.
  stop = true;
  writer.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
