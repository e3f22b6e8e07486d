/*
 * Runs the results writer through whole sessions in a temporary folder and checks the XML it
 * leaves there. A run goes Begin, BeginSession, any event lines, EndSession with the entries, then
 * Close, which picks the file name with a number drawn from a callback and copies the result out.
 * Exact lines are looked up in the raw text, while structure and unescaped values are read back
 * through tinyxml2. The text helpers and the sort order are tested on their own, without a file.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/filestream.h"
#include "racecontrol/results/resultsfile.h"
#include "racecontrol/results/resultsorder.h"
#include "racecontrol/results/xmltext.h"
#include "tempfolder.h"

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// A best lap of -1 means the driver has no timed lap. The one name in driverNames is the one that
// driver index 0 in the lap records refers to.
ResultsEntry Driver(const std::string& name, std::int32_t place, float bestLap) {
  ResultsEntry entry;
  entry.name = name;
  entry.place = place;
  entry.bestLap = bestLap;
  entry.driverNames = {name};
  return entry;
}

// Laps with a time of 90 s and sector lines at 30 and 60 s.
void GiveLaps(ResultsEntry& entry, int count) {
  for (int n = 0; n < count; ++n) {
    LapRecord lap;
    // Laps start at 10, 100, 190 and so on. Line times count from the start of the lap, so 30, 60
    // and a lap of 90 make three sectors of 30 s.
    lap.startTime = 10.0f + 90.0f * static_cast<float>(n);
    lap.line1Time = 30.0f;
    lap.line2Time = 60.0f;
    lap.lapTime = 90.0f;
    lap.place = 1;
    lap.driverAndPit = 0;
    // 255 is the full value and is written as 1.000.
    lap.fuel = 255;
    entry.laps.push_back(lap);
  }
  // Kept equal to the number of records; a test that wants a lap without a record raises it
  // afterwards.
  entry.lapsCompleted = count;
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return local;
}

// Looks at direct children only, in document order. GetText gives null for an element that does
// not begin with text, such as a Driver block, and the empty string added for it keeps the count
// right.
std::vector<std::string> Texts(const XMLElement* parent, const char* name) {
  std::vector<std::string> texts;
  for (const XMLElement* e = parent->FirstChildElement(name); e != nullptr; e = e->NextSiblingElement(name))
    texts.emplace_back(e->GetText() != nullptr ? e->GetText() : "");
  return texts;
}

class ResultsFileWriting : public ::testing::Test {
 protected:
  ResultsFile::Filing Filing(double sessionTime, const std::string& suffix = "R1") const {
    ResultsFile::Filing filing;
    filing.folder = temp.folder() + "Results/";
    filing.suffix = suffix;
    // The batch template needs a code even when the results file name has none, so an empty suffix
    // falls back to R1 here.
    filing.batchCode = suffix.empty() ? "R1" : suffix;
    // High enough that no old file is removed unless a test lowers it.
    filing.keep = 100;
    filing.sessionTime = sessionTime;
    filing.localTime = LocalTime(2026, 12, 14, 10, 20, 30);
    return filing;
  }
  // One session "Race" of the entries, filed after `sessionTime` seconds;
  // the path written, or "" when no file was.
  std::string WriteRace(const std::vector<ResultsEntry>& entries, double sessionTime = 60.0,
                        double lengthSeconds = 1800.0) {
    ResultsFile file;
    EXPECT_TRUE(file.Begin(ResultsHeader{}));
    file.BeginSession("Race", std::tm{}, 0, 5, lengthSeconds);
    file.LogEvent("Score", "Green flag", 12.34);
    file.EndSession(entries, "Race", true, 5, Filing(sessionTime));
    // The constant draw makes the file name predictable, but a second race filed into the same
    // folder would find that name taken.
    const bool written = file.Close(Filing(sessionTime), [] { return 42; });
    return written ? file.LastResultsFile() : std::string();
  }
  // Parses the file; the session element "Race" under RaceResults.
  const XMLElement* Race(const std::string& path) {
    // The returned element belongs to the fixture's document and is valid until the next file is
    // loaded into it. A missing root or RaceResults gives null, which callers check.
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    const XMLElement* root = document.FirstChildElement("sKarlinXML");
    if (root == nullptr || root->FirstChildElement("RaceResults") == nullptr) return nullptr;
    return root->FirstChildElement("RaceResults")->FirstChildElement("Race");
  }

  TempFolder temp;
  XMLDocument document;
};

TEST(ResultsXmlText, EscapesMarkupLatin1AndControlBytes) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Bytes above 0x7F are read as Latin-1 and written as two UTF-8 bytes, so E9 becomes C3 A9.
  // Newlines and other control bytes turn into spaces.
  const Case cases[] = {
      {"plain", "plain"},
      {"Tom & Jerry's <Cats>", "Tom &amp; Jerry&apos;s &lt;Cats&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"Ren\xE9", "Ren\xC3\xA9"},
      {"\xFF", "\xC3\xBF"},
      {"A\nB\x01", "A B "},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeXml(c.in), c.out) << c.in;
  // Long texts are kept whole.
  EXPECT_EQ(EscapeXml(std::string(600, '&')).size(), 600u * 5u);
  // Each control byte becomes its own space, hence the two at the end for the carriage return and
  // the tab.
  EXPECT_EQ(SingleLineText("A\n/kick B\r\t"), "A /kick B  ");
  // Whole points are written without a decimal part.
  EXPECT_EQ(PointsText(12.0f), "12");
  EXPECT_EQ(PointsText(7.5f), "7.5");
}

TEST(ResultsOrder, ScoredByBestLapThenUntimedThenDisqualified) {
  // The input order is mixed so that each rule shows. tieA comes before tieB although its place is
  // worse, so equal laps keep their input order. The untimed drivers go by place. The unscored
  // 70.0 lap does not lift its driver above the untimed ones, and dq1's 60.0, the fastest of all,
  // does not lift it above dq2.
  std::vector<ResultsEntry> entries = {
      Driver("dq2", 2, 80.0f), Driver("untimed3", 3, -1.0f), Driver("slow", 5, 95.0f),
      Driver("unscored", 1, 70.0f), Driver("fast", 6, 85.0f), Driver("tieA", 7, 90.0f),
      Driver("dq1", 9, 60.0f),  Driver("untimed1", 1, -1.0f), Driver("tieB", 4, 90.0f),
  };
  // Entries are addressed by position, so these marks must be set before the sort moves them.
  entries[0].finishStatus = 3;
  entries[6].finishStatus = 3;
  entries[3].eligible = false;
  SortResultsOrder(entries);
  std::vector<std::string> names;
  for (const ResultsEntry& entry : entries) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"fast", "tieA", "tieB", "slow", "untimed1", "untimed3", "unscored",
                                             "dq2", "dq1"}));
}

TEST_F(ResultsFileWriting, TheHeaderDescribesTheEventAndItsSettings) {
  ResultsHeader header;
  header.settingsType = 2;
  // Does not fit in 32 bits, so a narrowed time would show up in the text.
  header.dateTime = 5000000000;
  header.localTime = LocalTime(2009, 5, 17, 14, 3, 9);
  header.venue = "Kestrel & Ridge";
  header.trackLength = 3141.59f;
  header.connectionType = 5;
  header.upload = 512;
  header.download = 2048;
  header.allowedVehicles = "GT1|<GT2>";
  header.raceLaps = 5;
  ResultsFile file;
  ASSERT_TRUE(file.Begin(header));
  file.BeginSession("Race", header.localTime, header.dateTime, 5, 1800.0);
  file.EndSession({}, "Race", true, 0, Filing(60.0));
  ASSERT_TRUE(file.Close(Filing(60.0), [] { return 3; }));
  const std::string raw = ReadWholeFile(file.LastResultsFile());
  // Strings that span several tags also pin the order of the tags and that nothing stands between
  // them. The track length is rounded to one decimal, from 3141.59 to 3141.6.
  for (const char* line : {"<Setting>Quick Race</Setting>\n<PlayerFile></PlayerFile>\n<DateTime>5000000000</DateTime>\n"
                           "<TimeString>2009/05/17 14:03:09</TimeString>\n",
                           "<TrackVenue>Kestrel &amp; Ridge</TrackVenue>\n",
                           "<TrackLength>3141.6</TrackLength>\n<GameVersion>1.700</GameVersion>\n<Dedicated>0</Dedicated>\n"
                           "<ConnectionType upload=\"512\" download=\"2048\">LAN</ConnectionType>\n<RaceLaps>5</RaceLaps>\n",
                           "<VehiclesAllowed>GT1|&lt;GT2&gt;</VehiclesAllowed>\n",
                           "<Race>\n<DateTime>5000000000</DateTime>\n"})
    EXPECT_NE(raw.find(line), std::string::npos) << line;
  // The header sets neither value, and the tags are left out altogether, unlike the empty
  // PlayerFile tag above.
  EXPECT_EQ(raw.find("<ServerName>"), std::string::npos);
  EXPECT_EQ(raw.find("<MOTD>"), std::string::npos);
  // The two closing lines are 15 and 14 characters long with their newlines, 29 in all.
  EXPECT_EQ(raw.substr(raw.size() - 29), "</RaceResults>\n</sKarlinXML>\n");
}

TEST_F(ResultsFileWriting, DriverBlocksInBestLapOrderWithLapsAndSectors) {
  // Given first but with the slower best lap, so it must come second in the file.
  ResultsEntry slow = Driver("Slow", 1, 91.0f);
  GiveLaps(slow, 5);
  slow.finishStatus = 1;
  slow.totalTime = 460.0f;
  ResultsEntry fast = Driver("Tom & Jerry's <Cats>", 2, 89.5f);
  GiveLaps(fast, 5);
  fast.teamName = "Ren\xE9";
  // Status 2 is written as DNF together with its reason and without a finish time; status 1 gets
  // the finish time instead.
  fast.finishStatus = 2;
  fast.dnfReason = 1;
  const std::string path = WriteRace({slow, fast});
  ASSERT_FALSE(path.empty());
  // The name is made of the local time, the drawn number and the session code.
  EXPECT_EQ(std::filesystem::path(path).filename().string(), "2026_12_14_10_20_30-42R1.xml");
  const std::string raw = ReadWholeFile(path);
  // A search limited to position 0 tests that the file starts with this text.
  EXPECT_EQ(raw.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE sK [\n", 0), 0u);
  EXPECT_NE(raw.find("<Name>Tom &amp; Jerry&apos;s &lt;Cats&gt;</Name>"), std::string::npos);
  EXPECT_NE(raw.find("<TeamName>Ren\xC3\xA9</TeamName>"), std::string::npos);
  EXPECT_NE(raw.find("<Score et=\"12.3\">Green flag</Score>\n"), std::string::npos);

  const XMLElement* race = Race(path);
  ASSERT_NE(race, nullptr);
  // The session length of 1800 s is written in minutes.
  EXPECT_STREQ(race->FirstChildElement("Minutes")->GetText(), "30");
  EXPECT_STREQ(race->FirstChildElement("MostLapsCompleted")->GetText(), "5");
  const XMLElement* first = race->FirstChildElement("Driver");
  ASSERT_NE(first, nullptr);
  // The parser undoes the escaping, so this is the name as it was entered.
  EXPECT_STREQ(first->FirstChildElement("Name")->GetText(), "Tom & Jerry's <Cats>");
  EXPECT_STREQ(first->FirstChildElement("LapRankIncludingDiscos")->GetText(), "1");
  EXPECT_STREQ(first->FirstChildElement("FinishStatus")->GetText(), "DNF");
  EXPECT_STREQ(first->FirstChildElement("DNFReason")->GetText(), "Engine");
  EXPECT_EQ(first->FirstChildElement("FinishTime"), nullptr);
  const XMLElement* second = first->NextSiblingElement("Driver");
  EXPECT_STREQ(second->FirstChildElement("FinishStatus")->GetText(), "Finished Normally");
  EXPECT_STREQ(second->FirstChildElement("FinishTime")->GetText(), "460.0000");
  const XMLElement* lap = second->FirstChildElement("Lap");
  ASSERT_NE(lap, nullptr);
  EXPECT_EQ(lap->IntAttribute("num"), 1);
  EXPECT_DOUBLE_EQ(lap->DoubleAttribute("et"), 10.0);
  EXPECT_DOUBLE_EQ(lap->DoubleAttribute("s1") + lap->DoubleAttribute("s2") + lap->DoubleAttribute("s3"), 90.0);
  EXPECT_STREQ(lap->Attribute("fuel"), "1.000");
  EXPECT_EQ(Texts(second, "Lap").size(), 5u);
  // One driver drove every lap: no driver ranges.
  EXPECT_EQ(second->FirstChildElement("Swap"), nullptr);
}

TEST_F(ResultsFileWriting, LapsWithoutTimesAidRangesAndDriverSwaps) {
  ResultsEntry car = Driver("Anna", 1, 90.0f);
  GiveLaps(car, 5);
  car.driverNames = {"Anna", "Ben"};
  for (int n = 0; n < 5; ++n) {
    // Laps 1 to 3 carry 0xA, player control with TC at 2, and laps 4 and 5 just 0x2. Driver 0 has
    // laps 1 and 2 and driver 1 the rest, so the aid ranges and the driver ranges break at
    // different laps.
    car.laps[static_cast<std::size_t>(n)].controlFlags = n < 3 ? 0x2 | (2 << 2) : 0x2;
    car.laps[static_cast<std::size_t>(n)].driverAndPit = n < 2 ? 0 : 1;
  }
  // Lap 5 has no times: its start and lap time are written as dashes and the sector attributes are
  // left out, while place, fuel and the pit mark stay.
  car.laps[4].startTime = 0.0f;
  car.laps[4].line1Time = -1.0f;
  car.laps[4].line2Time = -1.0f;
  car.laps[4].lapTime = -1.0f;
  // Added with OR so the driver index in the same field survives; otherwise Ben's range would not
  // reach lap 5.
  car.laps[4].driverAndPit |= LapRecord::kPitBit;
  car.lapsCompleted = 6;  // one more than the lap array holds
  const std::string raw = ReadWholeFile(WriteRace({car}));
  EXPECT_NE(raw.find("<Lap num=\"5\" p=\"1\" et=\"--.---\" fuel=\"1.000\" pit=\"1\">--.----</Lap>\n"),
            std::string::npos);
  // A completed lap without a record becomes an empty element, and its attribute is called number
  // instead of num.
  EXPECT_NE(raw.find("<Lap number=\"6\"></Lap>\n"), std::string::npos);
  EXPECT_NE(raw.find("<ControlAndAids startLap=\"1\" endLap=\"3\">PlayerControl,TC=2</ControlAndAids>\n"
                     "<ControlAndAids startLap=\"4\" endLap=\"5\">PlayerControl</ControlAndAids>\n"),
            std::string::npos);
  EXPECT_NE(raw.find("<Swap startLap=\"1\" endLap=\"2\">Anna</Swap><Swap startLap=\"3\" endLap=\"5\">Ben</Swap>"),
            std::string::npos);
}

TEST_F(ResultsFileWriting, ADepartedDriverHasNoPointsAndCountsAsAPlayer) {
  ResultsEntry gone = Driver("Gone", 2, 95.0f);
  gone.departed = true;
  gone.isPlayer = true;
  // The better lap puts Here first, which the sibling lookup below depends on.
  const XMLElement* race = Race(WriteRace({Driver("Here", 1, 90.0f), gone}));
  ASSERT_NE(race, nullptr);
  const XMLElement* here = race->FirstChildElement("Driver");
  const XMLElement* departed = here->NextSiblingElement("Driver");
  EXPECT_STREQ(here->FirstChildElement("Connected")->GetText(), "1");
  EXPECT_NE(here->FirstChildElement("Points"), nullptr);
  EXPECT_STREQ(departed->FirstChildElement("Connected")->GetText(), "0");
  EXPECT_STREQ(departed->FirstChildElement("isPlayer")->GetText(), "1");
  EXPECT_STREQ(departed->FirstChildElement("ClassPosition")->GetText(), "-1");
  // The points tags are missing altogether, not written as zero.
  EXPECT_EQ(departed->FirstChildElement("Points"), nullptr);
  EXPECT_EQ(departed->FirstChildElement("ClassPoints"), nullptr);
}

TEST_F(ResultsFileWriting, SessionLengthAndMinutes) {
  struct Case {
    double sessionTime;
    double lengthSeconds;
    bool written;
    const char* minutes;
  };
  // A session of 4 s leaves no file and one of 6 s does. Minutes are the length divided by 60:
  // 6000000 s gives 100000, which is still written, while 6000060 s gives 100001 and is written as
  // 0, as is the huge length.
  const Case cases[] = {
      {4.0, 1800.0, false, nullptr},
      {6.0, 1800.0, true, "30"},
      {60.0, 3.062541e38, true, "0"},
      {60.0, 6000000.0, true, "100000"},
      {60.0, 6000060.0, true, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthSeconds);
    // The cases share the same local time and the same drawn number, so a file left by the
    // previous one would already hold the name.
    std::filesystem::remove_all(temp.folder() + "Results");
    const std::string path = WriteRace({Driver("A", 1, 90.0f)}, c.sessionTime, c.lengthSeconds);
    EXPECT_EQ(!path.empty(), c.written);
    // The memory file is gone whether or not a file was written.
    FileStream memory;
    EXPECT_FALSE(memory.OpenRead(ResultsFile::kMemoryName, 0));
    if (!c.written) continue;
    const XMLElement* race = Race(path);
    ASSERT_NE(race, nullptr);
    EXPECT_STREQ(race->FirstChildElement("Minutes")->GetText(), c.minutes);
  }
}

TEST_F(ResultsFileWriting, EventLinesAreCutInTheirTextAndOnlyWrittenInASection) {
  ResultsFile file;
  ASSERT_TRUE(file.Begin(ResultsHeader{}));
  // The finished line is returned even with no session open, but it does not reach the file, as
  // the search for its text below shows.
  EXPECT_EQ(file.LogEvent("Chat", "before", 1.0), "<Chat et=\"1.0\">before</Chat>\n");
  file.BeginSession("Race", std::tm{}, 0, 5, 1800.0);
  // Escaping turns 600 characters into 3000, so the text has to be cut. The closing tag is kept
  // whole, and the file must hold the same cut line that was returned.
  const std::string line = file.LogEvent("Chat", std::string(600, '&').c_str(), 2.0);
  EXPECT_LE(line.size(), ResultsFile::kMaxEventLine);
  EXPECT_EQ(line.substr(line.size() - 8), "</Chat>\n");
  // Would be found if the cut fell just before the semicolon of an escaped ampersand.
  EXPECT_EQ(line.find("&amp</"), std::string::npos);
  file.EndSession({}, "Race", true, 0, Filing(60.0));
  ASSERT_TRUE(file.Close(Filing(60.0), [] { return 1; }));
  const std::string raw = ReadWholeFile(file.LastResultsFile());
  EXPECT_EQ(raw.find("before"), std::string::npos);
  EXPECT_NE(raw.find(line), std::string::npos);
  XMLDocument parsed;
  EXPECT_EQ(parsed.Parse(raw.c_str()), tinyxml2::XML_SUCCESS);
}

TEST_F(ResultsFileWriting, TwoSessionsShareOneFileWithoutACode) {
  ResultsFile file;
  ASSERT_TRUE(file.Begin(ResultsHeader{}));
  for (const char* session : {"Practice1", "Qualify"}) {
    file.BeginSession(session, std::tm{}, 0, 2147483647, 3600.0);
    file.EndSession({Driver("A", 1, 90.0f)}, session, false, 3, Filing(60.0, ""));
    // Ending a session closes its section but not the file, so the next session goes into the same
    // RaceResults.
    EXPECT_FALSE(file.SectionOpen());
  }
  ASSERT_TRUE(file.Close(Filing(60.0, ""), [] { return 5; }));
  // The draw of 5 is padded to two digits, and an empty suffix leaves nothing after it.
  EXPECT_EQ(std::filesystem::path(file.LastResultsFile()).filename().string(), "2026_12_14_10_20_30-05.xml");
  ASSERT_EQ(document.LoadFile(file.LastResultsFile().c_str()), tinyxml2::XML_SUCCESS);
  const XMLElement* results = document.FirstChildElement("sKarlinXML")->FirstChildElement("RaceResults");
  ASSERT_NE(results->FirstChildElement("Practice1"), nullptr);
  ASSERT_NE(results->FirstChildElement("Qualify"), nullptr);
  EXPECT_EQ(Texts(results->FirstChildElement("Qualify"), "Driver").size(), 1u);
}

TEST_F(ResultsFileWriting, ATakenNameIsDrawnAgainAndOldFilesArePruned) {
  const std::string folder = temp.folder() + "Results/";
  std::filesystem::create_directories(folder);
  // Listed from oldest to newest, with the date at the front of the name. They share the R1 code
  // of the session filed below, so they count towards its limit.
  const std::vector<std::string> older = {"2001_01_01_00_00_00-00R1.xml", "2001_01_02_00_00_00-00R1.xml",
                                          "2001_01_03_00_00_00-00R1.xml", "2001_01_04_00_00_00-00R1.xml"};
  for (const std::string& name : older) WriteWholeFile(folder + name, "old");
  WriteWholeFile(folder + "2001_01_01_00_00_00-00Q1.xml", "other session");
  WriteWholeFile(folder + "notes.xml", "not a results file");
  // Takes the name that the first draw of 42 would give.
  WriteWholeFile(folder + "2026_12_14_10_20_30-42R1.xml", "same second");

  ResultsFile file;
  ASSERT_TRUE(file.Begin(ResultsHeader{}));
  file.BeginSession("Race", std::tm{}, 0, 5, 1800.0);
  file.EndSession({Driver("A", 1, 90.0f)}, "Race", true, 1, Filing(60.0));
  ResultsFile::Filing filing = Filing(60.0);
  // The limit includes the new file. Six R1 files exist after the copy, so the three oldest go.
  filing.keep = 3;
  int draws = 0;
  // The first draw meets the taken name and the second gives a free one. The count below shows
  // that drawing stops there.
  ASSERT_TRUE(file.Close(filing, [&] { return draws++ == 0 ? 42 : 43; }));
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(file.LastResultsFile(), folder + "2026_12_14_10_20_30-43R1.xml");
  // Two older race-1 files stay beside the new one: the same second's file,
  // never overwritten, and the newest of the 2001 ones.
  EXPECT_EQ(ReadWholeFile(folder + "2026_12_14_10_20_30-42R1.xml"), "same second");
  for (std::size_t i = 0; i < older.size(); ++i)
    EXPECT_EQ(std::filesystem::exists(folder + older[i]), i == 3) << older[i];
  EXPECT_TRUE(std::filesystem::exists(folder + "2001_01_01_00_00_00-00Q1.xml"));
  EXPECT_TRUE(std::filesystem::exists(folder + "notes.xml"));
}

TEST_F(ResultsFileWriting, AFailedCopyKeepsTheLastResultsName) {
  ResultsFile file;
  // The same ResultsFile object runs all three sessions, so what it remembers from one carries
  // over to the next.
  auto session = [&](const ResultsFile::Filing& filing) {
    EXPECT_TRUE(file.Begin(ResultsHeader{}));
    file.BeginSession("Race", std::tm{}, 0, 5, 1800.0);
    file.EndSession({Driver("A", 1, 90.0f)}, "Race", true, 1, filing);
    return file.Close(filing, [] { return 1; });
  };
  ASSERT_TRUE(session(Filing(60.0)));
  const std::string first = file.LastResultsFile();
  // A plain file where the results folder should be.
  WriteWholeFile(temp.folder() + "blocked", "a file, not a folder");
  ResultsFile::Filing blocked = Filing(60.0);
  // Its parent is a plain file, so the folder cannot be created and the copy fails.
  blocked.folder = temp.folder() + "blocked/Results/";
  EXPECT_FALSE(session(blocked));
  // The name still points to the file written before, not to the one that failed.
  EXPECT_EQ(file.LastResultsFile(), first);
  // The failure is told with the system's reason, and forgotten once a file
  // is written again.
  EXPECT_NE(file.LastFailure().find("blocked/Results/"), std::string::npos) << file.LastFailure();
  EXPECT_NE(file.LastFailure().find(": Not a directory"), std::string::npos) << file.LastFailure();
  // A different code is needed because the draw is always 1 and the first session already took the
  // R1 name.
  ASSERT_TRUE(session(Filing(60.0, "Q1")));
  EXPECT_EQ(file.LastFailure(), "");
}

TEST_F(ResultsFileWriting, ABatchTemplateNameCannotAddACommand) {
  // The newline in the first name would otherwise put /kick at the start of a line of its own,
  // where it would read as a command. It becomes a space, and the text stays part of the name.
  WriteRace({Driver("A\n/kick B", 1, 90.0f), Driver("C", 2, 91.0f)});
  const std::string text = ReadWholeFile(temp.folder() + "Results/BatchTemplateR1.ini");
  // The whole file is compared, so an extra line anywhere fails the test.
  EXPECT_EQ(text,
            "// Server or administrator can run batch files by chatting \"/batch <file>\".\n"
            "// This example is a template based on the last session run, and includes\n"
            "// drivers who disconnected before the results were written.\n"
            "/editgrid 1 A /kick B\n"
            "/editgrid 2 C\n");
}

}  // namespace
