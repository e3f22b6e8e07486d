// The layer check on small trees: includes against the libraries' links, and
// folder cycles against the accepted list.
#include "layercheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tempfolder.h"

namespace {

// Three libraries in a row (low, mid on low, high on mid), a second library
// in a deeper folder of high (high/wire on low only), and the program's own
// files in the root, linking high.
constexpr const char* kLayers =
    "# library folder links...\n"
    "lib_low low Threads::Threads\n"
    "lib_mid mid lib_low\n"
    "lib_high high lib_mid lib_wire\n"
    "lib_wire high/wire lib_low\n"
    "program . lib_high\n";

using Files = std::vector<std::pair<std::string, std::string>>;

// A clean tree: every include goes down or stays in its folder.
Files CleanTree() {
  // Some includes here are meant to pass without a word: the commented-out one in race.h, and
  // thirdparty.h, which is nowhere in the tree. main.cpp reaches mid only through lib_high, so
  // links must be followed further than one step. low/util/text.h including low/base/value.h is
  // half of several planted cycles: a case that makes value.h include something in low/util closes
  // the circle, so dropping that line would break those cases.
  return {{"low/base/value.h", "#pragma once\n"},
          {"low/base/value.cpp", "#include \"low/base/value.h\"\n#include <vector>\n"},
          {"low/util/text.h", "#pragma once\n#include \"low/base/value.h\"\n"},
          {"mid/rules/rule.h", "#pragma once\n  #  include \"low/util/text.h\"\n"},
          {"mid/rules/rule.cpp", "#include \"rule.h\"\n"},
          {"high/race/race.cpp", "#include \"mid/rules/rule.h\"\n#include \"low/base/value.h\"\n"},
          {"high/wire/socket.h", "#pragma once\n#include \"low/base/value.h\"\n"},
          {"high/race/link.cpp", "#include \"high/wire/socket.h\"\n"},
          {"main.cpp", "#include \"high/race/race.h\"\n#include \"mid/rules/rule.h\"\n"},
          {"high/race/race.h", "#pragma once\n// #include \"nowhere/missing.h\"\n#include \"thirdparty.h\"\n"}};
}

// One tree with its accepted cycles and the result wanted: status 0 for a pass, notes included,
// and 1 for a breach. A planted text is the whole file, and the line numbers in the expected
// messages count its lines.
struct Case {
  const char* name;
  Files planted;  // added to the clean tree, replacing a file of the same name
  const char* accepted;
  int status;
  std::vector<std::string> expected;    // each a part of the output
  std::vector<std::string> unexpected;  // none a part of the output
};

// Cycles are counted between folders, not files. In the new cycle, value.h includes
// low/util/other.h, which includes nothing, yet low/base and low/util now include each other
// through text.h. The accepted list parts its groups by blank lines; a group may run over several
// lines, and lines with # are comments. A cycle has to fit one group: the four folders joined
// through low/last/b.h fail although both halves are listed. A file belongs to the library of its
// deepest folder, so high/wire/socket.cpp is held to the links of lib_wire, not of lib_high.
const Case kCases[] = {
    {"a clean tree passes", {}, "", 0, {"0 breaches"}, {"note:"}},
    {"an upward include fails",
     {{"low/base/value.cpp", "#include \"low/base/value.h\"\n#include \"high/race/race.h\"\n"}},
     "",
     1,
     {"low/base/value.cpp:2: includes high/race/race.h of lib_high, which lib_low does not link"},
     {}},
    {"an include beside the file is found there first",
     {{"value.h", "#pragma once\n"}, {"low/base/value.cpp", "#include \"value.h\"\n"},
      {"low/base/race.h", "#pragma once\n"},
      {"low/util/text.cpp", "#include \"../base/race.h\"\n"}},
     "",
     0,
     {"0 breaches"},
     {}},
    {"a library reaches what its links link",
     {{"high/race/deep.cpp", "#include \"low/util/text.h\"\n"}},
     "",
     0,
     {"0 breaches"},
     {}},
    {"a deeper folder's library links only its own",
     {{"high/wire/socket.cpp", "#include \"mid/rules/rule.h\"\n"}},
     "",
     1,
     {"high/wire/socket.cpp:1: includes mid/rules/rule.h of lib_mid, which lib_wire does not link"},
     {}},
    {"a library's header in the root is the program's",
     {{"racelinks.h", "#pragma once\n"}, {"high/race/race.cpp", "#include \"racelinks.h\"\n"}},
     "",
     1,
     {"high/race/race.cpp:1: includes racelinks.h of program, which lib_high does not link"},
     {}},
    {"a file no library builds fails",
     {{"stray/loose.cpp", "#include \"low/base/value.h\"\n"}},
     "",
     1,
     {"stray/loose.cpp: no library builds this file"},
     {}},
    {"a new folder cycle fails",
     {{"low/base/value.h", "#pragma once\n#include \"low/util/other.h\"\n"}, {"low/util/other.h", "#pragma once\n"}},
     "",
     1,
     {"include cycle not on the accepted list: low/base low/util", "low/base joins it:",
      "low/base/value.h:2 includes low/util/other.h", "low/util/text.h:2 includes low/base/value.h"},
     {}},
    {"an accepted cycle passes",
     {{"low/base/value.h", "#pragma once\n#include \"low/util/other.h\"\n"}, {"low/util/other.h", "#pragma once\n"}},
     "# the two halves of the value\nlow/base\n  low/util\n",
     0,
     {"1 folder cycles, 0 breaches"},
     {"note:"}},
    {"a folder joining an accepted cycle fails, and is named",
     {{"low/base/value.h", "#pragma once\n#include \"low/util/other.h\"\n#include \"low/extra/more.h\"\n"},
      {"low/util/other.h", "#pragma once\n"},
      {"low/extra/more.h", "#pragma once\n#include \"low/util/text.h\"\n"}},
     "low/base low/util\n",
     1,
     {"include cycle not on the accepted list: low/base low/extra low/util", "low/extra joins it:"},
     {"low/base joins it", "low/util joins it"}},
    {"two accepted cycles joined into one fail",
     {{"low/base/value.h", "#pragma once\n#include \"low/util/other.h\"\n"},
      {"low/util/other.h", "#pragma once\n#include \"low/base/value.h\"\n#include \"low/more/a.h\"\n"},
      {"low/more/a.h", "#pragma once\n#include \"low/last/b.h\"\n"},
      {"low/last/b.h", "#pragma once\n#include \"low/more/a.h\"\n#include \"low/base/value.h\"\n"}},
     "low/base low/util\n\nlow/more low/last\n",
     1,
     {"include cycle not on the accepted list: low/base low/last low/more low/util"},
     {}},
    {"a cycle through a library's top files counts them as a folder",
     {{"mid/state.h", "#pragma once\n#include \"mid/rules/rule.h\"\n"},
      {"mid/rules/rule.cpp", "#include \"rule.h\"\n#include \"mid/state.h\"\n"}},
     "",
     1,
     {"include cycle not on the accepted list: mid mid/rules"},
     {}},
    {"an accepted cycle that has gone is noted, not failed",
     {},
     "low/base low/util\n\nmid mid/rules\n",
     0,
     {"note: accepted cycle low/base low/util is no longer whole; still in a cycle: none", "0 breaches"},
     {}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Carries only the case; each run makes its own folder, so planted files cannot reach the next
// one.
class LayerCheckTable : public ::testing::TestWithParam<Case> {};

TEST_P(LayerCheckTable, ReportsItsBreaches) {
  const Case& c = GetParam();
  TempFolder folder;
  // The tree gets a subfolder of its own, which keeps the two list files beside it out of the
  // checked sources.
  const std::filesystem::path source = folder / "src";
  Files files = CleanTree();
  for (const auto& planted : c.planted) {
    // The clean file goes first, so each path stands in the list once and the planted text is the
    // one written.
    std::erase_if(files, [&](const auto& file) { return file.first == planted.first; });
    files.push_back(planted);
  }
  for (const auto& [name, text] : files) {
    std::filesystem::create_directories((source / name).parent_path());
    WriteWholeFile((source / name).string(), text);
  }
  WriteWholeFile(folder / "layers.txt", kLayers);
  // Written even when nothing is accepted: an empty list is valid, while a missing one stops the
  // check with status 2.
  WriteWholeFile(folder / "cycles.txt", c.accepted);

  std::ostringstream out;
  EXPECT_EQ(RunLayerCheck({source, folder / "layers.txt", folder / "cycles.txt"}, out), c.status) << out.str();
  // EXPECT rather than ASSERT, so one run shows every missing part together with the whole output.
  for (const std::string& part : c.expected) EXPECT_NE(out.str().find(part), std::string::npos) << part << "\n" << out.str();
  for (const std::string& part : c.unexpected) EXPECT_EQ(out.str().find(part), std::string::npos) << part << "\n" << out.str();
}

INSTANTIATE_TEST_SUITE_P(Trees, LayerCheckTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  // Test names may hold only letters, digits and underscores, so "a clean tree passes" becomes
  // a_clean_tree_passes. Names must also be unique, so two cases may not differ in punctuation
  // alone. The cast is needed because isalnum is undefined for negative char values.
  for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// What the check cannot run on is said, never taken for a clean tree.
TEST(LayerCheck, MissingOrBadFilesStopTheCheck) {
  struct Bad {
    const char* layers;  // nullptr: no file
    bool cycles;
    bool source;
    const char* said;
  };
  // Each row spoils one thing and leaves the others in order, so the message can only come from
  // that one.
  const Bad kBad[] = {
      {nullptr, true, true, "cannot read the layers file"},
      {"# nothing\n", true, true, "names no library"},
      {"lib_alone\n", true, true, ":1: a library line needs a name and a folder"},
      {kLayers, false, true, "cannot read the accepted cycles"},
      {kLayers, true, false, "no source folder"},
  };
  for (const Bad& bad : kBad) {
    TempFolder folder;
    // Without a source the folder gets another name, so src is missing while the rest of the setup
    // stays the same.
    std::filesystem::create_directories(folder / (bad.source ? "src/low/base" : "elsewhere"));
    if (bad.layers != nullptr) WriteWholeFile(folder / "layers.txt", bad.layers);
    if (bad.cycles) WriteWholeFile(folder / "cycles.txt", "");
    std::ostringstream out;
    // Status 2 keeps a check that could not run apart from one that found breaches, which ends
    // with 1.
    EXPECT_EQ(RunLayerCheck({folder / "src", folder / "layers.txt", folder / "cycles.txt"}, out), 2) << bad.said;
    EXPECT_NE(out.str().find(bad.said), std::string::npos) << out.str();
  }
}

}  // namespace
