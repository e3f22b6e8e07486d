// The trackgen program: the same description makes the same bytes, and a
// broken one is refused with its line, a failing exit and the old files kept.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/archives/masfile.h"
#include "tempfolder.h"
#include "trackdescriptions.h"

namespace {

// Runs trackgen with the arguments; its exit status, its error output in errors.
int RunTrackgen(std::vector<std::string> args, std::string& errors) {
  TempFolder output;
  const std::string errorFile = output / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit, so the copy of the test program made by fork runs no exit
    // handlers or destructors and flushes no inherited buffers. The codes 126 and 127 stay apart
    // from the 0 and 1 that the tests expect of trackgen itself.
    if (!std::freopen(errorFile.c_str(), "w", stderr)) _exit(126);
    // execv wants a null-terminated array of writable char pointers. The arguments were taken by
    // value, so the strings behind these pointers live until the program is replaced.
    std::vector<char*> argv = {const_cast<char*>(VELORA_TRACKGEN)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(VELORA_TRACKGEN, argv.data());
    _exit(127);
  }
  int status = 0;
  // Waiting first means the error file is complete when it is read. A run ended by a signal has no
  // exit status and comes back as -1.
  waitpid(pid, &status, 0);
  errors = ReadWholeFile(errorFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TrackgenTest, TwoRunsMakeIdenticalFiles) {
  TempFolder first, second;
  std::string errors;
  const std::string description = TrackDescriptionFolder() + "KestrelRidge.trk";
  ASSERT_EQ(RunTrackgen({description, first.path(), "GameData\\Locations\\KestrelRidge"}, errors), 0) << errors;
  ASSERT_EQ(RunTrackgen({description, second.path(), "GameData\\Locations\\KestrelRidge"}, errors), 0) << errors;
  for (const char* file : {"KestrelRidge.scn", "KestrelRidge.MAS", "KestrelRidge.cam"}) {
    const std::string bytes = ReadWholeFile(first / file);
    // The lower bound keeps two empty files from passing as identical.
    EXPECT_GT(bytes.size(), 1000u) << file;
    EXPECT_EQ(bytes, ReadWholeFile(second / file)) << file;
  }
  EXPECT_NE(ReadWholeFile(first / "KestrelRidge.scn").find("MASFILE=GameData\\Locations\\KestrelRidge\\KestrelRidge.MAS"),
            std::string::npos);
}

TEST(TrackgenTest, BrokenDescriptionsLeaveTheOldFiles) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string square = SquareDescription();
  std::string open = square;
  // Only the first straight grows, by 3 m, while the other three stay at 100 m, so the end of the
  // lap misses its start.
  open.replace(open.find("STRAIGHT=100"), 12, "STRAIGHT=103");
  const Case cases[] = {
      {"unreadable element", square + "ARC=(50) ELEVATION=0 BANK=0 WIDTH=(5, 5)\n", "Broken.trk line 15: ARC needs"},
      {"open loop", open, "Broken.trk line 10: the loop does not close"},
      {"sector beyond the lap", square + "SECTORS=(100, 2000)\n", "Broken.trk line 15: a sector ends beyond the lap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteWholeFile(folder / "Broken.trk", c.text);
    WriteWholeFile(folder / "Broken.scn", "old scene");
    WriteWholeFile(folder / "Broken.MAS", "old archive");
    std::string errors;
    EXPECT_EQ(RunTrackgen({folder / "Broken.trk", folder.path(), "Broken"}, errors), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(ReadWholeFile(folder / "Broken.scn"), "old scene");
    EXPECT_EQ(ReadWholeFile(folder / "Broken.MAS"), "old archive");
  }
}

TEST(TrackgenTest, FilesNamedWithWithTravelInTheArchive) {
  TempFolder folder;
  const std::string description = TrackDescriptionFolder() + "KestrelRidge.trk";
  // The length is given because the text holds a zero byte: taken as a plain C string it would end
  // after the five letters of "movie".
  WriteWholeFile(folder / "SCREEN.BIK", std::string("movie\0bytes", 11));
  std::string errors;
  ASSERT_EQ(RunTrackgen({description, folder.path(), "GameData\\Locations\\KestrelRidge", "--with",
                         folder / "SCREEN.BIK"},
                        errors),
            0)
      << errors;
  MASFile archive;
  ASSERT_EQ(archive.Open((folder / "KestrelRidge.MAS").c_str()), 0);
  auto packed = archive.Read("screen.bik");
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(packed->data.get()), packed->size), std::string("movie\0bytes", 11));

  // The archive from the first run is overwritten with known text, so any write by the failing
  // second run would show.
  WriteWholeFile(folder / "KestrelRidge.MAS", "old archive");
  EXPECT_EQ(RunTrackgen({description, folder.path(), "KR", "--with", folder / "MISSING.BIK"}, errors), 1);
  EXPECT_NE(errors.find("cannot read"), std::string::npos) << errors;
  EXPECT_EQ(ReadWholeFile(folder / "KestrelRidge.MAS"), "old archive");
}

}  // namespace
