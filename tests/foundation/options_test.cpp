/*
 * Checks the option items, the list that holds them and the text files they are stored in. Items
 * register with the list that is current while they are initialised; the list then writes them in
 * that order as key="value" lines and reads them back in whatever order the lines come. Most tests
 * write or make a file in a folder of their own, read it into a fresh set of items and compare the
 * values. Secrets take an extra step on both ways, as they are stored in protected form under a
 * key kept in the same folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/options/booloption.h"
#include "foundation/files/filestream.h"
#include "foundation/options/floatoption.h"
#include "foundation/options/intoption.h"
#include "foundation/options/optionlist.h"
#include "foundation/options/optionsection.h"
#include "foundation/options/secretstringoption.h"
#include "foundation/options/shortoption.h"
#include "foundation/options/signedshortoption.h"
#include "foundation/options/stringoption.h"
#include "platform/secretprotect.h"
#include "scopedenvironment.h"
#include "tempfolder.h"

namespace {

using namespace std::string_literals;

// One item of every kind, in two sections, declared the way the settings
// objects declare theirs.
struct EveryKind {
  // SetCurrent(true) has to come first, because Init adds an item to whichever list is current at
  // that moment. The order of the Init calls is therefore the order of the lines in the file. The
  // list holds pointers to the members, so an EveryKind must not be copied or moved.
  EveryKind() {
    items.SetCurrent(true);
    driving.Init("Driving");
    steeringHelp.Init("Steering Help", 0, 0, 3, "0=off 1=low 2=medium 3=high", true);
    queryPort.Init("Query Port Start", 34597, 1025, 65535, "range is 1025 - 65535", true);
    uniqueId.Init("Unique ID", 7, -32768, 32767, nullptr, true);
    music.Init("Music", 1, 0, 1, nullptr, true);
    musicVolume.Init("Music Volume", 0.6f, 0.0f, 1.0f, "0.0-1.0", true);
    tiny.Init("Tiny Float", 0.0f, -1.0f, 1.0f, nullptr, true);
    network.Init("Network");
    team.Init("Team", "Works Team", "name shown in the lists");
    password.Init("Join Password", "", "Password for clients to join game");
    lastInt.Init("Last Int", -5, -1000, 1000, nullptr, true);
    items.SetCurrent(false);
  }

  // Each value differs from its default and lies inside its range, so an item that was not written
  // or not read shows up in ExpectSameValues. The quotes in the team name and the small float put
  // the less common ways of writing to the test.
  void SetOtherValues() {
    steeringHelp.Set(2);
    queryPort.Set(60000);
    uniqueId.Set(-12345);
    music.Set(0);
    musicVolume.Set(0.25f);
    tiny.Set(0.0005f);
    team.Set("say \"hi\" (team)");
    password.Set("s3cr3t-Pa55");
    lastInt.Set(999);
  }

  // The floats are compared exactly, which works because the file keeps enough digits for them:
  // 0.25 is stored as 0.25000 and 0.0005 with ten decimals.
  void ExpectSameValues(const EveryKind& other) const {
    EXPECT_EQ(steeringHelp.value, other.steeringHelp.value);
    EXPECT_EQ(queryPort.value, other.queryPort.value);
    EXPECT_EQ(uniqueId.value, other.uniqueId.value);
    EXPECT_EQ(music.value, other.music.value);
    EXPECT_EQ(musicVolume.value, other.musicVolume.value);
    EXPECT_EQ(tiny.value, other.tiny.value);
    EXPECT_STREQ(team.value.Text(), other.team.value.Text());
    EXPECT_STREQ(password.value.Text(), other.password.value.Text());
    EXPECT_EQ(lastInt.value, other.lastInt.value);
  }

  // Declared before the items, so it is destroyed after them.
  OptionList items;
  OptionSection driving;
  IntOption steeringHelp;
  ShortOption queryPort;
  SignedShortOption uniqueId;
  BoolOption music;
  FloatOption musicVolume;
  FloatOption tiny;
  OptionSection network;
  StringOption team;
  SecretStringOption password;
  IntOption lastInt;
};

// Counts the line reads, to show how often a reader passes over the file.
class CountingStream : public FileStream {
 public:
  // Counts the call that meets the end of the file as well, so a single pass over n lines gives n
  // + 1.
  char* ReadLine(char* buffer, int size) override {
    ++lineReads;
    return FileStream::ReadLine(buffer, size);
  }
  int lineReads = 0;
};

// A line break at the end of the text adds no empty last line, while blank lines inside are kept:
// "a\n\nb\n" gives "a", "" and "b". JoinLines restores such a text exactly.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every option test keeps its secret key in a folder of its own.
class OptionsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_ / name; }

  // With all set, each item is written; without it, just those whose value differs from the
  // default. The result of Close counts too, so true means that the whole way to the finished file
  // succeeded.
  bool WriteFile(OptionList& list, const std::string& name, bool all, const char* header = nullptr) {
    FileStream stream;
    if (!stream.OpenWriteReplacing(Path(name), FileStream::kBackEndStandard, 1, true, true)) return false;
    if (!list.Write(stream, header, all)) return false;
    return stream.Close();
  }
  // The file's text after the engine header line.
  std::string Body(const std::string& name) const {
    const std::string text = ReadWholeFile(Path(name));
    // substr throws when its start lies beyond the text, so the start is limited to the size and a
    // file shorter than the header gives an empty body.
    return text.substr(std::min(text.size(), static_cast<std::size_t>(FileStream::kHeaderSize)));
  }
  // A file of the given option lines, without the engine header.
  void MakeFile(const std::string& name, const std::string& body) const { WriteWholeFile(Path(name), body); }
  // The ASSERT leaves only this helper when the file does not open; the test then goes on with
  // unread items.
  void ReadFile(OptionList& list, const std::string& name) const {
    FileStream stream;
    ASSERT_TRUE(stream.OpenRead(Path(name), 1)) << name;
    list.Read(stream);
  }

  // The order of these two matters: configHome_ is built from the path of folder_, and members are
  // destroyed in reverse, so the folder outlasts the setting that points to it. The secret key is
  // looked for below this path, which keeps the tests off the user's real key.
  TempFolder folder_;
  ScopedEnvironment configHome_{"XDG_CONFIG_HOME", folder_.path()};
};

TEST_F(OptionsTest, EveryKindReadsBackEqualInAnyLineOrder) {
  EveryKind written;
  written.SetOtherValues();
  ASSERT_TRUE(WriteFile(written.items, "all.ini", true, "[TEST]"));

  EveryKind fresh;
  ReadFile(fresh.items, "all.ini");
  written.ExpectSameValues(fresh);
  // The file held the protected form, so the password does not count as read from plain text.
  EXPECT_FALSE(fresh.password.readPlain);

  // The same lines in other orders give the same values.
  std::vector<std::string> lines = SplitLines(Body("all.ini"));
  const std::vector<std::string> inOrder = lines;
  std::reverse(lines.begin(), lines.end());
  MakeFile("reversed.ini", JoinLines(lines));
  std::vector<std::string> interleaved;
  for (std::size_t i = 0; i < inOrder.size(); i += 2) interleaved.push_back(inOrder[i]);
  for (std::size_t i = 1; i < inOrder.size(); i += 2) interleaved.push_back(inOrder[i]);
  MakeFile("interleaved.ini", JoinLines(interleaved));
  for (const char* name : {"reversed.ini", "interleaved.ini"}) {
    SCOPED_TRACE(name);
    EveryKind other;
    ReadFile(other.items, name);
    written.ExpectSameValues(other);
  }
}

TEST_F(OptionsTest, FileLayoutOfItemsAndSections) {
  EveryKind list;
  list.tiny.Set(0.0005f);
  ASSERT_TRUE(WriteFile(list.items, "layout.ini", true, "[TEST]"));
  // A comment follows the value only where the item has one. The second section is set off by an
  // empty line, but the first follows the header text directly.
  EXPECT_EQ(Body("layout.ini"),
            "[TEST]\n"
            "[ Driving ]\n"
            "Steering Help=\"0\" // 0=off 1=low 2=medium 3=high\n"
            "Query Port Start=\"34597\" // range is 1025 - 65535\n"
            "Unique ID=\"7\"\n"
            "Music=\"1\"\n"
            "Music Volume=\"0.60000\" // 0.0-1.0\n"
            "Tiny Float=\"0.0005000000\"\n"
            "\n[ Network ]\n"
            "Team=\"Works Team\" // name shown in the lists\n"
            "Join Password=\"\" // Password for clients to join game\n"
            "Last Int=\"-5\"\n");

  struct Case {
    float value;
    const char* text;
  };
  // Five decimals are the rule; a value other than zero whose size is below 0.001 gets ten, since
  // 0.0005 would keep just two digits otherwise. The limit itself, 0.001, stays at five, and the
  // sign plays no part.
  const Case cases[] = {{0.0005f, "0.0005000000"},
                        {0.001f, "0.00100"},
                        {0.0f, "0.00000"},
                        {-0.0005f, "-0.0005000000"},
                        {-0.5f, "-0.50000"}};
  for (const Case& c : cases) {
    list.tiny.Set(c.value);
    ASSERT_TRUE(WriteFile(list.items, "float.ini", true));
    EXPECT_NE(Body("float.ini").find(std::string("Tiny Float=\"") + c.text + "\"\n"), std::string::npos) << c.text;
  }
}

TEST_F(OptionsTest, OnlyChangedValuesAreWrittenAgainstStoredDefaults) {
  EveryKind list;
  ASSERT_TRUE(WriteFile(list.items, "defaults.ini", false, "[TEST]"));
  // Values fresh from Init equal their defaults, so the sections are all that remains.
  EXPECT_EQ(Body("defaults.ini"), "[TEST]\n[ Driving ]\n\n[ Network ]\n");

  // The master rule: values read from a master file become the defaults, and
  // only what differs from them is stored.
  list.SetOtherValues();
  // From here on the present values are the defaults, so the next file is as bare as the first
  // although nothing is at its Init value. Without a header text the first section also starts
  // with an empty line.
  list.items.StoreAsDefaults();
  ASSERT_TRUE(WriteFile(list.items, "master.ini", false));
  EXPECT_EQ(Body("master.ini"), "\n[ Driving ]\n\n[ Network ]\n");
  list.queryPort.Set(40000);
  list.password.Set("another one");
  ASSERT_TRUE(WriteFile(list.items, "changed.ini", false));
  const std::vector<std::string> lines = SplitLines(Body("changed.ini"));
  // The lines are: empty, Driving, the port, empty, Network, the password. That puts the two
  // changed items at 2 and 5.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Query Port Start=\"40000\" // range is 1025 - 65535");
  // rfind with position 0 tests the start of the line alone. The protected text after the prefix
  // is not compared.
  EXPECT_EQ(lines[5].rfind("Join Password=\"" + std::string(platform::kProtectedSecretPrefix), 0), 0u) << lines[5];

  list.items.ResetAll();
  // ResetAll goes back to the stored default 60000, not to the 34597 given to Init.
  EXPECT_EQ(list.queryPort.value, 60000);
  EXPECT_STREQ(list.password.value.Text(), "s3cr3t-Pa55");
}

TEST_F(OptionsTest, LineRulesOfTheReader) {
  struct Case {
    const char* what;
    std::string lines;
    std::function<void(const EveryKind&)> expect;
  };
  // Keys match without regard to case but otherwise character by character up to the first "="
  // after any leading ones: a blank before "=" or a "=" in front makes a different key, and the
  // line is passed over. One quote is taken off each end of a value, so quotes further inside
  // stay. Of two lines with one key, the first counts for a single item.
  const Case cases[] = {
      {"no quotes", "Steering Help=2\n", [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 2); }},
      {"opening quote only", "Steering Help=\"2\n", [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 2); }},
      {"key in lower case", "steering help=\"3\"\n", [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 3); }},
      {"blank before =", "Steering Help =\"3\"\n", [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 0); }},
      {"comment replaces the item's", "Team=\"a // b\"\n",
       [](const EveryKind& k) {
         // "//" starts the comment even between quotes. The value loses its opening quote and ends
         // before the slashes, and the closing quote falls to the comment.
         EXPECT_STREQ(k.team.value.Text(), "a ");
         EXPECT_STREQ(k.team.comment.Text(), "b\"");
       }},
      {"empty comment keeps the item's", "Team=\"c\" // \nMusic=\"0\" //",
       [](const EveryKind& k) {
         EXPECT_STREQ(k.team.value.Text(), "c");
         EXPECT_STREQ(k.team.comment.Text(), "name shown in the lists");
       }},
      {"comment line and blank lines", "// Steering Help=\"3\"\n\n   \nSteering Help=\"1\"\n",
       [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 1); }},
      {"line ends of both kinds", "Steering Help=\"3\"\r\nMusic=\"0\"\r\nTeam=\"crlf\"\r\n",
       [](const EveryKind& k) {
         EXPECT_EQ(k.steeringHelp.value, 3);
         EXPECT_EQ(k.music.value, 0);
         EXPECT_STREQ(k.team.value.Text(), "crlf");
       }},
      {"last line without line end", "Music=\"1\"\nLast Int=\"12\"",
       [](const EveryKind& k) { EXPECT_EQ(k.lastInt.value, 12); }},
      {"first of two lines with one key", "Last Int=\"1\"\nLast Int=\"2\"\n",
       [](const EveryKind& k) { EXPECT_EQ(k.lastInt.value, 1); }},
      {"empty value", "Steering Help=\nTeam=\n",
       [](const EveryKind& k) {
         // An empty text leaves a number as it was but empties a string.
         EXPECT_EQ(k.steeringHelp.value, 0);
         EXPECT_STREQ(k.team.value.Text(), "");
       }},
      {"a quote only", "Team=\"\n", [](const EveryKind& k) { EXPECT_STREQ(k.team.value.Text(), ""); }},
      {"quotes inside", "Team=\"\"x\" \"y\"\"\n",
       [](const EveryKind& k) { EXPECT_STREQ(k.team.value.Text(), "\"x\" \"y\""); }},
      {"section header line", "[ Driving ]\nSteering Help=\"2\"\n",
       [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 2); }},
      {"leading = belong to the key", "=Steering Help=\"2\"\n====\n",
       [](const EveryKind& k) { EXPECT_EQ(k.steeringHelp.value, 0); }},
      {"key without value", "Music\nSteering Help\n",
       [](const EveryKind& k) {
         EXPECT_EQ(k.music.value, 1);
         EXPECT_EQ(k.steeringHelp.value, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile("rules.ini", c.lines);
    // A new set for each case, so an item that its lines do not reach shows the default.
    EveryKind list;
    ReadFile(list.items, "rules.ini");
    c.expect(list);
  }
}

TEST_F(OptionsTest, NumericTextsAreClampedIntoTheirRange) {
  struct Case {
    const char* text;
    std::int64_t before;
    std::int64_t after;
  };
  EveryKind k;
  // Stores the starting value directly, past the clamping in Set, and then parses. The comparison
  // is made in 64 bits so that one lambda serves the signed, unsigned and 16-bit items alike.
  auto check = [](auto& item, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      item.value = static_cast<decltype(item.value)>(c.before);
      item.Parse(c.text);
      EXPECT_EQ(static_cast<std::int64_t>(item.value), c.after) << item.name.Text() << " <- \"" << c.text << "\"";
    }
  };
  // Range 0 to 3.
  check(k.steeringHelp, {{"7", 1, 3},
                         {"-2", 1, 0},
                         {"abc", 1, 0},
                         {" +2x", 0, 2},
                         {"", 1, 1},
                         {"99999999999", 0, 3},
                         {"-99999999999", 2, 0}});
  // Range 1025 to 65535: the low 16 bits count.
  check(k.queryPort, {{"34597", 2000, 34597},
                      {"65535", 2000, 65535},
                      {"65536", 2000, 1025},
                      {"131073", 2000, 1025},
                      {"-1", 2000, 65535},
                      {"100", 2000, 1025}});
  // The same 16 bits read as signed: 32768 turns into -32768 and 65535 into -1.
  check(k.uniqueId, {{"32767", 0, 32767}, {"32768", 0, -32768}, {"-1", 0, -1}, {"65535", 0, -1}});
  // Exactly "0" means off and an empty text keeps the value; other texts, even "00" and "false",
  // mean on.
  check(k.music, {{"0", 1, 0}, {"", 1, 1}, {"", 0, 0}, {"00", 0, 1}, {"false", 0, 1}, {"no", 0, 1}, {"1", 0, 1}});
  // With a maximum of 0, the on value is clamped back to off.
  BoolOption neverOn;
  neverOn.Init("Never On", 0, 0, 0, nullptr, false);
  check(neverOn, {{"1", 0, 0}, {"yes", 0, 0}});
  // Set returns the value it stored, after clamping, not the one it was given.
  EXPECT_EQ(k.steeringHelp.Set(-4), 0);
  EXPECT_EQ(k.steeringHelp.Set(9), 3);
  EXPECT_EQ(k.queryPort.Set(10), 1025);
  EXPECT_EQ(k.uniqueId.Set(-32768), -32768);
}

TEST_F(OptionsTest, FloatsRefuseNaNAndClampInfinities) {
  FloatOption f;
  f.Init("Spring", 16.0f, 8.0f, 512.0f, nullptr, false);
  // Comparisons with NaN are false, so checks against the limits alone would let it through. Set
  // keeps the old value and returns that.
  EXPECT_EQ(f.Set(std::numeric_limits<float>::quiet_NaN()), 16.0f);
  EXPECT_EQ(f.value, 16.0f);
  struct Case {
    const char* text;
    bool taken;
    float after;
  };
  // Parse returns false just for NaN and then leaves the value alone. A number too large for a
  // float counts as infinity and goes to the limit on its side. "abc" reads as 0 and is raised to
  // the minimum of 8.
  const Case cases[] = {{"nan", false, 16.0f}, {"-nan", false, 16.0f},  {"inf", true, 512.0f},
                        {"-inf", true, 8.0f},  {"1e999", true, 512.0f}, {"-1e999", true, 8.0f},
                        {"abc", true, 8.0f},   {"24.5", true, 24.5f},   {"  +3e1xyz", true, 30.0f}};
  for (const Case& c : cases) {
    f.value = 16.0f;
    EXPECT_EQ(f.Parse(c.text), c.taken) << c.text;
    EXPECT_EQ(f.value, c.after) << c.text;
  }
  FloatOption wide;
  // Even with the widest range an infinity is stored as the finite FLT_MAX.
  wide.Init("Extrapolation Time", 2.0f, 0.0f, FLT_MAX, nullptr, false);
  wide.Parse("inf");
  EXPECT_EQ(wide.value, FLT_MAX);
}

TEST_F(OptionsTest, StringValuesReadBackUnchangedOrAreRefused) {
  // A secret is protected in the file, so only a zero byte or a length
  // beyond the limit of 16384 characters keeps it out.
  struct Case {
    std::string text;
    bool plainTakes;
    bool secretTakes;
  };
  // Plain strings refuse "//" and line breaks because these would end the value or the line in the
  // file. The zero byte case gives its length, 9, since a plain literal would stop at the zero.
  // 16384 and 16385 characters lie on either side of the limit.
  const Case cases[] = {
      {"", true, true},
      {"say \"hi\"", true, true},
      {"\"leading quote", true, true},
      {"trailing quote\"", true, true},
      {"\"", true, true},
      {"one / slash, (parens) = sign", true, true},
      {"  blanks around  ", true, true},
      {"http://example", false, true},
      {"line\nbreak", false, true},
      {"carriage\rreturn", false, true},
      {std::string("zero\0byte", 9), false, false},
      {std::string(16384, 'x'), true, true},
      {std::string(16385, 'x'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    EveryKind written;
    EXPECT_EQ(written.team.Set(c.text), c.plainTakes);
    // A refused Set leaves the earlier value, so the file below carries the default and the
    // comparison after reading still holds.
    if (!c.plainTakes) {
      EXPECT_STREQ(written.team.value.Text(), "Works Team");
    }
    EXPECT_EQ(written.password.Set(c.text), c.secretTakes);
    ASSERT_TRUE(WriteFile(written.items, "strings.ini", true));
    EveryKind read;
    ReadFile(read.items, "strings.ini");
    EXPECT_STREQ(read.team.value.Text(), written.team.value.Text());
    EXPECT_STREQ(read.password.value.Text(), written.password.value.Text());
  }

  // A value stored without Set still gives one well-formed line.
  EveryKind direct;
  // Goes to the string inside the item and so past the checks of StringOption::Set.
  direct.team.value.Set("cut // here\nLast Int=\"7\"");
  ASSERT_TRUE(WriteFile(direct.items, "direct.ini", true));
  EveryKind read;
  ReadFile(read.items, "direct.ini");
  EXPECT_STREQ(read.team.value.Text(), "cut ");
  // Still the default: a line break written as it stands would have turned the rest of the text
  // into a "Last Int" line of its own.
  EXPECT_EQ(read.lastInt.value, -5);
}

TEST_F(OptionsTest, SecretsAreProtectedInTheFile) {
  EveryKind list;
  // The quotes and the "//" would cut a plain value short, so reading the text back whole also
  // shows that they never reach the file as they are.
  const std::string secret = "Pa55-w0rd \"//\" end";
  ASSERT_TRUE(list.password.Set(secret));
  ASSERT_TRUE(WriteFile(list.items, "secret.ini", true));
  const std::string bytes = ReadWholeFile(Path("secret.ini"));
  EXPECT_EQ(bytes.find("Pa55"), std::string::npos);
  EXPECT_NE(bytes.find(platform::kProtectedSecretPrefix), std::string::npos);
  EveryKind read;
  ReadFile(read.items, "secret.ini");
  EXPECT_STREQ(read.password.value.Text(), secret.c_str());

  // An older file holds the password in plain text: it is read, and the next
  // write protects it.
  MakeFile("old.ini", "Join Password=\"old-plain\"\n");
  EveryKind old;
  ReadFile(old.items, "old.ini");
  EXPECT_STREQ(old.password.value.Text(), "old-plain");
  EXPECT_TRUE(old.password.readPlain);
  ASSERT_TRUE(WriteFile(old.items, "old.ini", true));
  EXPECT_EQ(ReadWholeFile(Path("old.ini")).find("old-plain"), std::string::npos);
  EveryKind again;
  ReadFile(again.items, "old.ini");
  EXPECT_STREQ(again.password.value.Text(), "old-plain");
  EXPECT_FALSE(again.password.readPlain);

  // A protected text that cannot be opened is a password set but unknown:
  // not the value held before, not "none", and written back as it was until
  // a new value is set.
  const std::string damagedText = std::string(platform::kProtectedSecretPrefix) + "AAAAdamaged";
  MakeFile("damaged.ini", "Join Password=\"" + damagedText + "\"\n");
  EveryKind damaged;
  // A value set beforehand, to show that reading replaces it even when the text cannot be opened.
  damaged.password.Set("held before");
  ReadFile(damaged.items, "damaged.ini");
  EXPECT_STREQ(damaged.password.value.Text(), "");
  EXPECT_TRUE(damaged.password.IsSealed());
  EXPECT_FALSE(damaged.password.IsDefault());
  // Written with all unset, so the line appears only because a sealed password does not count as
  // the default.
  ASSERT_TRUE(WriteFile(damaged.items, "damaged.ini", false));
  EXPECT_NE(Body("damaged.ini").find("Join Password=\"" + damagedText + "\""), std::string::npos);
  damaged.password.ResetToDefault();
  EXPECT_FALSE(damaged.password.IsSealed());
  // The file still holds the damaged text, so this seals the item again and lets the Set below
  // show that a new value lifts the seal too.
  ReadFile(damaged.items, "damaged.ini");
  ASSERT_TRUE(damaged.password.Set("new"));
  EXPECT_FALSE(damaged.password.IsSealed());
}

TEST_F(OptionsTest, SecretThatCannotBeProtectedStopsTheWrite) {
  // A key file of the wrong size is never replaced, so no key can be had.
  std::filesystem::create_directories(folder_ / "velora");
  WriteWholeFile(folder_ / "velora/secret.key", "short");
  EveryKind list;
  list.password.Set("must not leak");
  FileStream stream;
  // Opened for writing in place instead of through WriteFile, so that whatever was written before
  // the failure is there to be searched.
  ASSERT_TRUE(stream.OpenWrite(Path("noprotect.ini"), FileStream::kBackEndStandard, 1, true, true));
  EXPECT_FALSE(list.items.Write(stream, "[TEST]", true));
  stream.Close();
  EXPECT_EQ(ReadWholeFile(Path("noprotect.ini")).find("must not leak"), std::string::npos);
  // With an empty password there is nothing to protect.
  list.password.Set("");
  // The damaged key file is still in place, so this succeeds only if no key is asked for.
  ASSERT_TRUE(WriteFile(list.items, "empty.ini", true));
}

TEST_F(OptionsTest, DamagedFilesFailCleanly) {
  std::string junk;
  std::uint32_t state = 12345;
  // A fixed start value gives the same junk in each run. The unsigned arithmetic wraps modulo 2^32
  // by definition, and the top byte is used because the low bits of such a generator repeat after
  // a few steps.
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    junk += static_cast<char>(state >> 24);
  }
  const std::string longLine(100 * 1024, 'x');
  struct Case {
    const char* what;
    std::string body;
    std::int32_t steering;  // expected "Steering Help"
    const char* team;       // expected "Team"
  };
  // A 100 kB line is dropped as a whole, so no shortened value is taken from it, and reading goes
  // on at the next line. A 60 kB line is still read. A zero byte ends the text of its line: the
  // Team="x" behind it is lost and the Team on the next line counts. The s suffix keeps the zero
  // bytes in the strings.
  const Case cases[] = {
      {"100 kB line between items", "Steering Help=\"2\"\n" + longLine + "\nTeam=\"after\"\n", 2, "after"},
      {"100 kB value of an item", "Team=\"" + longLine + "\"\nSteering Help=\"1\"\n", 1, "Works Team"},
      {"100 kB line of an item's key and digits", "Steering Help=\"" + std::string(100 * 1024, '3') + "\"\n", 0,
       "Works Team"},
      {"100 kB line with a comment", "Team=\"c\" // " + longLine + "\n", 0, "Works Team"},
      {"60 kB comment", "Team=\"c\" // " + std::string(60000, 'c') + "\n", 0, "c"},
      {"missing closing quote", "Team=\"open\nSteering Help=\"3\n", 3, "open"},
      {"binary junk", junk, 0, "Works Team"},
      {"junk around items", junk + "\nSteering Help=\"1\"\n" + junk + "\nTeam=\"t\"\n" + junk, 1, "t"},
      {"zero byte inside a line", "Steering Help=\"2\"\0Team=\"x\"\nTeam=\"y\"\n"s, 2, "y"},
      {"zero byte inside a long line", "Team=\"t\"\0"s + std::string(3000, 'x') + "\"\nSteering Help=\"1\"\n", 1, "t"},
      {"only equals signs", "=\n==\n===\n", 0, "Works Team"},
      {"empty file", "", 0, "Works Team"},
      {"header only", "//[[Kv", 0, "Works Team"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile("damaged.ini", c.body);
    EveryKind list;
    ReadFile(list.items, "damaged.ini");
    EXPECT_EQ(list.steeringHelp.value, c.steering);
    EXPECT_STREQ(list.team.value.Text(), c.team);
    // Even the 60 kB comment is stored cut to this limit.
    EXPECT_LE(list.team.comment.Length(), 4096);
  }

  // A compressed option file cut short reads what it can and ends.
  EveryKind written;
  written.SetOtherValues();
  FileStream gzip;
  ASSERT_TRUE(gzip.OpenWrite(Path("cut.gz"), FileStream::kBackEndGzipLevel9, 1, true, true));
  ASSERT_TRUE(written.items.Write(gzip, nullptr, true));
  ASSERT_TRUE(gzip.Close());
  const std::string whole = ReadWholeFile(Path("cut.gz"));
  // The gzip trailer takes 8 bytes, so leaving off 9 also cuts into the compressed data.
  for (std::size_t size : {whole.size() / 2, whole.size() - 9, std::size_t{12}}) {
    WriteWholeFile(Path("cut.gz"), whole.substr(0, size));
    EveryKind read;
    FileStream stream;
    // No values are checked: how much can be read depends on where the cut falls. Opening may be
    // refused as well; what counts is that the read comes to an end.
    if (stream.OpenRead(Path("cut.gz"), 1)) read.items.Read(stream);
  }
}

TEST_F(OptionsTest, ListReadMatchesItemByItemSearch) {
  // Files with repeated and missing keys, in several orders; the list read
  // must give what searching the items one by one gives.
  const char* files[] = {
      "A=1\nB=2\nA=3\n", "B=2\nA=1\nA=3\n", "C=9\nA=1\nX=0\nB=2\nA=3\nB=4\n", "A=1\n// note\n\nB=2\nA=3\nC=5\n",
      "A=7\n",           "X=1\nY=2\n",
  };
  // Keys appear twice in some of these orders, so two items of one list compete for the same
  // lines.
  const std::vector<std::vector<const char*>> itemOrders = {
      {"A", "B", "A"}, {"B", "A", "A"}, {"C", "A", "B", "A"}, {"A", "A", "A"}};
  for (const char* file : files) {
    for (const auto& order : itemOrders) {
      SCOPED_TRACE(std::string(file) + " / " + std::to_string(order.size()));
      MakeFile("search.ini", file);
      OptionList byList;
      OptionList byItem;
      std::vector<std::unique_ptr<IntOption>> listItems, searchItems;
      for (const char* key : order) {
        listItems.push_back(std::make_unique<IntOption>());
        // The default -1 occurs in none of the files, so it marks an item whose key was not found.
        listItems.back()->Init(key, -1, -100, 100, nullptr, false);
        byList.Add(listItems.back().get(), false);
        searchItems.push_back(std::make_unique<IntOption>());
        searchItems.back()->Init(key, -1, -100, 100, nullptr, false);
      }
      ReadFile(byList, "search.ini");
      FileStream stream;
      ASSERT_TRUE(stream.OpenRead(Path("search.ini"), 1));
      for (auto& item : searchItems) item->ReadFrom(stream);
      // Where the searches leave the stream belongs to the behaviour that the list read has to
      // match.
      const int searchEnd = stream.Tell();
      for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(listItems[i]->value, searchItems[i]->value) << i;

      // ReadFile keeps its stream to itself, so the list is read once more through one whose
      // position can be asked.
      FileStream listStream;
      ASSERT_TRUE(listStream.OpenRead(Path("search.ini"), 1));
      byList.Read(listStream);
      EXPECT_EQ(listStream.Tell(), searchEnd);
    }
  }
}

TEST_F(OptionsTest, EveryLineIsReadOnceInAnyOrder) {
  OptionList list;
  std::vector<std::unique_ptr<IntOption>> items;
  std::string inOrder, reversed;
  for (int i = 0; i < 300; ++i) {
    items.push_back(std::make_unique<IntOption>());
    items.back()->Init(("Item " + std::to_string(i)).c_str(), 0, 0, 1000, nullptr, false);
    list.Add(items.back().get(), false);
    // The value is i + 1, so no item's expected value equals its default of 0.
    const std::string line = "Item " + std::to_string(i) + "=\"" + std::to_string(i + 1) + "\"\n";
    inOrder += line;
    reversed = line + reversed;
  }
  for (const std::string& body : {inOrder, reversed}) {
    MakeFile("count.ini", body);
    // Back to 0, so values left from the first body cannot pass for values read from the second.
    list.ResetAll();
    CountingStream stream;
    ASSERT_TRUE(stream.OpenRead(Path("count.ini"), 1));
    list.Read(stream);
    // 300 lines and the read that finds the end. Searching from the start of the file for each
    // item would take 1 + 2 + ... + 300 = 45150 reads.
    EXPECT_EQ(stream.lineReads, 301);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(items[i]->value, i + 1);
  }
}

TEST_F(OptionsTest, RegistrationFollowsTheCurrentList) {
  IntOption loose;
  // No list is current, so the request to register has no effect and the item stays usable on its
  // own.
  loose.Init("Loose", 1, 0, 2, nullptr, true);
  EXPECT_EQ(OptionItem::Register(&loose), &loose);

  OptionList list;
  list.SetCurrent(true);
  EXPECT_EQ(currentOptionList, &list);
  IntOption registered, unregistered;
  registered.Init("Registered", 1, 0, 2, nullptr, true);
  unregistered.Init("Unregistered", 1, 0, 2, "no", false);
  list.SetCurrent(false);
  EXPECT_EQ(currentOptionList, nullptr);
  IntOption late;
  late.Init("Late", 1, 0, 2, nullptr, true);
  // One item of three: the second was initialised with the flag off, the third after the list had
  // stopped being current.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItemAt(0), &registered);

  // An owned entry goes with the list.
  auto* owned = new StringOption;
  owned->Init("Owned", "text", "comment");
  list.Add(owned, true);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);

  {
    // The list is destroyed while still current, and its destructor has to clear the global
    // pointer, or the next Init would register with a list that is gone.
    OptionList shortLived;
    shortLived.SetCurrent(true);
  }
  EXPECT_EQ(currentOptionList, nullptr);
}

}  // namespace
