/*
 * Loads resource files that name search paths and archives, and checks what reaches the engine's
 * two search-path and two archive lists. A ResourceList records only what its own Load added, and
 * Release, or the end of the object, takes just that away again. The tests therefore photograph
 * the engine lists before the load and compare them after the release. Names that climb out of the
 * installation, and files that do not exist, must add nothing.
 */
#include "foundation/containers/resourcelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginestatefixture.h"
#include "foundation/engine/enginefile.h"
#include "foundation/archives/maswriter.h"

namespace {

class ResourceListTest : public EngineStateTest {
 protected:
  // The assertions end only this helper when they fail; the calling test goes on and fails later
  // at the archive it lacks.
  void MakeArchive(const std::string& relative) {
    MASWriter writer;
    ASSERT_TRUE(writer.Add("inside.txt", "hello", false));
    ASSERT_TRUE(writer.Write(temp_ / relative));
  }
  static std::vector<std::string> Paths(bool second) {
    std::vector<std::string> paths;
    ItemList<SearchPathEntry>& list = SearchPathList(second);
    for (std::int32_t i = 0; i < list.Count(); ++i) paths.push_back(list.GetItemAt(i)->path);
    return paths;
  }
  // Collects the pointers themselves, so equal results mean the same open archives in the same
  // order, not merely archives with equal names.
  static std::vector<MASFile*> Archives(bool second) {
    std::vector<MASFile*> archives;
    ItemList<MASFile>& list = MASFileList(second);
    for (std::int32_t i = 0; i < list.Count(); ++i) archives.push_back(list.GetItemAt(i));
    return archives;
  }
};

TEST_F(ResourceListTest, MissingArchiveLeavesTheEngineListsAsTheyWereAfterRelease) {
  MakeFolder("Tracks");
  MakeFolder("Shared");
  MakeFolder("Other");
  MakeArchive("Tracks/common.mas");
  MakeArchive("Tracks/second.mas");
  // What the engine held before: a path the list names too, and archives of both lists.
  ASSERT_EQ(AddSearchPath("Shared", false), 0);
  ASSERT_EQ(AddSearchPath("Other", true), 0);
  MASFile* before = nullptr;
  ASSERT_EQ(OpenMASFile(&before, "Tracks/second.mas", false), 0);
  MASFile* beforeSecond = nullptr;
  // The same file is now open once in each list, so a release that looked only at the name could
  // close the wrong one.
  ASSERT_EQ(OpenMASFile(&beforeSecond, "Tracks/second.mas", true), 0);
  const auto firstPaths = Paths(false), secondPaths = Paths(true);
  const auto firstArchives = Archives(false), secondArchives = Archives(true);

  MakeFile("resources.ini",
           "// the track's resources\n"
           "SearchPath=Tracks\n"
           "MASFile=Tracks\\common.mas\n"
           "MASFile=Tracks\\missing.mas\n"
           "SearchPath=Shared\n"
           "Something=else\n");
  ResourceList list;
  list.Load("resources.ini", nullptr);
  EXPECT_EQ(list.searchPaths, (std::vector<std::string>{"TRACKS"}));  // SHARED was there before
  // The archive that could not be found leaves no entry, so only common.mas is recorded.
  ASSERT_EQ(list.archives.size(), 1u);
  EXPECT_EQ(Paths(false), (std::vector<std::string>{"SHARED", "TRACKS"}));
  // One is second.mas from before the load, the other common.mas.
  EXPECT_EQ(Archives(false).size(), 2u);
  // No loose inside.txt was made, so it can only come out of an open archive.
  EXPECT_NE(OpenEngineFile("inside.txt"), nullptr);

  list.Release();
  EXPECT_TRUE(list.searchPaths.empty());
  EXPECT_TRUE(list.archives.empty());
  EXPECT_EQ(Paths(false), firstPaths);
  EXPECT_EQ(Paths(true), secondPaths);
  EXPECT_EQ(Archives(false), firstArchives);
  EXPECT_EQ(Archives(true), secondArchives);
  list.Release();  // a second release changes nothing
  EXPECT_EQ(Paths(false), firstPaths);
}

TEST_F(ResourceListTest, DataFolderServesRelativePathsOnlyDuringTheLoad) {
  MakeFolder("Data/Cars");
  ASSERT_EQ(SetDataDirectory((temp_ / "Data").c_str()), 0);
  const std::string installed = engineFolders.searchBaseFolder;
  MakeFolder("Base/Cars");
  MakeFile("cars.ini", "SearchPath=Cars\n");
  {
    ResourceList list;
    // Cars exists under both Data and Base, so BASE in the stored path shows which folder the load
    // used.
    list.Load("cars.ini", (temp_ / "Base").c_str());
    ASSERT_EQ(list.searchPaths.size(), 1u);
    EXPECT_NE(list.searchPaths[0].find("BASE"), std::string::npos) << list.searchPaths[0];
    EXPECT_EQ(engineFolders.searchBaseFolder, installed);
  }  // the list's end releases it
  EXPECT_EQ(SearchPathList(false).Count(), 0);
}

TEST_F(ResourceListTest, NamesThatLeaveTheInstallationAreRefused) {
  MakeFolder("Inside");
  // The acceptable entry comes last, so finding it also shows that the refused ones do not stop
  // the reading.
  MakeFile("bad.ini", "SearchPath=/etc\nSearchPath=..\\..\nMASFile=../x.mas\nSearchPath=Inside\n");
  ResourceList list;
  list.Load("bad.ini", nullptr);
  EXPECT_EQ(list.searchPaths, (std::vector<std::string>{"INSIDE"}));
  EXPECT_TRUE(list.archives.empty());
}

TEST_F(ResourceListTest, MissingFileAddsNothing) {
  ResourceList list;
  list.Load("nothing.ini", nullptr);
  EXPECT_TRUE(list.searchPaths.empty());
  EXPECT_EQ(SearchPathList(false).Count(), 0);
}

}  // namespace
