/*
 * Checks helpers that cut path strings and helpers that create, delete and copy real files and
 * folders. The string test runs one table of paths through the character-buffer and std::string
 * forms and expects the same answer from both. The file-system tests build a small tree in a
 * TempFolder with std::filesystem, call a helper with a path that may use backslashes or another
 * letter case, and then look at the disk through the true spelling. Where a helper returns a bool,
 * the disk is checked as well, because a failed removal may already have deleted something.
 */
#include "foundation/files/pathhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

TEST(PathHelpersTest, CuttingPaths) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* folder;       // after PathCutFileName
    const char* noExtension;  // after PathCutExtension
  };
  // A separator at index 0 stays in the file name, so \root is its own file name although its
  // folder is \. The extension cut takes the last dot of the whole string, not just of the name,
  // so old.dir\file becomes old, while a dot at index 0 is kept, as in .profile. Slash and
  // backslash both separate, whichever comes last.
  const Case cases[] = {
      {"Data\\Cars\\a.veh", "a.veh", "Data\\Cars\\", "Data\\Cars\\a"},
      {"old.dir\\file", "file", "old.dir\\", "old"},
      {"name.tar.gz", "name.tar.gz", "", "name.tar"},
      {"plain", "plain", "", "plain"},
      {"\\root", "\\root", "\\", "\\root"},
      {".profile", ".profile", "", ".profile"},
      {"Folder\\", "", "Folder\\", "Folder\\"},
      {"/home/u/x.ini", "x.ini", "/home/u/", "/home/u/x"},
      {"/tmp/v\\Cars/b.veh", "b.veh", "/tmp/v\\Cars/", "/tmp/v\\Cars/b"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(PathFileName(c.path), c.fileName);
    EXPECT_EQ(PathFileName(std::string_view(c.path)), c.fileName);

    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.path);
    const std::size_t length = std::strlen(buffer);
    PathCutFileName(buffer);
    EXPECT_STREQ(buffer, c.folder);
    // The buffer form must zero every byte from the cut to the old end, not just write one
    // terminator: for "plain" all five bytes become 0. The length is taken before the cut because
    // strlen afterwards would stop at the new end.
    for (std::size_t i = std::strlen(c.folder); i < length; ++i) EXPECT_EQ(buffer[i], '\0');
    std::string text = c.path;
    PathCutFileName(text);
    EXPECT_EQ(text, c.folder);

    // The first cut has zeroed part of the buffer, so it is filled again from the original path.
    std::snprintf(buffer, sizeof buffer, "%s", c.path);
    PathCutExtension(buffer);
    EXPECT_STREQ(buffer, c.noExtension);
    text = c.path;
    PathCutExtension(text);
    EXPECT_EQ(text, c.noExtension);
  }
}

TEST(PathHelpersTest, MakePathFoldersCreatesEveryFolder) {
  TempFolder root;
  fs::create_directory(root / "Data");
  // DATA must resolve to the existing Data. The three folders below it are missing and get
  // created, including the last part, which has no separator after it.
  MakePathFolders(root.path() + "\\DATA\\Saves\\Profiles\\Player");
  EXPECT_TRUE(fs::is_directory(root / "Data/Saves/Profiles/Player"));
  MakePathFolders(root.path() + "\\data\\saves\\");  // existing: nothing changes
  EXPECT_TRUE(fs::is_directory(root / "Data/Saves"));
  // Data and data are different names on a case-sensitive file system, so this shows that the
  // existing folder was reused and no second one was made.
  EXPECT_FALSE(fs::exists(root / "data"));
}

TEST(PathHelpersTest, DeleteFileForced) {
  TempFolder root;
  WriteWholeFile(root / "ReadOnly.txt", "x");
  fs::permissions(root / "ReadOnly.txt",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directory(root / "Folder");

  EXPECT_TRUE(DeleteFileForced(root.path() + "\\readonly.TXT"));
  EXPECT_FALSE(fs::exists(root / "ReadOnly.txt"));
  EXPECT_FALSE(DeleteFileForced(root / "ReadOnly.txt"));  // already gone
  // A folder is refused even when it is empty, and it must still be there afterwards.
  EXPECT_FALSE(DeleteFileForced(root / "Folder"));
  EXPECT_TRUE(fs::is_directory(root / "Folder"));
  EXPECT_FALSE(DeleteFileForced(""));
}

TEST(PathHelpersTest, RemoveFolderAndFiles) {
  struct Case {
    const char* name;
    std::vector<const char*> files;    // below the folder
    std::vector<const char*> folders;  // below the folder
    bool removed;
    std::vector<const char*> left;  // below the folder, when not removed
  };
  // The result is true only when the whole folder is gone. Files and empty sub-folders go with it,
  // but a sub-folder that still holds something ends the call with false, and what was deleted
  // before that is not restored.
  const Case cases[] = {
      {"files and an empty sub-folder", {"a.txt", "B.dat"}, {"Empty"}, true, {}},
      {"empty folder", {}, {}, true, {}},
      // Listing order: a.txt, Full, z.txt; the removal stops at Full.
      {"non-empty sub-folder", {"a.txt", "Full/inner.txt", "z.txt"}, {}, false, {"Full/inner.txt", "z.txt"}},
      {"name with a backslash", {"back\\slash.txt"}, {}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    const std::string folder = root / "Target";
    fs::create_directory(folder);
    for (const char* file : c.files) {
      // An entry may name its own sub-folder, as Full/inner.txt does, so the parent is made first.
      // Where a backslash is an ordinary name character, back\slash.txt is a single file directly
      // in Target.
      fs::create_directories(fs::path(folder + "/" + file).parent_path());
      WriteWholeFile(folder + "/" + file, "x");
    }
    for (const char* sub : c.folders) fs::create_directories(folder + "/" + sub);
    if (!c.files.empty()) {
      // In cases with files the first one loses its owner write permission, so the removal must
      // also cope with a read-only file.
      fs::permissions(folder + "/" + c.files[0], fs::perms::owner_write, fs::perm_options::remove);
    }

    EXPECT_EQ(RemoveFolderAndFiles(root.path() + "\\TARGET"), c.removed);
    EXPECT_EQ(fs::exists(folder), !c.removed);
    for (const char* left : c.left) EXPECT_TRUE(fs::exists(folder + "/" + left)) << left;
    // In the failing case a.txt is listed before Full, so it is already gone when the removal
    // stops.
    if (!c.removed) {
      EXPECT_FALSE(fs::exists(folder + "/a.txt"));
    }
  }

  TempFolder root;
  EXPECT_FALSE(RemoveFolderAndFiles(""));
  EXPECT_FALSE(RemoveFolderAndFiles(root / "missing"));
  WriteWholeFile(root / "file", "x");
  EXPECT_FALSE(RemoveFolderAndFiles(root / "file"));
  EXPECT_TRUE(fs::exists(root / "file"));
}

TEST(PathHelpersTest, RemoveFolderAndFilesLeavesLinkedFoldersAlone) {
  TempFolder root;
  fs::create_directories(root / "Keep");
  WriteWholeFile(root / "Keep/precious.txt", "x");
  fs::create_directories(root / "Target");
  // The link leads to a folder with contents. The removal must delete the link itself, neither
  // emptying Keep through it nor refusing it as a non-empty sub-folder.
  fs::create_directory_symlink(root / "Keep", root / "Target/link");
  EXPECT_TRUE(RemoveFolderAndFiles(root / "Target"));
  EXPECT_FALSE(fs::exists(root / "Target"));
  EXPECT_TRUE(fs::exists(root / "Keep/precious.txt"));
}

TEST(PathHelpersTest, CopyFileBlocks) {
  TempFolder root;
  std::string bytes;
  // Since 7 is odd, the low byte runs through all 256 values before repeating (i = 37 gives 259,
  // stored as 3), so zero bytes and line ends are covered. 5000 is 4096 + 904, so copying in
  // 4096-byte blocks, for example, would end on a partial one.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7);
  WriteWholeFile(root / "Source.bin", bytes);

  EXPECT_TRUE(CopyFileBlocks(root.path() + "\\source.BIN", root / "Copy.bin"));
  EXPECT_EQ(ReadWholeFile(root / "Copy.bin"), bytes);
  // An existing destination is replaced; its name keeps its spelling.
  WriteWholeFile(root / "Old.bin", "previous contents that are longer than nothing");
  WriteWholeFile(root / "Empty.bin", "");
  // An empty source must leave the destination empty, with nothing of the longer old contents
  // remaining.
  EXPECT_TRUE(CopyFileBlocks(root / "Empty.bin", root / "OLD.BIN"));
  EXPECT_EQ(ReadWholeFile(root / "Old.bin"), "");
  // Copying a file onto itself keeps its contents.
  EXPECT_TRUE(CopyFileBlocks(root / "Source.bin", root / "SOURCE.bin"));
  EXPECT_EQ(ReadWholeFile(root / "Source.bin"), bytes);

  struct Case {
    const char* name;
    std::string source;
    std::string destination;
  };
  WriteWholeFile(root / "Locked.bin", "locked");
  fs::permissions(root / "Locked.bin",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Out1.bin and Out2.bin would show up if a destination were created before its source proved
  // readable.
  const Case failures[] = {
      {"missing source", root / "missing.bin", root / "Out1.bin"},
      {"source is a folder", root.path(), root / "Out2.bin"},
      {"destination folder missing", root / "Source.bin", root / "nowhere/Out3.bin"},
      {"read-only destination", root / "Source.bin", root / "Locked.bin"},
      {"destination is a folder", root / "Source.bin", root.path()},
  };
  for (const Case& c : failures) {
    EXPECT_FALSE(CopyFileBlocks(c.source, c.destination)) << c.name;
  }
  EXPECT_FALSE(fs::exists(root / "Out1.bin"));
  EXPECT_FALSE(fs::exists(root / "Out2.bin"));
  EXPECT_EQ(ReadWholeFile(root / "Locked.bin"), "locked");
  // No temporary files are left behind.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(root.path())) files += entry.is_regular_file() ? 1 : 0;
  // The five are Source.bin, Copy.bin, Old.bin, Empty.bin and Locked.bin. A separate OLD.BIN or
  // SOURCE.bin would also raise the count.
  EXPECT_EQ(files, 5);
}

}  // namespace
