// The pit area around the player's car: the animated objects it is made of,
// the crews at the pit box and the track workers at the garage exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/files/searchpaths.h"
#include "pitareafixture.h"
#include "racecontrol/pitarea/animatedobject.h"
#include "racecontrol/pitarea/pitcrew.h"
#include "racecontrol/pitarea/trackworkers.h"

namespace {

constexpr std::int32_t kRace = 10;

class PitArea : public PitAreaFixture {
 protected:
  // Matches the start of a line, so a test can leave out an ending that varies, such as the reason
  // for a failed load.
  bool Traced(const std::string& text) {
    const auto lines = trace.Messages();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) == 0; });
  }
  // The player's car in slot 0 with its pit area set up.
  PitStopState& PlayerPitArea(bool withStartBox = true) {
    PitContent(withStartBox);
    Field(2, kRace, true);
    dynMan.SetPlayerVehicle(0);
    Pit(0).SetUpPitArea();
    return Pit(0);
  }
};

TEST_F(PitArea, AnAnimatedObjectWalksItsChannels) {
  // The number in each file tells the fake loader how much to make: 3 targets for the mesh, 2
  // frames for A and 4 for B.
  Loose(folder / "Pits/FIGURE.KVM", "3");
  Loose(folder / "Pits/A.ANM", "2");
  Loose(folder / "Pits/B.ANM", "4");
  // The search path makes the bare file names findable; it is removed at the end so that it does
  // not stay for later tests.
  ASSERT_EQ(AddSearchPath((folder / "Pits").c_str(), false), 0);
  AnimatedObject object;
  ASSERT_EQ(object.Load("FIGURE", "FIGURE.KVM", nullptr, false), 0);
  ASSERT_EQ(object.targets.size(), 3u);
  object.AddChannel("A", "A.ANM");
  object.AddChannel("B", "B.ANM");
  object.SetChannelWindow(0, 1.0f, 3.0f);
  object.SetChannelWindow(1, 5.0f, 9.0f);
  ASSERT_EQ(scene.animations.size(), 4u);  // the second and third child of each channel
  struct Case {
    float t;
    std::size_t animation;  // the first of the channel's two
    float frame;
  };
  // Within a window the frame follows the share of time passed: at 7 s channel B is at (7 - 5) /
  // (9 - 5) * 4 = 2. Before the first window A waits at frame 0, between the windows B already
  // waits at its frame 0, and past the last window B holds its final frame 4.
  for (const Case& c : {Case{0.5f, 0, 0.0f}, Case{2.0f, 0, 1.0f}, Case{4.0f, 2, 0.0f}, Case{7.0f, 2, 2.0f},
                        Case{10.0f, 2, 4.0f}}) {
    SCOPED_TRACE(c.t);
    for (auto& animation : scene.animations) animation->times.clear();
    object.Evaluate(c.t);
    // Both animations of the chosen channel get the time, and those of the other channel get none.
    for (std::size_t k = 0; k < 4; ++k) {
      const bool set = k == c.animation || k == c.animation + 1;
      ASSERT_EQ(scene.animations[k]->times.size(), set ? 1u : 0u);
      if (set) {
        EXPECT_FLOAT_EQ(scene.animations[k]->times[0], c.frame);
      }
    }
  }
  object.Evaluate(10.0f);  // unchanged time: nothing handed on again
  EXPECT_EQ(scene.animations[2]->times.size(), 1u);
  RemoveSearchPath((folder / "Pits").c_str(), false);
}

TEST_F(PitArea, AnObjectBelowTheDetailOrWithoutItsMeshHasNoInstance) {
  settings.pitcrewDetail.value = 0;
  AnimatedObject detailed;
  detailed.detailLevel = 1;
  // Being left out for its detail level is no failure: the load returns 0 and traces nothing,
  // unlike the missing mesh below.
  EXPECT_EQ(detailed.Load("HIGH", "ANY.KVM", nullptr, false), 0);
  EXPECT_EQ(detailed.instance, nullptr);
  EXPECT_FALSE(Traced("VORN error"));

  AnimatedObject missing;
  EXPECT_EQ(missing.Load("GONE", "MISSING.KVM", nullptr, false), -1);
  EXPECT_EQ(missing.instance, nullptr);
  EXPECT_TRUE(Traced("VORN error loading pitcrew mesh MISSING.KVM: "));
  // Both calls have to do nothing on an object without an instance.
  missing.Evaluate(1.0f);
  missing.ApplyPose();
  EXPECT_TRUE(scene.objects.empty());
}

TEST_F(PitArea, ARequestShowsTheCrewAtThePitSpot) {
  PitStopState& pit = PlayerPitArea();
  FakeSceneEngine::Object* crew = scene.Find("PITCREWNORMAL00");
  ASSERT_NE(crew, nullptr);
  // Setting up the pit area creates the crew hidden; the request shows it and going back on track
  // hides it.
  EXPECT_FALSE(crew->shown);
  pit.SetState(PitStopState::kRequested);
  EXPECT_EQ(pit.currentCrew, pit.normalCrew.get());
  EXPECT_TRUE(crew->shown);
  Vector3 spot;
  Vector3 angles;
  spots.GetPitSpot(*dynMan.GetSlot(0), spot, angles);
  EXPECT_FLOAT_EQ(crew->position.x, spot.x);
  // The crew is placed relative to the pit spot, raised by kLift and moved along z by kAhead.
  EXPECT_FLOAT_EQ(crew->position.y, spot.y + PitCrew::kLift);
  EXPECT_FLOAT_EQ(crew->position.z, spot.z + PitCrew::kAhead);
  pit.SetState(PitStopState::kOnTrack);
  EXPECT_FALSE(crew->shown);
}

TEST_F(PitArea, ACrewHoldingForAStopGoDoublesTheStop) {
  struct Case {
    const char* name;
    bool crew;
    float duration;
  };
  // The 10 s penalty is the same in both cases: with a crew the stop takes 20 s, without one 10 s.
  for (const Case& c : {Case{"with a crew", true, 20.0f}, Case{"without a crew", false, 10.0f}}) {
    SCOPED_TRACE(c.name);
    PitStopState& pit = PlayerPitArea();
    settings.smartPitcrew.value = true;
    GivePenalty(0, PenaltyEntry::kStopGo, 10);
    pit.choices[PitStopState::kStopGoItem].count = 2;
    pit.choices[PitStopState::kStopGoItem].current = 1;
    pit.config.StopGoSimultaneous = 0;
    pit.ChooseCrew();
    // The crew is taken away after ChooseCrew, so everything else is set up alike in both cases.
    if (!c.crew) pit.currentCrew = nullptr;
    EXPECT_EQ(pit.currentCrew != nullptr, c.crew);
    EXPECT_NEAR(pit.PerformStop(500.0f), c.duration, 1e-4f);
  }
}

TEST_F(PitArea, WithoutTheStartBoxTheCrewIsEmpty) {
  PitStopState& pit = PlayerPitArea(false);
  // The crew object exists even without its parent mesh, so callers get an empty crew and not a
  // null pointer.
  ASSERT_NE(pit.normalCrew, nullptr);
  EXPECT_EQ(pit.normalCrew->parent, nullptr);
  EXPECT_TRUE(Traced("Sorry, could not create pitcrew because we couldn't find mesh STARTBOX.KVM (used as a "
                     "parent instance)"));
  pit.SetState(PitStopState::kRequested);  // an empty crew is shown and placed without effect
  EXPECT_EQ(scene.Find("PITCREWNORMAL00"), nullptr);
}

TEST_F(PitArea, TheWorkerStandsOnTheLaneSideOfAGarageBesideTheLane) {
  struct Case {
    const char* name;
    Vector3 garage;
    float yaw;
    bool worker;
    float x;  // where the worker stands across the lane, before the jitter
  };
  const float kHalfPi = 1.5707964f;
  // A garage that faces along the lane gets no worker. At 12 m a quarter of the offset is 3 m; on
  // the centre line the quarter is 0, so the least distance of 2.25 m applies, on the negative
  // side.
  for (const Case& c : {Case{"facing along the lane", {6.0f, 0.0f, 5.0f}, 0.0f, false, 0.0f},
                        Case{"on the centre line", {0.0f, 0.0f, 5.0f}, kHalfPi, true, -2.25f},
                        Case{"12 m beside the lane", {12.0f, 0.0f, 5.0f}, kHalfPi, true, 3.0f}}) {
    SCOPED_TRACE(c.name);
    spots.garage = c.garage;
    spots.garageAngles = {0.0f, c.yaw, 0.0f};
    // Starts the random numbers over, so every case gets the same jitter.
    randomSource.position = 0;
    PitStopState& pit = PlayerPitArea();
    ASSERT_NE(pit.trackWorkers, nullptr);
    TrackWorkers& workers = *pit.trackWorkers;
    ASSERT_EQ(workers.active != nullptr, c.worker);
    if (!c.worker) continue;
    // A quarter of the garage's offset across the lane (at least 2.25 m),
    // level with the garage; the jitter moves x and z by 0.05 x 0.5.
    EXPECT_NEAR(workers.active->position.x, c.x + 0.025f, 1e-4f);
    EXPECT_NEAR(workers.active->position.z, 5.025f, 1e-4f);
  }
}

TEST_F(PitArea, TheWorkersHoldForTrafficAndWaveOnAClearLane) {
  struct Case {
    const char* name;
    float otherZ;
    float otherSpeed;
    std::int32_t mode;
  };
  // The player's car stands at z = 5. From -45 the other car has 50 m to go, 5 s at 10 m/s, and is
  // waited for; from -55 it has 60 m, 6 s, and is not. A car that is past or standing does not
  // hold the player up.
  for (const Case& c : {Case{"a car 5 s away along the lane", -45.0f, 10.0f, TrackWorkers::kHolding},
                        Case{"a car 6 s away", -55.0f, 10.0f, TrackWorkers::kWaving},
                        Case{"a car that has passed", 20.0f, 10.0f, TrackWorkers::kWaving},
                        Case{"a standing car", -10.0f, 0.0f, TrackWorkers::kWaving}}) {
    SCOPED_TRACE(c.name);
    spots.garage = {6.0f, 0.0f, 5.0f};
    spots.garageAngles = {0.0f, 1.5707964f, 0.0f};
    PitStopState& pit = PlayerPitArea();
    TrackWorkers& workers = *pit.trackWorkers;
    ASSERT_NE(workers.active, nullptr);
    Body(0).position = {0.0f, 0.0f, 5.0f};
    Body(0).engineSpeed = 100.0f;
    Body(1).position = {0.0f, 0.0f, c.otherZ};
    Body(1).worldVelocity = {0.0f, 0.0f, c.otherSpeed};
    workers.Wave();
    pit.UpdateReleaseSignal();
    // The last update starts from holding, so a waving worker at the end must come from the clear
    // lane and not from the Wave above.
    workers.Hold();
    pit.UpdateReleaseSignal();
    EXPECT_EQ(workers.mode, c.mode);
    // There is a separate worker object for each side, and the one that is active has to be the
    // one shown.
    EXPECT_TRUE(scene.Find(workers.active == &workers.left ? "PitDirLeft000" : "PitDirRight000")->shown);
  }
}

TEST_F(PitArea, AfterAGaragePlacementTheWorkersStayHiddenUntilTheCarTakesControl) {
  spots.garage = {6.0f, 0.0f, 5.0f};
  spots.garageAngles = {0.0f, 1.5707964f, 0.0f};
  PitStopState& pit = PlayerPitArea();
  TrackWorkers& workers = *pit.trackWorkers;
  ASSERT_NE(workers.active, nullptr);
  // Starts from a visible signal, so that the placement has something to hide.
  workers.Hold();
  Body(0).engineSpeed = 100.0f;
  pit.PlaceInGarage();
  // Neither an update of the signal nor the passing of time may bring the workers back while they
  // are hidden, even with the engine turning.
  pit.UpdateReleaseSignal();
  workers.Advance(0.5f);
  EXPECT_EQ(workers.mode, TrackWorkers::kHidden);
  EXPECT_FALSE(workers.active->visible);
  EXPECT_FALSE(scene.Find("PitDirLeft000")->shown);
  EXPECT_FALSE(scene.Find("PitDirRight000")->shown);

  // Control passes from the front end to the car: the worker is placed at
  // the garage exit again and holds the car; a clear lane then waves it out.
  workers.active->SetPose({}, {});
  steward.HoldTrackWorkers();
  EXPECT_EQ(workers.mode, TrackWorkers::kHolding);
  EXPECT_TRUE(workers.active->visible);
  EXPECT_NEAR(workers.active->position.z, 5.0f, 0.1f);
  pit.UpdateReleaseSignal();
  EXPECT_EQ(workers.mode, TrackWorkers::kWaving);
}

}  // namespace
