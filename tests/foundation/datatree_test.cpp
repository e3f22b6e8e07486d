/*
 * These tests read text files into a DataTree and check which entries come out, how they hang
 * together and how they are removed again by source name. The small writer Dump turns a tree into
 * one line of text, so that a whole expected tree fits in a string, and ExpectLinked walks the
 * same nodes to check their pointers. Most tests write files into a temporary folder, read them
 * into a local tree and compare the dump before and after a removal. The last test works on the
 * process-wide dataTree instead, so it has to take out what it puts in.
 */
#include "foundation/datatree/datatree.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/files/memoryfilestore.h"
#include "foundation/text/textreader.h"
#include "tempfolder.h"

namespace {

// The children of node as text: "name=value{children}" joined by ";", with
// "=value" only for entries that have a value.
std::string Dump(const DataNode& node) {
  std::string text;
  for (const DataNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
    // The separator depends on the text gathered so far, so the first child gets none. An entry A
    // with value 1 and a child B comes out as "A=1{B}".
    if (!text.empty()) text += ";";
    text += child->Name();
    if (child->value.HasText()) text += "=" + std::string(child->value.Text());
    // One call per level of nesting, so this suits shallow trees only. The test with 200000 levels
    // counts them in a loop instead.
    if (child->firstChild != nullptr) text += "{" + Dump(*child) + "}";
  }
  return text;
}

// Checks the sibling links both ways and the parents.
void ExpectLinked(const DataNode& node) {
  // Starts as null because the first child must have no previous sibling.
  const DataNode* previous = nullptr;
  for (const DataNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
    EXPECT_EQ(child->parent, &node);
    EXPECT_EQ(child->previousSibling, previous);
    ExpectLinked(*child);
    previous = child;
  }
}

// Each case gives a file's contents, the expected return value of ReadFile and the expected dump.
// The return value does not say whether entries were found: a file of blanks or of one comment
// reads as true with an empty tree, while a file of zero bytes gives false.
TEST(DataTreeTest, FileTokensFollowTheBraceAndCommentRules) {
  // A token holds at most 511 characters and the rest becomes an entry of its own: 600 characters
  // give one name of 511 and one of 89.
  const std::string x511(511, 'x');
  // The comment is longer than a token and ends in a brace. If it were cut at the token length,
  // its tail would turn up as entries or the brace would open a block.
  const std::string longComment = "// " + std::string(700, 'c') + " {\n";
  struct Case {
    const char* label;
    std::string file;
    bool result;
    std::string tree;
  };
  // A brace works anywhere outside a comment, even in the middle of a word: "A=b{c}d" gives A=b
  // with child c, then d. A block with no entry before it adds its entries to the level it stands
  // in, and a closing brace too many ends the reading, so B = 2 after it is dropped.
  const Case cases[] = {
      {"season layout", "Season = Example\n{\n  Name = Example Season\n}\n", true,
       "Season=Example{Name=Example Season}"},
      {"brace on the entry line", "Name = a {\nB = 1\n}\nC = 2\n", true, "Name=a{B=1};C=2"},
      {"brace inside a comment", "Key // remark {\nB = 1\n", true, "Key;B=1"},
      {"comment after a value", "A = 1 // one\nB=2//two\n", true, "A=1;B=2"},
      {"nesting", "A\n{\nB\n{\nC = 3\n}\nD = 4\n}\nE = 5", true, "A{B{C=3};D=4};E=5"},
      {"missing close", "A\n{\nB = 1\n{\nC\n", true, "A{B=1{C}}"},
      {"surplus close ends the file", "A = 1\n}\nB = 2\n", true, "A=1"},
      {"block before any entry", "{\nB = 1\n}\nC\n", true, "B=1;C"},
      {"braces cut tokens", "A=b{c}d\n", true, "A=b{c};d"},
      {"carriage returns", "A = 1\r\n{\r\nB = 2\r\n}\r\n", true, "A=1{B=2}"},
      {"no value", "Flag\nEmpty =\nSpaced =   \n", true, "Flag;Empty;Spaced"},
      {"inner blanks and equals signs", "\tName\t=  Example  Season  Two \nA=b=c\n", true,
       "Name=Example  Season  Two;A=b=c"},
      {"single slashes are text", "Path = a/b/c\nHalf = /\n", true, "Path=a/b/c;Half=/"},
      {"511-character tokens", std::string(600, 'x') + "\nY\n", true, x511 + ";" + std::string(89, 'x') + ";Y"},
      {"comment longer than a token", longComment + "A = 1\n", true, "A=1"},
      {"blanks only", "  \n\r\n\t\n", true, ""},
      {"comment only", "// nothing here", true, ""},
      {"empty file", "", false, ""},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case uses the same file name, so the previous contents must be replaced completely.
    // The tree below is new each time, so no entries carry over.
    WriteWholeFile(folder / "data.txt", c.file);
    DataTree tree;
    EXPECT_EQ(tree.ReadFile((folder / "data.txt").c_str(), nullptr), c.result);
    EXPECT_EQ(Dump(tree), c.tree);
    ExpectLinked(tree);
  }
}

TEST(DataTreeTest, ReadFileFailsForMissingFilesAndNullNames) {
  TempFolder folder;
  DataTree tree;
  EXPECT_FALSE(tree.ReadFile((folder / "missing.txt").c_str(), nullptr));
  EXPECT_FALSE(tree.ReadFile(nullptr, nullptr));
  EXPECT_EQ(tree.firstChild, nullptr);
}

// A mod file, a track database and a driver file in one tree.
struct ModFiles {
  // The folder is used only while constructing; afterwards the three full paths are kept as
  // strings. Each file has different top-level names, so a dump shows which files are still in the
  // tree.
  explicit ModFiles(const TempFolder& folder)
      : mod(folder / "Example.skm"), track(folder / "Oval.GDB"), driver(folder / "Driver One.RCD") {
    WriteWholeFile(mod,
                   "// mod description\n"
                   "Mod Name = Example Series\n"
                   "Season = Example\n"
                   "{\n"
                   "  Name = Example Season\n"
                   "  Race = Oval\n"
                   "  {\n"
                   "    Laps = 20\n"
                   "  }\n"
                   "}\n"
                   "Scoring\n"
                   "{\n"
                   "  Points = 10 8 6\n"
                   "}\n");
    // This file has carriage returns and the other two do not, so the removal tests cover both
    // line endings.
    WriteWholeFile(track, "Oval\r\n{\r\n  TrackName = Test Oval\r\n  Length = 1609\r\n}\r\n");
    WriteWholeFile(driver, "Driver One\n{\nAggression = 0.5\n}\n");
  }
  std::string mod;
  std::string track;
  std::string driver;
};

// For each of the three files, one tree reads all of them and a second tree reads only the other
// two in the same order. After the removal both must give the same dump, which also proves that
// the order of the remaining entries is kept.
TEST(DataTreeTest, RemovingOneFileLeavesExactlyTheOthers) {
  TempFolder folder;
  const ModFiles files(folder);
  const std::string names[] = {files.mod, files.track, files.driver};
  for (const std::string& removed : names) {
    SCOPED_TRACE(removed);
    DataTree all;
    DataTree others;
    for (const std::string& name : names) {
      ASSERT_TRUE(all.ReadFile(name.c_str(), nullptr));
      if (name != removed) {
        ASSERT_TRUE(others.ReadFile(name.c_str(), nullptr));
      }
    }
    EXPECT_EQ(all.sources.Count(), 3);
    // Without this check the comparison after the removal could pass although the removed file had
    // added nothing.
    EXPECT_NE(Dump(all), Dump(others));
    EXPECT_TRUE(all.RemoveEntriesFrom(removed.c_str()));
    EXPECT_EQ(Dump(all), Dump(others));
    ExpectLinked(all);
    // The return value tells whether entries were removed, so a second call for the same name
    // gives false.
    EXPECT_FALSE(all.RemoveEntriesFrom(removed.c_str()));
  }

  DataTree tree;
  for (const std::string& name : names) ASSERT_TRUE(tree.ReadFile(name.c_str(), nullptr));
  // Names are looked up without regard to case: "SEASON" finds Season and "name" finds its Name
  // entry.
  const DataNode* season = tree.FindChild("SEASON");
  ASSERT_NE(season, nullptr);
  EXPECT_STREQ(season->GetValue("name"), "Example Season");
  EXPECT_STREQ(season->FindChild("Race")->GetValue("Laps"), "20");
  EXPECT_STREQ(tree.FindChild("Scoring")->GetValue("Points"), "10 8 6");
  // Top-level entries from one file share a source number, and those from another file have a
  // different one. Removal by file name relies on this.
  EXPECT_EQ(tree.FindChild("Mod Name")->source, tree.FindChild("Scoring")->source);
  EXPECT_NE(tree.FindChild("Oval")->source, tree.FindChild("Scoring")->source);
}

TEST(DataTreeTest, ReadingAFileTwiceAddsTwoCopiesThatGoTogether) {
  TempFolder folder;
  const ModFiles files(folder);
  DataTree tree;
  ASSERT_TRUE(tree.ReadFile(files.track.c_str(), nullptr));
  ASSERT_TRUE(tree.ReadFile(files.driver.c_str(), nullptr));
  ASSERT_TRUE(tree.ReadFile(files.track.c_str(), nullptr));
  // Three reads but two names: the second read of the track file reuses its source number, while
  // its entry is added again. Each file has one top-level entry, hence three children.
  EXPECT_EQ(tree.sources.Count(), 2);
  EXPECT_EQ(tree.ChildCount(), 3);
  // Under another spelling of the same name (names compare without case).
  std::string upper = files.track;
  // "Oval.GDB" is the last 8 characters of the path, so only the file name changes its case and
  // the folder part stays as it is.
  upper.replace(upper.size() - 8, 8, "OVAL.gdb");
  EXPECT_TRUE(tree.RemoveEntriesFrom(upper.c_str()));
  EXPECT_EQ(Dump(tree), "Driver One{Aggression=0.5}");
  // Removing entries does not take the name off the source list, so the count stays at 2.
  EXPECT_EQ(tree.sources.Count(), 2);
}

TEST(DataTreeTest, RemoveEntriesFromEndingDropsEveryDriverFile) {
  TempFolder folder;
  const ModFiles files(folder);
  const std::string second = folder / "driver two.rcd";
  // The ending is in lower case here and in upper case in the other driver file, so one call with
  // ".rcd" has to match both.
  WriteWholeFile(second, "Driver Two\n{\nAggression = 0.9\n}\n");
  DataTree tree;
  for (const std::string& name : {files.mod, files.driver, files.track, second}) {
    ASSERT_TRUE(tree.ReadFile(name.c_str(), nullptr));
  }
  EXPECT_TRUE(tree.RemoveEntriesFromEnding(".rcd"));
  EXPECT_EQ(tree.FindChild("Driver One"), nullptr);
  EXPECT_EQ(tree.FindChild("Driver Two"), nullptr);
  EXPECT_NE(tree.FindChild("Oval"), nullptr);
  EXPECT_NE(tree.FindChild("Season"), nullptr);
  // The second call finds no entries left to remove and returns false. An ending that fits no
  // source and a null ending do the same.
  EXPECT_FALSE(tree.RemoveEntriesFromEnding(".rcd"));
  EXPECT_FALSE(tree.RemoveEntriesFromEnding("a-much-longer-ending-than-any-name-registered-here.rcd"));
  EXPECT_FALSE(tree.RemoveEntriesFromEnding(nullptr));
}

TEST(DataTreeTest, MemoryAndEncipheredFilesReadAndRemoveByTheirNames) {
  const char* memoryName = "?|drivers.rcd";
  {
    // The scope ends the writer before the tree opens the same name.
    TextReader writer;
    // The text is written with DataTree::kFileKey, yet ReadFile is given no key. The same call
    // also reads the plain file below, so the caller need not tell the two kinds apart.
    ASSERT_TRUE(writer.OpenWrite(memoryName, FileStream::kBackEndStandard, DataTree::kFileKey, false, false));
    ASSERT_TRUE(writer.WriteText("Ghost\n{\nSpeed = 3\n}\n"));
    ASSERT_TRUE(writer.Close());
  }
  TempFolder folder;
  WriteWholeFile(folder / "plain.txt", "Plain = yes\n");
  DataTree tree;
  ASSERT_TRUE(tree.ReadFile(memoryName, nullptr));
  ASSERT_TRUE(tree.ReadFile((folder / "plain.txt").c_str(), nullptr));
  EXPECT_EQ(Dump(tree), "Ghost{Speed=3};Plain=yes");
  EXPECT_TRUE(tree.RemoveEntriesFrom(memoryName));
  EXPECT_EQ(Dump(tree), "Plain=yes");
  // The store is global and outlives this test, so the file is deleted by hand.
  memoryFileStore.Delete(memoryName);
}

TEST(DataTreeTest, ReadFileUnderANodeGivesEntriesItsSource) {
  TempFolder folder;
  WriteWholeFile(folder / "inner.txt", "A = 1\n{\nB\n}\n");
  DataTree tree;
  // The holder has the source "outer". Entries read from a file under it take over its source
  // number at every depth, not the name of the file. So removing by the file's name finds nothing,
  // and removing "outer" takes the holder with everything below it.
  DataNode* holder = tree.AddChild("Holder", nullptr, "outer", nullptr);
  ASSERT_TRUE(tree.ReadFile((folder / "inner.txt").c_str(), holder));
  EXPECT_EQ(Dump(tree), "Holder{A=1{B}}");
  EXPECT_EQ(holder->FindChild("a")->source, holder->source);
  EXPECT_EQ(holder->FindChild("a")->FindChild("b")->source, holder->source);
  EXPECT_FALSE(tree.RemoveEntriesFrom((folder / "inner.txt").c_str()));
  EXPECT_TRUE(tree.RemoveEntriesFrom("outer"));
  EXPECT_EQ(tree.firstChild, nullptr);
}

TEST(DataTreeTest, AddChildCleansAndNumbersSources) {
  DataTree tree;
  // A null name adds nothing and does not register the source either: "first.txt" in the next call
  // still gets number 0.
  EXPECT_EQ(tree.AddChild(nullptr, "v", "a", nullptr), nullptr);
  // Name and value lose their outer blanks, and the value also loses its comment, leaving "Colour"
  // and "red". The next call shows that a value of blanks counts as no value and that an equal
  // name makes a second entry.
  DataNode* colour = tree.AddChild("  Colour\t", " red // comment ", "first.txt", nullptr);
  DataNode* lower = tree.AddChild("colour", "  ", "FIRST.TXT", nullptr);
  DataNode* other = tree.AddChild("Other", nullptr, "second.txt", nullptr);
  // A child takes its parent's source, so the name "ignored" is not registered here. Only the
  // SourceIndex call below adds it, as number 2 after 0 and 1.
  DataNode* child = tree.AddChild("Child", "1", "ignored", colour);
  ASSERT_NE(colour, nullptr);
  EXPECT_STREQ(colour->Name(), "Colour");
  EXPECT_STREQ(colour->value.Text(), "red");
  EXPECT_FALSE(lower->value.HasText());
  EXPECT_EQ(colour->source, 0);
  EXPECT_EQ(lower->source, 0);
  EXPECT_EQ(other->source, 1);
  EXPECT_EQ(child->source, colour->source);
  EXPECT_EQ(child->parent, colour);
  EXPECT_EQ(tree.SourceIndex("ignored"), 2);  // registered by the lookup
  EXPECT_EQ(tree.SourceIndex("Second.txt"), 1);
  EXPECT_EQ(tree.SourceIndex(nullptr), -1);
  EXPECT_EQ(tree.sourceCount, 3);

  // Two entries match this name, and the first one added is returned.
  EXPECT_EQ(tree.FindChild("COLOUR"), colour);
  EXPECT_STREQ(tree.GetValue("colour"), "red");
  // An entry without a value gives an empty string, a missing entry gives null.
  EXPECT_STREQ(tree.GetValue("Other"), "");
  EXPECT_EQ(tree.GetValue("absent"), nullptr);
  EXPECT_EQ(tree.FindChild(nullptr), nullptr);
  // A negative index is treated as 0.
  EXPECT_EQ(tree.GetChild(-3), colour);
  EXPECT_EQ(tree.GetChild(2), other);
  EXPECT_EQ(tree.GetChild(3), nullptr);
  EXPECT_EQ(tree.ChildCount(), 3);
}

// Takes out the first, the middle and the last of three siblings in turn, since each changes
// different links.
TEST(DataTreeTest, UnlinkKeepsTheSiblingChain) {
  struct Case {
    const char* removed;
    const char* left;
  };
  const Case cases[] = {{"A", "B;C"}, {"B", "A;C"}, {"C", "A;B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    DataTree tree;
    for (const char* name : {"A", "B", "C"}) tree.AddChild(name, nullptr, "s", nullptr);
    // Gives the removed entry a child, so that a whole branch is unlinked.
    tree.AddChild("Inner", "x", nullptr, tree.FindChild(c.removed));
    DataNode::Unlink(tree.FindChild(c.removed));
    EXPECT_EQ(Dump(tree), c.left);
    ExpectLinked(tree);
    // Adding an entry afterwards checks the end of the chain: with C gone, D must follow B.
    tree.AddChild("D", nullptr, "s", nullptr);
    EXPECT_EQ(Dump(tree), std::string(c.left) + ";D");
    ExpectLinked(tree);
  }
  DataTree tree;
  DataNode::Unlink(nullptr);
  DataNode::Unlink(&tree);  // a root is never deleted
  tree.AddChild("A", nullptr, "s", nullptr);
  tree.DeleteChildren();
  EXPECT_EQ(tree.firstChild, nullptr);
}

TEST(DataTreeTest, DeeplyNestedFilesReadAndGoWithoutRecursion) {
  TempFolder folder;
  std::string text;
  // Each level is a name and an opening brace that is never closed. At this depth one call per
  // level could exhaust the stack, so reading, removing and the count below must all go by loops.
  constexpr int kDepth = 200000;
  for (int i = 0; i < kDepth; ++i) text += "Level\n{\n";
  WriteWholeFile(folder / "deep.txt", text);
  DataTree tree;
  ASSERT_TRUE(tree.ReadFile((folder / "deep.txt").c_str(), nullptr));
  int depth = 0;
  for (const DataNode* node = tree.firstChild; node != nullptr; node = node->firstChild) ++depth;
  EXPECT_EQ(depth, kDepth);
  EXPECT_TRUE(tree.RemoveEntriesFrom((folder / "deep.txt").c_str()));
}

TEST(DataTreeTest, TheGlobalTreeTakesAndDropsEntries) {
  // A source name of its own keeps the removal below from touching other entries of the global
  // tree.
  const char* source = "datatree_test global entries";
  DataNode* entry = dataTree.AddChild("Global Test Entry", "1", source, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parent, &dataTree);
  EXPECT_EQ(dataTree.FindChild("global test entry"), entry);
  EXPECT_TRUE(dataTree.RemoveEntriesFrom(source));
  EXPECT_EQ(dataTree.FindChild("global test entry"), nullptr);
}

}  // namespace
