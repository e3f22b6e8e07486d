/*
 * Checks folder listings and single-entry lookups against a real temporary folder. The first test
 * builds a folder with files, a subfolder and two symbolic links, lists it once and then examines
 * order, attributes and file identity in that one listing. The second covers names that cannot be
 * listed and lookups of one entry.
 */
#include "platform/folderlisting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::vector<platform::FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(FolderListingTest, ListsInCaseInsensitiveOrderWithAttributes) {
  TempFolder root;
  fs::create_directories(root / "Data/Sub");
  for (const char* name : {"b.txt", "A.txt", "a.txt", "_x", "Z", "ab"})
    WriteWholeFile(root / ("Data/" + std::string(name)), "12345");
  // Without the owner's write bit, Z is the one file expected to be read-only.
  fs::permissions(root / "Data/Z", fs::perms::owner_write, fs::perm_options::remove);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(root / "Data/ab", old);
  fs::create_symlink(root / "Data/Sub", root / "Data/link");
  // The target is never created, so this entry must be listed as a link that is neither file nor
  // folder.
  fs::create_symlink(root / "Data/missing", root / "Data/dangling");

  // Either separator and any case name the folder.
  const auto listing = platform::ListFolder(root.path() + "\\DATA");
  ASSERT_TRUE(listing);
  // Upper-case order, like the Windows-born content expects: '_' sorts after the letters.
  EXPECT_EQ(Names(*listing), (std::vector<std::string>{"A.txt", "a.txt", "ab", "b.txt", "dangling", "link",
                                                       "Sub", "Z", "_x"}));

  for (const auto& entry : *listing) {
    SCOPED_TRACE(entry.name);
    if (entry.name == "Sub") {
      EXPECT_TRUE(entry.isFolder);
      EXPECT_FALSE(entry.isFile);
    } else if (entry.name == "link") {
      // A link takes the kind of its target and is flagged as a link besides.
      EXPECT_TRUE(entry.isFolder);
      EXPECT_TRUE(entry.isLink);
    } else if (entry.name == "dangling") {
      EXPECT_TRUE(entry.isLink);
      EXPECT_FALSE(entry.isFile || entry.isFolder);
    } else {
      EXPECT_TRUE(entry.isFile);
      EXPECT_EQ(entry.size, 5u);
      EXPECT_EQ(entry.readOnly, entry.name == "Z");
    }
  }
  // Returns a copy, or a default entry if the name is absent; the exact listing checked above
  // rules that out for the names used here.
  const auto find = [&](const char* name) {
    for (const auto& entry : *listing) {
      if (entry.name == name) return entry;
    }
    return platform::FolderEntry{};
  };
  EXPECT_LT(find("ab").lastWriteTime, find("b.txt").lastWriteTime);
  // A link carries the identity of its target: device and file number together tell that two names
  // lead to one folder.
  EXPECT_EQ(find("link").fileNumber, find("Sub").fileNumber);
  EXPECT_EQ(find("link").device, find("Sub").device);
  EXPECT_NE(find("A.txt").fileNumber, find("a.txt").fileNumber);
}

TEST(FolderListingTest, MissingFoldersAndSingleEntries) {
  TempFolder root;
  WriteWholeFile(root / "File.bin", "abc");
  EXPECT_FALSE(platform::ListFolder(root / "nothing"));
  EXPECT_FALSE(platform::ListFolder(root / "File.bin"));
  // The file written above is the single entry, so \".\" and \"..\" are not listed.
  EXPECT_TRUE(platform::ListFolder(root.path())->size() == 1);

  const auto file = platform::ReadFolderEntry(root / "FILE.BIN");
  ASSERT_TRUE(file);
  // The entry carries the spelling on disk, not the one asked for.
  EXPECT_EQ(file->name, "File.bin");
  EXPECT_TRUE(file->isFile);
  EXPECT_EQ(file->size, 3u);
  const auto folder = platform::ReadFolderEntry(root.folder());
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->isFolder);
  EXPECT_FALSE(platform::ReadFolderEntry(root / "nothing"));
  EXPECT_FALSE(platform::ReadFolderEntry(""));
}

}  // namespace
