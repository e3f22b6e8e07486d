// The pre-race presentation: its event file read from disk, the events'
// values, chances and clocks, how a list ends, and the grid walk over a
// field of real slots.
#include "racecontrol/cinematics/cinematics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/services/ai.h"
#include "app/services/ui.h"
#include "foundation/base/randgenerator.h"
#include "fakecameras.h"
#include "standingsfixture.h"
#include "tempfolder.h"

namespace {

// A quarter second is exact in binary, so sums of frames come to exactly 1, 2 or 3 s and the tests
// can compare times for equality.
constexpr float kFrame = 0.25f;
constexpr const char* kList = "PreRacePresentation";

// One event of a file: its keys as written.
std::string Event(const std::string& keys) { return "  CinematicEvent\n  {\n" + keys + "  }\n"; }
// The value goes in as written, without quotes or checks, so a case can produce an empty or
// malformed one.
std::string Key(const char* name, const std::string& value) { return std::string("    ") + name + " = " + value + "\n"; }
std::string List(const std::string& events) { return std::string(kList) + "\n{\n" + events + "}\n"; }

// Grid places every 8 m along the x axis, as many as asked.
class GridTrack : public AIDatabaseService {
 public:
  std::int32_t GetGridLocation(std::int32_t n, Vector3& position, Vector3& angles) const override {
    angles = Vector3{};
    // A place past the last comes back as the zero vector while the call still returns 0, so only
    // the position tells that it is missing. The z of 5 keeps the real place 0, at x = 0, from
    // looking like that.
    position = n < places ? Vector3{8.0f * static_cast<float>(n), 0.0f, 5.0f} : Vector3{};
    return 0;
  }
  std::int32_t places = 0;
};

// The HUD's panels as they are shown, and the cars the car panel shows.
class PanelRecorder : public OnScreenService {
 public:
  void ShowPanel(std::int32_t panel) override { panels.push_back(panel); }
  void RefreshPanel(std::int32_t activeVehicle) override { presented.push_back(activeVehicle); }
  std::vector<std::int32_t> panels;
  std::vector<std::int32_t> presented;
};

class CinematicsTest : public StandingsFixture {
 protected:
  CinematicsTest() {
    // The camera ids are well away from the small slot numbers and places used here, so an event
    // that resolved to the wrong kind of target could not match by accident.
    cameras.Add("TV1", 11);
    cameras.Add("TV2", 12);
    cameras.Add("TV3", 13);
    cinematics.Reset();
  }

  // Writes the event file (none for an empty text) and starts its list, as
  // the Steward's restart does; the state afterwards.
  std::int32_t Load(const std::string& text) {
    // Has to go first: an empty text means no file, and one left by the previous case would
    // otherwise be loaded instead.
    std::filesystem::remove(folder / "Track.cin");
    if (!text.empty()) WriteWholeFile(folder / "Track.cin", text);
    // Only the name matters, since the event file's name is made from it; no Track.scn is written.
    settings.sceneFile.Set((folder / "Track.scn").c_str());
    cinematics.Reset();
    cinematics.LoadForTrack(kList);
    return cinematics.state;
  }
  // Plays frames until the presentation stops running (at most `limit`
  // seconds); the times, from its beginning, at which each frame ended with
  // a new camera selected.
  std::vector<float> Play(float limit = 60.0f) {
    std::vector<float> selections;
    float at = 0.0f;
    // Updates before asking whether the list is running, because a list that has just been loaded
    // is in state kLoaded. The limit ends a presentation that would never stop.
    do {
      const std::size_t before = cameras.selected.size();
      cinematics.Update(kFrame);
      at += kFrame;
      // The clock is already advanced, so a selection carries the time its frame ended. Two
      // selections in one frame give the same time twice.
      for (std::size_t n = before; n < cameras.selected.size(); ++n) selections.push_back(at);
    } while (cinematics.IsRunning() && at < limit);
    return selections;
  }

  TempFolder folder;
  FakeCameras cameras;
  PanelRecorder hud;
  LinkRegistration<OnScreenService> hudLink{hud};
  GridTrack grid;
  LinkRegistration<AIDatabaseService> gridLink{grid};
  Cinematics cinematics;
};

TEST_F(CinematicsTest, ValuesOutsideTheirRangeOrNotNumbersTakeTheNearestOrTheDefault) {
  struct Case {
    const char* probability;
    const char* iterations;
    const char* time;
    float wantProbability;
    std::int32_t wantIterations;
    float wantTime;
  };
  // Numbers out of range move to the nearest limit, so 1000 iterations become 100 and -7 become 1.
  // Text that is not a number takes the default, as does 2.5 for the iterations, which must be
  // whole. A time may be negative, but one that is not finite, or is too large for a float such as
  // 1e39, becomes 0.
  const Case cases[] = {
      {"0.5", "3", "2.5", 0.5f, 3, 2.5f},      {"2", "1000", "-1", 1.0f, 100, -1.0f},
      {"-0.5", "0", "abc", 0.0f, 1, 0.0f},     {"half", "-7", "nan", 1.0f, 1, 0.0f},
      {"1e40", "99999999999", "inf", 1.0f, 100, 0.0f}, {"", "2.5", "1e39", 1.0f, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.probability) + " / " + c.iterations + " / " + c.time);
    // A bad value must not stop the list from loading; the event stays ready to run with the
    // corrected values.
    ASSERT_EQ(Load(List(Event(Key("Type", "WAIT") + Key("Probability", c.probability) +
                              Key("Iterations", c.iterations) + Key("Time", c.time)))),
              Cinematics::kLoaded);
    EXPECT_EQ(cinematics.event->status, CinematicEvent::kReady);
    EXPECT_FLOAT_EQ(cinematics.event->probability, c.wantProbability);
    EXPECT_EQ(cinematics.event->iterations, c.wantIterations);
    EXPECT_FLOAT_EQ(cinematics.event->time, c.wantTime);
  }
}

TEST_F(CinematicsTest, EventsResolveTheirCameraCarOrCommentaryOrAreDoneAtOnce) {
  Field(3, Game::kRace1, 2);
  // Slot 2 leads, slot 0 is second and slot 1 third. No car's place equals its slot number plus
  // one, so a mix-up of places and slots would show in the targets.
  Car(0).SetPlace(2);
  Car(1).SetPlace(3);
  Car(2).SetPlace(1);
  struct Case {
    const char* keys;
    std::int32_t status;
    std::int32_t target;
  };
  // The target is a camera id, a slot id or a commentary number, depending on the type. A car that
  // cannot be found gives -1, because 0 is a real slot. Types match in either case, and an unknown
  // type or name makes the event done without failing the load.
  const Case cases[] = {
      {"Type = camera_select\nCamera = TV2\n", CinematicEvent::kReady, 12},
      {"Type = camera_set_last\nCamera = <player>\n", CinematicEvent::kReady, FakeCameras::kPlayerCamera},
      {"Type = CAMERA_SELECT\nCamera = <none>\n", CinematicEvent::kDone, 0},
      {"Type = CAMERA_SELECT\nCamera = Blimp\n", CinematicEvent::kDone, 0},
      {"Type = CAMERA_SELECT\n", CinematicEvent::kDone, 0},
      {"Type = CAMERA_TARGET_SELECT\nPosition = 1\n", CinematicEvent::kReady, 2},
      {"Type = CAMERA_TARGET_SELECT\nPosition = 3\n", CinematicEvent::kReady, 1},
      {"Type = CAMERA_TARGET_SELECT\nPosition = 4\n", CinematicEvent::kDone, -1},
      {"Type = CAMERA_TARGET_SELECT\nPosition = first\n", CinematicEvent::kDone, -1},
      {"Type = COMMENTARY_START\nCommentary = weather\n", CinematicEvent::kReady, 3},
      {"Type = COMMENTARY_START\nCommentary = ../../etc/passwd\n", CinematicEvent::kDone, 0},
      {"Type = FLY_OVER\n", CinematicEvent::kReady, 0},
      {"Type = TELEPORT\n", CinematicEvent::kDone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Load(List(Event(c.keys))), Cinematics::kLoaded);
    EXPECT_EQ(cinematics.event->status, c.status);
    EXPECT_EQ(cinematics.event->target, c.target);
    // A done event has no iterations left, so it never comes up for a draw.
    EXPECT_EQ(cinematics.event->iterations, c.status == CinematicEvent::kDone ? 0 : 1);
  }
}

TEST_F(CinematicsTest, ThreeIterationsAtHalfAChanceRunNoneToThreeTimesEachOnAFreshClock) {
  const std::string file = List(Event(Key("Type", "CAMERA_SELECT") + Key("Camera", "TV1") + Key("Iterations", "3") +
                                      Key("Probability", "0.5") + Key("Time", "1.0")) +
                                Event(Key("Type", "SCRIPT_END")));
  std::set<std::size_t> counts;
  for (std::uint32_t n = 1; n <= 40; ++n) {
    // The unsigned product wraps, which spreads forty seeds over the whole range and still gives
    // the same ones on each run.
    const std::uint32_t seed = n * 2654435761u;
    SCOPED_TRACE(seed);
    randGenerator.Seed(seed);
    ASSERT_EQ(Load(file), Cinematics::kLoaded);
    cameras.selected.clear();
    const std::vector<float> times = Play();
    EXPECT_EQ(cinematics.state, Cinematics::kEnded);
    ASSERT_LE(times.size(), 3u);
    counts.insert(times.size());
    for (std::size_t n = 0; n < times.size(); ++n) {
      // The gap is a minimum, not an exact time, because an iteration that loses its draw selects
      // nothing and can lengthen the wait before the next selection. Were the clock kept between
      // iterations, later selections could follow at once.
      EXPECT_GE(times[n], n == 0 ? 1.0f : times[n - 1] + 1.0f);
    }
    // The same seed draws the same chances.
    randGenerator.Seed(seed);
    // Reloaded after seeding, in the same order as the first run, so that both start from the same
    // point of the random sequence.
    Load(file);
    cameras.selected.clear();
    EXPECT_EQ(Play().size(), times.size());
  }
  // Counts of one and two prove that each iteration makes its own draw; a single draw for the
  // event would give only none or three.
  EXPECT_EQ(counts, (std::set<std::size_t>{0, 1, 2, 3}));
}

TEST_F(CinematicsTest, ACertainEventRunsEvenOnTheLargestDraw) {
  // This seed's first draw is the generator's largest value.
  constexpr std::uint32_t kLargestFirstDraw = 30091;
  // Checks the premise on a generator of its own, so the shared one still has its first draw to
  // give. If the generator changes, this fails and not the check on the event.
  RandGenerator probe;
  probe.Seed(kLargestFirstDraw);
  ASSERT_EQ(probe.Next(), RandGenerator::kMax);
  randGenerator.Seed(kLargestFirstDraw);
  // No probability is written, so the default of 1 applies. A draw of kMax is the one a comparison
  // could wrongly refuse at that chance.
  ASSERT_EQ(Load(List(Event(Key("Type", "CAMERA_SELECT") + Key("Camera", "TV1")))), Cinematics::kLoaded);
  Play();
  EXPECT_EQ(cameras.selected, (std::vector<std::int32_t>{11}));
}

TEST_F(CinematicsTest, WaitNoKeepsTheClockSoRisingTimesFormATimeline) {
  // The last event has no Wait key, since no event after it depends on the clock.
  auto timeline = [](const char* wait) {
    return List(Event(Key("Type", "CAMERA_SELECT") + Key("Camera", "TV1") + Key("Time", "1") + Key("Wait", wait)) +
                Event(Key("Type", "CAMERA_SELECT") + Key("Camera", "TV2") + Key("Time", "2") + Key("Wait", wait)) +
                Event(Key("Type", "CAMERA_SELECT") + Key("Camera", "TV3") + Key("Time", "3")));
  };
  ASSERT_EQ(Load(timeline("no")), Cinematics::kLoaded);
  EXPECT_EQ(Play(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(cameras.selected, (std::vector<std::int32_t>{11, 12, 13}));

  ASSERT_EQ(Load(timeline("yes")), Cinematics::kLoaded);
  // With waiting, each event starts the clock again, so the times add up: 1, then 1 + 2 = 3, then
  // 3 + 3 = 6. The cameras selected in the first run do not disturb this, as Play counts only new
  // ones.
  EXPECT_EQ(Play(), (std::vector<float>{1.0f, 3.0f, 6.0f}));
}

TEST_F(CinematicsTest, HowAPresentationEnds) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file at all
    std::int32_t state;
  };
  // Only a SCRIPT_END that is reached inside the right list gives kEnded. Running out of events,
  // finding none or having no file gives kFinished, and a SCRIPT_END outside braces or in another
  // list does not count.
  const Case cases[] = {
      {"script end", List(Event(Key("Type", "WAIT")) + Event(Key("Type", "SCRIPT_END"))), Cinematics::kEnded},
      {"no script end", List(Event(Key("Type", "WAIT")) + Event(Key("Type", "FLY_OVER"))), Cinematics::kFinished},
      {"only unknown events", List(Event(Key("Type", "JUMP")) + Event("")), Cinematics::kFinished},
      {"another list", "OtherPresentation\n{\n" + Event(Key("Type", "SCRIPT_END")) + "}\n", Cinematics::kFinished},
      {"empty list", List(""), Cinematics::kFinished},
      {"no file", "", Cinematics::kFinished},
      {"no braces", "PreRacePresentation\nCinematicEvent\nType = SCRIPT_END\n}\n}\n{\n", Cinematics::kFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The resulting state is not asserted, because the cases include files with nothing to load.
    Load(c.file);
    Play();
    EXPECT_EQ(cinematics.state, c.state);
    EXPECT_FALSE(cinematics.IsRunning());
  }
}

TEST_F(CinematicsTest, AThousandEventsOfAHundredWaitsEachEndInBoundedFrames) {
  std::string events;
  // Asks for 100000 iterations, which the range limit cuts to 100. That limit is what keeps a file
  // from holding up the race start for long.
  for (int n = 0; n < 1000; ++n) events += Event(Key("Type", "WAIT") + Key("Iterations", "100000"));
  ASSERT_EQ(Load(List(events)), Cinematics::kLoaded);
  // Counts the updates that leave the presentation running; the one that finishes it is not
  // included, so the total is exactly 1000 * 100.
  std::int32_t frames = 0;
  while (cinematics.Update(kFrame) == Cinematics::kRunning) ++frames;
  // Every wait ends a frame; each event comes up at most a hundred times.
  EXPECT_EQ(frames, 1000 * 100);
  EXPECT_EQ(cinematics.state, Cinematics::kFinished);
}

TEST_F(CinematicsTest, TheEventFileSitsBesideTheTrackFile) {
  struct Case {
    const char* track;
    const char* cin;
  };
  // Only an extension in the last part of the path is replaced, with either kind of slash as
  // separator. The dot in the folder Old.Track is left alone, and Ridge.v2.scn loses just its last
  // extension.
  const Case cases[] = {
      {"GameData\\Locations\\KestrelRidge\\KestrelRidge.SCN", "GameData\\Locations\\KestrelRidge\\KestrelRidge.cin"},
      {"Tracks/Old.Track/Ridge", "Tracks/Old.Track/Ridge.cin"},
      {"Ridge.v2.scn", "Ridge.v2.cin"},
      {"", ".cin"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cinematics::EventFileName(c.track), c.cin) << c.track;
}

TEST_F(CinematicsTest, TheGridWalkPresentsTheCarsInPlaceOrderThenSelectsTheStartingCameraAgain) {
  Field(5, Game::kRace1, 2);
  // In place order the slots are 1, 3, 0, 4, 2, so a walk that simply followed the slot numbers
  // would fail.
  const std::int32_t places[] = {3, 1, 5, 2, 4};  // by slot
  for (std::int32_t id = 0; id < 5; ++id) Car(id).SetPlace(places[id]);
  grid.places = 5;
  // The camera in use before the walk, which has to be the last one selected when it is over.
  cameras.active = 12;
  ASSERT_EQ(Load(List(Event(Key("Type", "CAMERA_ACQUIRE_CONTROL")) + Event(Key("Type", "GRIDWALK")) +
                      Event(Key("Type", "CAMERA_RELEASE_CONTROL")) + Event(Key("Type", "SCRIPT_END")))),
            Cinematics::kLoaded);
  float at = 0.0f;
  while (cinematics.Update(kFrame) == Cinematics::kRunning && at < 60.0f) at += kFrame;
  EXPECT_EQ(cinematics.state, Cinematics::kEnded);

  std::vector<std::int32_t> placesShown;
  // The panel is given an index among the active cars. It can be looked up by slot here because
  // the five cars fill slots 0 to 4 without a gap.
  for (std::int32_t activeIndex : hud.presented) placesShown.push_back(places[activeIndex]);
  EXPECT_EQ(placesShown, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(hud.panels, (std::vector<std::int32_t>{2, 0, -1, 1}));
  EXPECT_EQ(cameras.made, (std::vector<std::string>{"GRIDWALK_CAM"}));
  EXPECT_EQ(cameras.modes, (std::vector<std::int32_t>{10}));
  EXPECT_EQ(cameras.controlChanges, (std::vector<bool>{true, false}));
  ASSERT_FALSE(cameras.selected.empty());
  EXPECT_EQ(cameras.selected.back(), 12);
  EXPECT_EQ(cameras.viewOverride, 0);
  // The walk has to destroy the camera it made, or another would be left behind after each
  // presentation.
  EXPECT_EQ(cameras.destroyed, (std::vector<std::int32_t>{FakeCameras::kFirstMadeCamera}));
  // A 3 s look at the grid, 2 s before setting off, five frames of cars and a
  // 3 s last look.
  EXPECT_NEAR(at, 3.0f + 5 * kFrame + 3.0f, 4 * kFrame);

  // The camera stood still over the grid, then walked along it at no more
  // than walking pace, looking down at its eye height.
  const std::vector<CameraView>& views = cameras.views[FakeCameras::kFirstMadeCamera];
  // Stops the test if there are too few views, since front and back below need a list that is not
  // empty.
  ASSERT_GT(views.size(), 10u);
  for (std::size_t n = 1; n < views.size(); ++n) {
    const float step = (views[n].position - views[n - 1].position).Length();
    // The limit is per frame, so the top speed is multiplied by the frame's length; the small
    // addition allows for float rounding.
    EXPECT_LE(step, GridWalk::kMaxSpeed * kFrame + 1e-4f) << n;
    EXPECT_NEAR(views[n].fieldOfView, 90.0f * GridWalk::kDegreesToRadians, 1e-6f);
  }
  EXPECT_GT(views.back().position.x, views.front().position.x);
  // The camera starts 2.25 above eye height and comes down as it moves along the grid, which is
  // why its last height must be lower.
  EXPECT_NEAR(views.front().position.y, GridWalkPath::kEyeHeight + 2.25f, 1e-4f);
  EXPECT_LT(views.back().position.y, views.front().position.y);
}

TEST_F(CinematicsTest, AGridWalkWithoutACameraOrAGridEndsAtOnce) {
  Field(3, Game::kRace1, 2);
  struct Case {
    const char* name;
    bool canMake;
    std::int32_t places;
  };
  const Case cases[] = {{"no camera", false, 3}, {"two grid places", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cameras.canMake = c.canMake;
    grid.places = c.places;
    hud.presented.clear();
    ASSERT_EQ(Load(List(Event(Key("Type", "GRIDWALK")) + Event(Key("Type", "SCRIPT_END")))), Cinematics::kLoaded);
    // One update is enough: a walk that cannot start uses up no frame, so the same call goes on to
    // SCRIPT_END.
    EXPECT_EQ(cinematics.Update(kFrame), Cinematics::kEnded);
    EXPECT_TRUE(hud.presented.empty());
  }
}

TEST_F(CinematicsTest, StoppingAWalkHandsTheViewBackAndRestoresTheViewedCar) {
  Field(3, Game::kRace1, 2);
  grid.places = 3;
  cameras.active = 13;
  // Differs from the car that the target event selects, so the test can tell a restored view from
  // one that was never changed.
  dynMan.SetViewedVehicle(1);
  ASSERT_EQ(Load(List(Event(Key("Type", "CAMERA_TARGET_SELECT") + Key("Position", "3")) +
                      Event(Key("Type", "GRIDWALK")) + Event(Key("Type", "SCRIPT_END")))),
            Cinematics::kLoaded);
  cinematics.Update(kFrame);
  // The second frame makes sure the walk is under way: the checks before Stop need both the car
  // selected by the first event and the walk's camera in control.
  cinematics.Update(kFrame);
  ASSERT_TRUE(cinematics.IsRunning());
  EXPECT_EQ(dynMan.ViewedSlot()->Id(), 2);
  EXPECT_EQ(cameras.viewOverride, FakeCameras::kFirstMadeCamera);
  cinematics.Stop();
  EXPECT_EQ(cinematics.state, Cinematics::kReset);
  EXPECT_EQ(cameras.viewOverride, 0);
  // The walk had camera 13 to return to, and stopping early must select it just as a completed
  // walk does.
  EXPECT_EQ(cameras.selected.back(), 13);
  EXPECT_EQ(dynMan.ViewedSlot()->Id(), 1);
  EXPECT_EQ(hud.panels.back(), 1);
}

}  // namespace
