// The race commentary: its script (ranges, expressions, entries), the queue
// of fired events, and the sample content's announcements heard on the
// commentary stream.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/game.h"
#include "audio/commentary/commentaryexpression.h"
#include "audio/commentary/commentaryrange.h"
#include "audio/commentary/commmain.h"
#include "audio/commentary/spotterrace.h"
#include "audio/layer/soundstream.h"
#include "audio/layer/soundsystem.h"
#include "contentfolder.h"
#include "foundation/base/random.h"
#include "platform/sounddecoder.h"
#include "platform/soundpcm.h"
#include "soundmodulefixture.h"
#include "testtrace.h"

namespace soundtest {
namespace {

// ----- ranges and expressions -----

TEST(CommentaryRangeTest, BoundsAdmitExactlyWhatTheyWrite) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double lowest = std::numeric_limits<double>::lowest();
  struct Case {
    const char* text;
    std::vector<double> admitted;
    std::vector<double> refused;
  };
  const Case cases[] = {
      {"(>= 3, < 7)", {3.0, 6.999999}, {7.0, 2.999999}},
      {"4", {4.0}, {3.999999, 4.000001}},
      {"(> 0, <= 1)", {tiny, 1.0}, {0.0, -tiny, 1.000001}},
      {"2, 5", {2.0, 5.0, 3.5}, {1.999, 5.001}},
      // No readable minimum: the lowest double is both ends.
      {"(< 5)", {lowest}, {0.0, 4.0, 5.0}},
      {"(= -2.5)", {-2.5}, {-2.4, -2.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<CommentaryRange> range = ReadCommentaryRange(c.text);
    ASSERT_TRUE(range.has_value());
    for (double v : c.admitted) EXPECT_TRUE(range->Contains(v)) << v;
    for (double v : c.refused) EXPECT_FALSE(range->Contains(v)) << v;
  }
  EXPECT_TRUE(ReadCommentaryRange("(< 5)")->minimumUnknown);
  for (const char* none : {"abc", "", "( , )"}) EXPECT_FALSE(ReadCommentaryRange(none).has_value()) << none;
}

TEST(CommentaryExpressionTest, InputsFunctionsSessionAndNumbers) {
  ExpressionInputs in;
  in.input[0] = 25.5;
  in.input[1] = 5.7;
  in.input[2] = -7.9;
  in.sessionType = 10;
  in.random = [] { return 0.25; };
  struct Case {
    const char* expression;
    double value;
  };
  const Case cases[] = {
      {"INPUT2", 5.7},
      {"input2intfunc, 2, 3, 4", 3.0},   // trunc(11.4) = 11, 11 / 3 = 3, 3 mod 4 = 3
      {"INPUT1ROUNDFUNC, 1, 10", 2.0},   // 25.5 rounds to 26 (ties to even), 26 / 10 = 2
      {"INPUT1ROUNDFUNC", 26.0},
      {"INPUT3INTFUNC, 1, 0, 5", -2.0},  // trunc(-7.9) = -7, remainder keeps the sign
      {"INPUT1FLOATFUNC, 10, 0, 100", 55.0},
      {"INPUT1FLOATFUNC, 1, 2", 12.75},
      {"SESSION", 10.0},
      {"Random", 0.25},
      {"  12.5", 12.5},
      {"INPUT4", kUnknownCommentaryValue},
      {"abc", kUnknownCommentaryValue},
      {"1e999", kUnknownCommentaryValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const double v = EvaluateCommentaryExpression(c.expression, in);
    if (c.value == kUnknownCommentaryValue) {
      EXPECT_EQ(v, kUnknownCommentaryValue);
    } else {
      EXPECT_NEAR(v, c.value, 1e-9);
    }
  }
}

// ----- scripts read from files -----

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// The sound module in a session whose commentary folder is "Cases\": the
// sample content's archive copied there and no script, so each test reads
// its own scripts.
class CommentaryTest : public SoundModuleFixture {
 protected:
  void SetUp() override {
    SoundModuleFixture::SetUp();
    savedDir_ = config.CommentaryDir;
    config.CommentaryDir = "Cases\\";
    std::filesystem::create_directories("Cases");
    std::filesystem::copy_file(ContentFolder() + "GameData/Commentary/Commentary.mas", "Cases/Commentary.mas");
    randomSource.Fill(11u, 12u);
  }
  void TearDown() override {
    config.CommentaryDir = savedDir_;
    SoundModuleFixture::TearDown();
  }
  // One frame of the clock and the sound module; the mix's loudness.
  double Step(float seconds) {
    clock.session += seconds;
    return Loudness(Frame(seconds));
  }
  CommMain& commentary() { return sound.commentary; }

 private:
  std::string savedDir_;
};

TEST_F(CommentaryTest, ScriptEntriesAreReadOrTracedAndSkipped) {
  ScopedTestTrace log("./");
  trace.level = 2;
  StartSession();
  WriteText("Cases/cases.ini",
            "Event=Early\n{\nFile=green_flag.wav\n}\n"
            "MAS=Commentary.mas\n"
            "MAS=Missing.mas\n"
            "Event=Late\n{\nVolume=0.5\nFile=green_flag.wav\nFile=nowhere.wav\nFile=..\\..\\escape.wav\n}\n"
            "Event=Twice\n{\nRepeat=Off\nDetail=3\nPriority=2.5\n}\n"
            "Event=twice\n{\nRepeat=yes\nValue=abc\n{\nFile=go_go_go.wav\n}\nVariable=INPUT4\n{\nValue=(< 5)\n}\n}\n"
            "Event=\n"
            "Bogus=1\n"
            "Event=Labels\n{\nWhatever=1\nPlayEvent=\n}\n");
  ASSERT_TRUE(commentary().ReadScript("Cases\\cases.ini"));
  EXPECT_FALSE(commentary().ReadScript("Cases\\absent.ini"));

  ASSERT_EQ(commentary().EventCount(), 5);
  // Sorted by name, case ignored; both events called "twice" kept.
  EXPECT_EQ(commentary().Event(0).name, "Early");
  EXPECT_EQ(commentary().Event(4).name.size(), 5u);
  const CommentaryEvent* early = commentary().FindEvent("EARLY");
  const CommentaryEvent* late = commentary().FindEvent("late");
  const CommentaryEvent* twice = commentary().FindEvent("TWICE");
  ASSERT_NE(early, nullptr);
  ASSERT_NE(late, nullptr);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(commentary().FindEvent("absent"), nullptr);
  // A file named before its archive is open is not found; after it, it is,
  // with the volume set above it. Names never leave the allowed folders.
  EXPECT_TRUE(early->actions.empty());
  ASSERT_EQ(late->actions.size(), 1u);
  EXPECT_EQ(late->actions[0].kind, CommentaryAction::kFile);
  EXPECT_FLOAT_EQ(late->actions[0].volume, 0.5f);
  ASSERT_EQ(commentary().MasNames().size(), 1u);

  const CommentaryEvent& first = commentary().Event(3);
  const CommentaryEvent& second = commentary().Event(4);
  EXPECT_EQ(first.repeat, 0);
  EXPECT_EQ(first.detail, 3);
  EXPECT_FLOAT_EQ(first.priority, 2.5f);
  EXPECT_EQ(second.repeat, 1);
  // "abc" holds no number: skipped with its block; the unknown variable
  // is kept, and at run time no closed range admits it.
  ASSERT_EQ(second.actions.size(), 1u);
  EXPECT_EQ(second.actions[0].kind, CommentaryAction::kVariable);

  const std::vector<std::string> messages = log.Messages();
  for (const std::string& line :
       {std::string("Opened commentary script \"Cases\\cases.ini\""),
        std::string("Could not find file \"green_flag.wav\" from commentary script"),
        std::string("Could not find commentary MAS file \"Missing.mas\""),
        std::string("Could not find file \"nowhere.wav\" from commentary script"),
        std::string("Could not find file \"..\\..\\escape.wav\" from commentary script"),
        std::string("Couldn't find any numbers in \"Value=abc\" in commentary script"),
        std::string("Unknown variable \"INPUT4\" in commentary script"),
        std::string("Unknown minimum value \"(< 5)\" in commentary script"),
        std::string("Commentary event must have valid name"),
        std::string("Unknown root entry \"Bogus\" in commentary script"),
        std::string("Unknown label \"Whatever\" in commentary script"),
        std::string("Could not find event \"\" from commentary script")}) {
    EXPECT_TRUE(HasTraceMessage(messages, line)) << line;
  }
}

TEST_F(CommentaryTest, EventsPlayingEachOtherInACircleStop) {
  StartSession();
  WriteText("Cases/circle.ini",
            "MAS=Commentary.mas\nEvent=A\n{\nFile=one.wav\nPlayEvent=B\n}\nEvent=B\n{\nPlayEvent=A\n}\n");
  ASSERT_TRUE(commentary().ReadScript("Cases\\circle.ini"));
  commentary().PlayEvent("A", 0.0, 0.0, 0.0, true);
  // Eight runs of A deep, each with its file; the stream holds 16 at most.
  EXPECT_EQ(commentary().runDepth, 0);
  EXPECT_GT(commentary().Stream()->QueueCount(), 1);
}

// ----- the queue -----

// Events without sound (no stream): the queue fills and expires as it
// would, and nothing plays.
class CommentaryQueueTest : public CommentaryTest {
 protected:
  void SetUp() override {
    CommentaryTest::SetUp();
    std::string script = "Event=Detail3\n{\nDetail=3\nPriority=1\n}\nEvent=Short\n{\nTTL=1\nPriority=1\n}\n";
    for (int i = 0; i < 17; ++i) script += "Event=Nine" + std::to_string(i) + "\n{\nPriority=9\n}\n";
    script += "Event=Ten\n{\nPriority=10\n}\n";
    WriteText("Cases/queue.ini", script);
    ASSERT_TRUE(queue.ReadScript("Cases\\queue.ini"));
  }
  CommMain queue;
};

TEST_F(CommentaryQueueTest, DetailIsTestedAgainstTheSettingUnlessForced) {
  struct Case {
    std::int32_t setting;
    bool force;
    bool accepted;
  };
  const Case cases[] = {{2, false, false}, {2, true, true}, {0, true, false}, {0, false, false}, {3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " force " << c.force);
    CommMain fresh;
    ASSERT_TRUE(fresh.ReadScript("Cases\\queue.ini"));
    items.spotterDetail.value = c.setting;
    fresh.QueueEvent(*fresh.FindEvent("Detail3"), 1.0, 2.0, 3.0, c.force);
    EXPECT_EQ(fresh.QueueCount(), c.accepted ? 1 : 0);
  }
}

TEST_F(CommentaryQueueTest, AnEntryOlderThanItsTimeToLiveIsDiscarded) {
  clock.session = 10.0;
  queue.PlayEvent("Short", 0.0, 0.0, 0.0, false);
  ASSERT_EQ(queue.QueueCount(), 1);
  clock.session = 11.5;
  queue.PlayEvent("Nine0", 0.0, 0.0, 0.0, false);
  ASSERT_EQ(queue.QueueCount(), 1);
  EXPECT_EQ(queue.QueueEntry(0).event->name, "Nine0");
  EXPECT_FLOAT_EQ(queue.QueueEntry(0).timeQueued, 11.5f);
}

TEST_F(CommentaryQueueTest, AFullQueueRefusesEqualPriorityAndAHigherOnePushesTheLastOut) {
  for (int i = 0; i < 17; ++i) queue.PlayEvent(("Nine" + std::to_string(i)).c_str(), i, 0.0, 0.0, false);
  ASSERT_EQ(queue.QueueCount(), CommMain::kQueueSize);
  EXPECT_EQ(queue.QueueEntry(15).event->name, "Nine15");
  queue.PlayEvent("Ten", 0.0, 0.0, 0.0, false);
  ASSERT_EQ(queue.QueueCount(), CommMain::kQueueSize);
  EXPECT_EQ(queue.QueueEntry(0).event->name, "Ten");
  EXPECT_EQ(queue.QueueEntry(1).event->name, "Nine0");
  EXPECT_EQ(queue.QueueEntry(15).event->name, "Nine14");
  EXPECT_DOUBLE_EQ(queue.QueueEntry(15).input[0], 14.0);
}

// Events with sound: one file each, with a break after it.
class CommentaryPlaybackTest : public CommentaryTest {
 protected:
  void SetUp() override {
    CommentaryTest::SetUp();
    StartSession();
    WriteText("Cases/play.ini",
              "MAS=Commentary.mas\n"
              "Event=Busy\n{\nPriority=1\nBreak=0.3\nFile=one.wav\n}\n"
              "Event=TwoA\n{\nPriority=2\nBreak=0.3\nFile=two.wav\n}\n"
              "Event=TwoB\n{\nPriority=2\nBreak=0.3\nFile=three.wav\n}\n"
              "Event=Five\n{\nPriority=5\nBreak=0.3\nFile=five.wav\n}\n"
              "Event=Spaced\n{\nPriority=3\nSpacing=10\nFile=six.wav\n}\n");
    ASSERT_TRUE(commentary().ReadScript("Cases\\play.ini"));
    commentary().Reset();
  }
};

TEST_F(CommentaryPlaybackTest, HigherPriorityPlaysFirstAndEachWaitsForTheBreak) {
  clock.session = 5.0;
  commentary().PlayEvent("Busy", 0.0, 0.0, 0.0, false);
  ASSERT_TRUE(commentary().Stream()->IsPlaying());
  for (const char* name : {"TwoA", "TwoB", "Five"}) commentary().PlayEvent(name, 0.0, 0.0, 0.0, false);
  EXPECT_EQ(commentary().QueueCount(), 3);
  // Session times at which the stream fell silent, and the events' starts.
  std::vector<double> silentFrom;
  bool wasPlaying = true;
  for (int i = 0; i < 800 && commentary().QueueCount() + (commentary().Stream()->IsPlaying() ? 1 : 0) > 0; ++i) {
    Step(0.01f);
    const bool playing = commentary().Stream()->IsPlaying();
    if (wasPlaying && !playing) silentFrom.push_back(clock.session);
    wasPlaying = playing;
  }
  const float five = commentary().FindEvent("Five")->lastPlayed;
  const float twoA = commentary().FindEvent("TwoA")->lastPlayed;
  const float twoB = commentary().FindEvent("TwoB")->lastPlayed;
  ASSERT_GT(five, 0.0f);
  EXPECT_LT(five, twoA);
  EXPECT_LT(twoA, twoB);
  ASSERT_GE(silentFrom.size(), 3u);
  // Each start follows a silence by the break (0.3 s) at least, and not by
  // much more than a frame.
  const float starts[] = {five, twoA, twoB};
  for (int k = 0; k < 3; ++k) {
    const double waited = starts[k] - silentFrom[static_cast<std::size_t>(k)];
    EXPECT_GE(waited, 0.3 - 0.011) << k;
    EXPECT_LE(waited, 0.3 + 0.03) << k;
  }
}

TEST_F(CommentaryPlaybackTest, AnEventWithinItsSpacingIsDroppedAndTheNextOneTried) {
  clock.session = 20.0;
  commentary().PlayEvent("Spaced", 0.0, 0.0, 0.0, false);
  EXPECT_FLOAT_EQ(commentary().FindEvent("Spaced")->lastPlayed, 20.0f);
  while (commentary().Stream()->IsPlaying()) Step(0.05f);
  for (int i = 0; i < 10; ++i) Step(0.05f);
  // Both wait behind a busy stream, then one call takes them in turn.
  commentary().PlayEvent("Busy", 0.0, 0.0, 0.0, false);
  commentary().PlayEvent("Spaced", 0.0, 0.0, 0.0, false);
  commentary().PlayEvent("TwoA", 0.0, 0.0, 0.0, false);
  ASSERT_EQ(commentary().QueueCount(), 2);
  while (commentary().QueueCount() > 0) Step(0.05f);
  EXPECT_FLOAT_EQ(commentary().FindEvent("Spaced")->lastPlayed, 20.0f);
  EXPECT_GT(commentary().FindEvent("TwoA")->lastPlayed, 20.0f);
}

// ----- the sample content -----

// Seconds of sound in a file of the commentary's archive.
double FileSeconds(SoundSystem& system, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  if (!system.ReadSoundFile(name, bytes)) return -1.0;
  platform::SoundPcm pcm;
  if (!platform::DecodeWhole(std::move(bytes), 48000 * 60, pcm)) return -1.0;
  return static_cast<double>(pcm.Frames()) / pcm.rate;
}

class ContentCommentaryTest : public SoundModuleFixture {
 protected:
  double Step(float seconds) {
    clock.session += seconds;
    return Loudness(Frame(seconds));
  }
};

TEST_F(ContentCommentaryTest, GreenFlagIsHeardFileAfterFileThenTheNextEventAfterTheBreak) {
  ScopedTestTrace log("./");
  trace.level = 2;
  StartSession();
  EXPECT_TRUE(HasTraceMessage(log.Messages(),
                              "Read commentary file successfully: \"GameData\\Commentary\\CommentaryEnglish-USA.ini\""));
  CommMain& commentary = sound.commentary;
  ASSERT_NE(commentary.FindEvent("GreenFlag"), nullptr);
  const double files = FileSeconds(*sound.System(), "green_flag.wav") + FileSeconds(*sound.System(), "go_go_go.wav");
  ASSERT_GT(files, 0.5);
  const float breakTime = commentary.FindEvent("GreenFlag")->breakTime;

  // An event spaced by a second plays once the session is past its first.
  clock.session = 5.0;
  constexpr float kStep = 0.01f;
  sound.PlayEvent("GreenFlag");
  sound.PlayEvent("Caution");
  EXPECT_EQ(commentary.QueueCount(), 1);
  // Heard from the first step on; the stream falls silent after the two
  // files, one after the other; the next event starts after the break.
  bool heard = false;
  double stopped = -1.0;
  const CommentaryEvent& next = *commentary.FindEvent("Caution");
  for (int i = 0; i < 600 && next.lastPlayed < 0.0f; ++i) {
    heard = Step(kStep) > 1e-3 || heard;
    if (stopped < 0.0 && !commentary.Stream()->IsPlaying()) stopped = clock.session;
  }
  EXPECT_TRUE(heard);
  ASSERT_GE(stopped, 0.0);
  EXPECT_NEAR(stopped - 5.0, files, 0.05);
  EXPECT_NEAR(next.lastPlayed - 5.0, files + breakTime, 0.05);
}

TEST_F(ContentCommentaryTest, APluginsRequestAndTheLapRulesPlayTheirEvents) {
  StartSession();
  CommMain& commentary = sound.commentary;
  LinkRegistration<PluginCommentary> pluginLink{commentary};
  clock.session = 2.0;
  Linked<PluginCommentary>().PlayEvent("PitsOpen", 0.0, 0.0, 0.0, 1);
  EXPECT_FLOAT_EQ(commentary.FindEvent("PitsOpen")->lastPlayed, 2.0f);
  EXPECT_TRUE(commentary.Stream()->IsPlaying());
  EXPECT_GT(Loudness(Frame(0.05f)), 1e-3);

  // The player's lap of 83.4 s: "lap time, one, minute, twenty, three, point, four".
  while (commentary.Stream()->IsPlaying()) Step(0.05f);
  clock.session += 20.0;
  items.spotterLaptimes.value = 2;
  CompletedLap lap;
  lap.playerSlot = true;
  lap.lapTime = 83.4f;
  sound.OnLapCompleted(lap);
  EXPECT_EQ(commentary.Stream()->QueueCount(), 7);
  lap.playerSlot = false;
  sound.OnLapCompleted(lap);
  EXPECT_EQ(commentary.QueueCount(), 0);
}

}  // namespace
}  // namespace soundtest

namespace soundtest {
namespace {

// ----- the spotter -----

// Cars driving along +z at 30 m/s on a flat straight, placed by the test:
// metres to the player's left (its left is -x here) and ahead.
class ScriptedSpotterRace : public SpotterRace {
 public:
  bool OvalTrack() const override { return oval; }
  bool LocalPlayer() const override { return true; }
  bool PlayerCar(SpotterPlayer& out) override {
    out = player;
    return true;
  }
  void OtherCars(std::vector<SpotterCarSamples>& out) override { out = others; }

  static SpotterCarSamples Car(std::int32_t slot, float left, float ahead, float speed = 30.0f) {
    SpotterCarSamples car;
    car.slot = slot;
    car.body = SpotterBody{2.0f, 2.0f, 1.0f, 1.0f};
    const float lookAhead[2] = {0.3f, 1.8f};
    for (int k = 0; k < 2; ++k) {
      SpotterSample& s = car.sample[k];
      s.position = Vector3{-left, 0.0f, ahead + speed * lookAhead[k]};
      s.velocity = Vector3{0.0f, 0.0f, speed};
      s.bodyUp = Vector3{0.0f, 1.0f, 0.0f};
      s.pathNormal = Vector3{0.0f, 1.0f, 0.0f};
      s.pathDirection = Vector3{0.0f, 0.0f, 1.0f};
    }
    return car;
  }
  void Place(std::vector<SpotterCarSamples> cars) { others = std::move(cars); }

  bool oval = true;
  SpotterPlayer player{false, 0, 5, 900.0f, 1.0f, Car(0, 0.0f, 0.0f)};
  std::vector<SpotterCarSamples> others;
};

class SpotterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("velora_spotter_" + std::to_string(std::random_device{}()));
    std::string script;
    for (const char* call : {"Clear", "Car Inside", "Cars Inside", "Clear Inside", "Car Outside", "Cars Outside",
                             "Clear Outside", "Cars Both Sides"})
      script += std::string("Event=") + call + "\n{\nPriority=8\nTTL=100\n}\n";
    WriteText((folder_ / "spotter.ini").string(), script);
    ASSERT_TRUE(commentary.ReadScript((folder_ / "spotter.ini").string().c_str()));
    randomSource.Fill(5u, 6u);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // One spotter pass at that session time: the call it made ("" for none)
  // and the first input it queued the call with.
  std::string Pass(double t, double* in1 = nullptr) {
    clock.session = t;
    const std::int32_t before = commentary.QueueCount();
    commentary.Update();
    if (commentary.QueueCount() == before) return "";
    const CommentaryQueueEntry& entry = commentary.QueueEntry(commentary.QueueCount() - 1);
    if (in1 != nullptr) *in1 = entry.input[0];
    return entry.event->name;
  }

  PlayerFileItems items;
  FrameClock clock;
  ScriptedSpotterRace race;
  CommMain commentary;

 private:
  std::filesystem::path folder_;
  LinkRegistration<PlayerFileItems> itemsLink_{items};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<SpotterRace> raceLink_{race};
};

using Race = ScriptedSpotterRace;

TEST_F(SpotterTest, CallsWhoIsAlongsideOnWhichSide) {
  race.Place({Race::Car(1, 2.5f, -1.0f)});
  EXPECT_EQ(Pass(1.0), "Car Inside");
  race.Place({Race::Car(1, 2.5f, -1.0f), Race::Car(2, 5.5f, 0.5f)});
  EXPECT_EQ(Pass(1.25), "Cars Inside");
  race.Place({Race::Car(1, 2.5f, -1.0f), Race::Car(3, -2.5f, -1.0f)});
  EXPECT_EQ(Pass(1.5), "Cars Both Sides");
  // The right-hand car drops back out of reach.
  race.Place({Race::Car(1, 2.5f, -1.0f), Race::Car(3, -2.5f, -40.0f)});
  EXPECT_EQ(Pass(1.75), "Clear Outside");
  EXPECT_EQ(commentary.spotter.lastCall, "Clear Outside");

  // Had the left-hand car dropped back instead: clear on the inside.
  race.Place({Race::Car(1, 2.5f, -1.0f), Race::Car(3, -2.5f, -1.0f)});
  EXPECT_EQ(Pass(2.0), "Cars Both Sides");
  race.Place({Race::Car(1, 2.5f, -40.0f), Race::Car(3, -2.5f, -1.0f)});
  EXPECT_EQ(Pass(2.25), "Clear Inside");
}

TEST_F(SpotterTest, ACarAboutToComeAlongsideIsNotCalledYet) {
  // 6 m behind and closing at 4 m/s: alongside only at the second look.
  race.Place({Race::Car(1, 2.5f, -6.0f, 34.0f)});
  EXPECT_EQ(Pass(1.0), "");
  EXPECT_EQ(commentary.spotter.lastCall, "Clear");
}

TEST_F(SpotterTest, NoCallOffOvalsOrWhenThePlayerIsNotRacingAtSpeed) {
  race.Place({Race::Car(1, 2.5f, -1.0f)});
  struct Case {
    const char* name;
    bool oval;
    SpotterPlayer player;
  };
  const SpotterCarSamples own = Race::Car(0, 0.0f, 0.0f);
  const Case cases[] = {
      {"road course", false, {false, 0, 5, 900.0f, 1.0f, own}},
      {"below 15 m/s", true, {false, 0, 5, 224.0f, 1.0f, own}},
      {"reversing", true, {false, 0, 5, 900.0f, -1.0f, own}},
      {"in the pits", true, {true, 0, 5, 900.0f, 1.0f, own}},
      {"finished", true, {false, 1, 5, 900.0f, 1.0f, own}},
      {"not racing", true, {false, 0, 4, 900.0f, 1.0f, own}},
  };
  double t = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    race.oval = c.oval;
    race.player = c.player;
    EXPECT_EQ(Pass(t), "");
    if (c.oval) EXPECT_EQ(commentary.spotter.lastCall, "");
    t += 0.25;
  }
  EXPECT_EQ(commentary.QueueCount(), 0);
  // A pass sooner than a quarter of a second after the last looks at nothing.
  race.oval = true;
  race.player.phase = 5;
  race.player.finishState = 0;
  race.player.inPits = false;
  race.player.speedSquared = 900.0f;
  race.player.travelAlignment = 1.0f;
  EXPECT_EQ(Pass(t - 0.1), "");
  EXPECT_EQ(Pass(t + 0.2), "Car Inside");
}

TEST_F(SpotterTest, TheSameCallWaitsForItsRepeatIntervalAndSaysItIsRepeated) {
  race.Place({Race::Car(1, 2.5f, -1.0f)});
  CommentaryEvent& call = *commentary.FindEvent("Car Inside");
  double in1 = -1.0;
  ASSERT_EQ(Pass(10.0, &in1), "Car Inside");
  EXPECT_EQ(in1, 0.0);
  double played = 10.0;
  call.lastPlayed = 10.0f;  // as if it had been heard at once
  for (int repeat = 0; repeat < 4; ++repeat) {
    double t = played;
    std::string said;
    while (said.empty() && t < played + 6.0) said = Pass(t += 0.25, &in1);
    ASSERT_EQ(said, "Car Inside");
    EXPECT_GE(t - played, 2.8);
    EXPECT_LE(t - played, 4.2 + 0.25);
    EXPECT_EQ(in1, 1.0);
    played = t;
    call.lastPlayed = static_cast<float>(t);
  }
  // Last heard more than 7 s ago: said again, not as a repeat.
  call.lastPlayed = static_cast<float>(played - 8.0);
  EXPECT_EQ(Pass(played + 0.25, &in1), "Car Inside");
  EXPECT_EQ(in1, 0.0);
}

}  // namespace
}  // namespace soundtest
