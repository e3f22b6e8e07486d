#include "foundation/text/texttable.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "foundation/files/filenames.h"
#include "tempfolder.h"

namespace {

// A dictionary as a translator writes it: comments, blank lines, spacing,
// a line without "=", a key without quotes, a self-translation, a duplicate
// and a reserved locale line.
const char* const kDictionary =
    "// Game dictionary\r\n"
    "\"Yes\" = \"Oui\"  // common answer\r\n"
    "\"No\"=\"Non\"\n"
    "\n"
    "\"PAUSED\"    =     \"EN PAUSE\"\n"
    "\"Error\" = \"Erreur\"\n"
    "this line has no equals sign\n"
    "Cancel = \"Annuler\"\n"
    "\"Same\" = \"Same\"\n"
    "\"Website\" = \"http://example.org\"\n"
    "\"__OSC_LOCALE_STRING\" = \"fr_FR.UTF-8\"\n"
    "\"\xC3\x89tape\" = \"Stage\"\n"
    "\"apple\" = \"pomme\"\n"
    "\"Zebra\" = \"z\xC3\xA8\x62re\"\n"
    "\"Last\" = \"Dernier\"";  // no line end at the end

void WriteGzip(const std::string& path, const std::string& text) {
  gzFile file = gzopen(path.c_str(), "wb9");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  ASSERT_EQ(gzclose(file), Z_OK);
}

TEST(TextTableTest, ParseLineCases) {
  struct Case {
    const char* line;
    int result;
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"\"Yes\" = \"Oui\" // answer\n", 0, "Yes", "Oui"},
      {"\"Yes\"=\"Yes\"", 0, "Yes", "Yes"},  // parsed; Add refuses it
      {"Yes = \"Oui\"", 0, "", "Oui"},       // no quote before "=": empty key
      {"no equals here", 0, "", ""},
      {"", -1, "", ""},
      {"   // only a comment", 0, "", ""},  // blanks are left: not empty
      {"// only a comment\r\n", -1, "", ""},
      {"\r\n", -1, "", ""},
      {"\"Open = \"Ouvrir\"", 0, "Open ", "Ouvrir"},        // key cut at "="
      {"\"Site\" = \"http://x.org\"", 0, "Site", "http:"},  // comment cut inside quotes
      {"\"Key\" = \"runs to the end", 0, "Key", "runs to the end"},
      {"\"Key\" = no quote", 0, "Key", ""},
      {"\"Key\" = \"\"", 0, "Key", ""},
      {"\"a\" = \"b\" = \"c\"", 0, "a", "b"},
  };
  for (const Case& c : cases) {
    std::string key = "old", text = "old";
    EXPECT_EQ(TextTable::ParseLine(c.line, key, text), c.result) << c.line;
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(text, c.text) << c.line;
  }
  std::string key, text;
  EXPECT_EQ(TextTable::ParseLine(nullptr, key, text), -1);
}

TEST(TextTableTest, TranslationReachesAtMost255CharactersPastTheEquals) {
  std::string key, text;
  // The opening quote 300 characters after the "=": too far.
  TextTable::ParseLine(("\"K\"=" + std::string(299, ' ') + "\"far\"").c_str(), key, text);
  EXPECT_EQ(text, "");
  // The opening quote right after the "=": the translation is cut after 254 characters.
  TextTable::ParseLine(("\"K\"=\"" + std::string(400, 'x')).c_str(), key, text);
  EXPECT_EQ(text, std::string(254, 'x'));
}

class TextTableFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void WriteDictionary(const std::string& path, const std::string& text) {
    if (GetParam())
      WriteGzip(path, text);
    else
      WriteWholeFile(path, text);
  }
  TempFolder folder_;
};

TEST_P(TextTableFileTest, LoadsPlainAndCompressedDictionaries) {
  WriteDictionary(folder_ / "GAME.DIC", kDictionary);
  TextTable table;
  // Yes, No, PAUSED, Error, Website, the locale, Etape, apple, Zebra, Last.
  ASSERT_EQ(table.Load(folder_.folder().c_str(), "GAME.DIC"), 10);
  EXPECT_EQ(table.Count(), 10);

  struct Case {
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"Yes", "Oui"},
      {"No", "Non"},
      {"PAUSED", "EN PAUSE"},
      {"Error", "Erreur"},
      {"Website", "http:"},
      {"\xC3\x89tape", "Stage"},
      {"apple", "pomme"},
      {"Zebra", "z\xC3\xA8\x62re"},
      {"Last", "Dernier"},
      {"Cancel", "Cancel"},  // its key had no quotes: not added
      {"Same", "Same"},      // translated to itself: not added
      {"yes", "yes"},        // case counts
      {"Unknown key", "Unknown key"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(table.Translate(c.key), c.expected) << c.key;
  EXPECT_STREQ(table.Translate(nullptr), "");
  EXPECT_EQ(table.Locale(), "fr_FR.UTF-8");

  // The entries are in byte order (unsigned, so the accented key comes last).
  for (int i = 1; i < table.Count(); ++i) EXPECT_LT(table.EntryAt(i - 1).key, table.EntryAt(i).key);
  EXPECT_EQ(table.EntryAt(table.Count() - 1).key, "\xC3\x89tape");
}

TEST_P(TextTableFileTest, FallsBackToTheDefaultFileAndClearsOnFailure) {
  WriteDictionary(folder_ / "GAME.DIC", "\"Yes\" = \"Oui\"\n");
  WriteDictionary(folder_ / "German.dic", "\"Yes\" = \"Ja\"\n\"No\" = \"Nein\"\n");
  const std::string base = folder_.folder();
  TextTable table;

  EXPECT_EQ(table.Load(base.c_str(), "German.dic"), 2);
  EXPECT_STREQ(table.Translate("Yes"), "Ja");
  EXPECT_EQ(table.Load(base.c_str(), "Missing.dic"), 1);  // GAME.DIC instead
  EXPECT_STREQ(table.Translate("Yes"), "Oui");
  EXPECT_STREQ(table.Translate("No"), "No");
  EXPECT_EQ(table.Load(base.c_str(), nullptr), 1);
  EXPECT_EQ(table.Load(base.c_str(), ""), 1);

  EXPECT_EQ(table.Load((folder_ / "nowhere/").c_str(), "German.dic"), -1);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_STREQ(table.Translate("Yes"), "Yes");
  EXPECT_EQ(table.Locale(), "");
}

TEST_P(TextTableFileTest, LongLinesAreReadInPieces) {
  // 300 characters of padding before the pair: the first 255 characters are
  // one line (no "="), the pair after them another.
  WriteDictionary(folder_ / "GAME.DIC", std::string(300, ' ') + "\"Long\" = \"Lang\"\n");
  TextTable table;
  EXPECT_EQ(table.Load(folder_.folder().c_str(), nullptr), 1);
  EXPECT_STREQ(table.Translate("Long"), "Lang");
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, TextTableFileTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gzip" : "Plain"; });

TEST(TextTableTest, AddRefusesEmptyAndSelfTranslationsAndGrowsInSteps) {
  TextTable table;
  EXPECT_EQ(table.Add(nullptr, "x"), -1);
  EXPECT_EQ(table.Add("x", nullptr), -1);
  EXPECT_EQ(table.Add("", "x"), -1);
  EXPECT_EQ(table.Add("x", ""), -1);
  EXPECT_EQ(table.Add("x", "x"), -1);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Capacity(), 0);

  for (int i = 0; i < 129; ++i) ASSERT_EQ(table.Add(std::string("k").append(std::to_string(i)).c_str(), "v"), 0);
  EXPECT_EQ(table.Count(), 129);
  EXPECT_EQ(table.Capacity(), 256);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Capacity(), 0);
}

TEST(TextTableTest, AnswersLiveInEachTablesOwnBuffer) {
  TempFolder folder;
  WriteWholeFile(folder / "French.dic", "\"Yes\" = \"Oui\"\n");
  WriteWholeFile(folder / "German.dic", "\"Yes\" = \"Ja\"\n");
  TextTable french, german;
  ASSERT_EQ(french.Load(folder.folder().c_str(), "French.dic"), 1);
  ASSERT_EQ(german.Load(folder.folder().c_str(), "German.dic"), 1);

  const char* oui = french.Translate("Yes");
  const char* ja = german.Translate("Yes");
  EXPECT_STREQ(oui, "Oui");
  EXPECT_STREQ(ja, "Ja");

  // A second translation through the same table overwrites the first answer.
  const char* first = french.Translate("Something");
  french.Translate("Other");
  EXPECT_STREQ(first, "Other");
  // Translating the previous answer again is safe.
  EXPECT_STREQ(french.Translate(french.Translate("Yes")), "Oui");
}

TEST(TextTableTest, LookupCutsToTheDestination) {
  TextTable table;
  char small[4];
  EXPECT_EQ(table.Lookup("abcdef", small, sizeof small), -1);
  EXPECT_STREQ(small, "abc");
  const std::string longKey(700, 'k');
  EXPECT_EQ(std::string(table.Translate(longKey.c_str())), std::string(511, 'k'));
}

TEST(TextTableTest, DictionaryLocaleLeavesCaseFoldingAndNumbersAlone) {
  TempFolder folder;
  WriteWholeFile(folder / "GAME.DIC", "\"__OSC_LOCALE_STRING\" = \"de_DE.ISO-8859-1\"\n\"Yes\" = \"Ja\"\n");
  TextTable table;
  ASSERT_EQ(table.Load(folder.folder().c_str(), nullptr), 2);
  EXPECT_EQ(table.Locale(), "de_DE.ISO-8859-1");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_FALSE(IsSafeFileNameChar('\xE4'));  // a-umlaut in Latin-1 stays unsafe
  char number[16];
  std::snprintf(number, sizeof number, "%.1f", 1.5);
  EXPECT_STREQ(number, "1.5");
}

}  // namespace
