/*
 * Lets a test run the game's life cycle against modules it can steer and count. A test creates one
 * StandInModules, which builds the services, registers them as links and resets the global game
 * and shell. It then fills the answer queues, failure numbers and states before driving the game,
 * and reads the counters afterwards. The scripted options decide how the session moves on, since
 * their return values stand for the menus' answers and the state after each frame.
 */
#pragma once
// Stand-in modules for the life cycle: each step only traces its entry, the
// menus answer from a list, and a few states are set by the test.
#include <deque>

#include "app/game.h"
#include "app/osman.h"
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/graphics.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "app/services/vehicles.h"
#include "app/services/world.h"
#include "foundation/base/link.h"
#include "platform/windowsystem.h"

class ScriptedOptions : public OptionsService {
 public:
  // Once the list is used up, further calls answer 1.
  int Setup() override {
    Entered("Setup");
    return Take(menuAnswers, 1);
  }
  // The listed states first; then runFrames frames, the last of which ends the session.
  int Update() override {
    // Listed states leave runFrames untouched, so the countdown starts only when the list is
    // empty. With runFrames = 3 the next calls give kRun, kRun, kPost; with 0 or less the first
    // one already gives kPost.
    if (!frameStates.empty()) return Take(frameStates, Game::kPost);
    return --runFrames > 0 ? Game::kRun : Game::kPost;
  }
  int SkipDisabledSessions() override { return Take(skips, 0); }

  std::deque<int> menuAnswers;
  std::deque<int> frameStates;
  std::deque<int> skips;
  int runFrames = 0;

 private:
  // Uses up one answer per call, front first, and gives the fallback without changing an empty
  // list: skips of {2, 0} yield 2, 0, then 0 for good. The value is copied before pop_front, which
  // destroys the element.
  static int Take(std::deque<int>& answers, int otherwise) {
    if (answers.empty()) return otherwise;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The overrides only count and do not call Entered, so a test checks these calls through the
// counters.
class CountingSound : public SoundService {
 public:
  void Update() override { ++updates; }
  void PauseAll() override { ++pauses; }
  void ResumeAll() override { ++resumes; }
  int updates = 0, pauses = 0, resumes = 0;
};

class StatefulNetComm : public NetCommService {
 public:
  int GetState() override { return state; }
  int state = 0;
};

class StatefulReplay : public ReplayService {
 public:
  int GetState() const override { return state; }
  int state = kOff;
};

class FailingVidMan : public VidManService {
 public:
  // Entered is called even when the step is set to fail. The test's number is added to its result,
  // so 0 leaves that result unchanged.
  int Enter() override { return Entered("Enter") + failEnter; }
  int Init() override { return Entered("Init") + failInit; }
  int failEnter = 0, failInit = 0;
};

// Every module the life cycle calls, registered as the links of the global
// game for the length of a test, and a headless window system attached to the
// shell.
struct StandInModules {
  // Members are built before this body runs, so the links are already registered when the game is
  // replaced. osMan is global and outlives the object, so flags left by an earlier test are
  // cleared here.
  StandInModules() {
    game = Game{};
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    osMan.quitRequested = false;
    osMan.pausedByFocusLoss = false;
    osMan.active = true;
  }

  AIDatabaseService aiDatabase;
  CamManService camMan;
  CollisionObjectsService collisionObjects;
  SearchGridService searchGrid;
  StatefulReplay replay;
  PlayerFileService playerFile;
  DynManService dynMan;
  StewardService steward;
  PitStopsService pitStops;
  LapSectorsService lapSectors;
  FailingVidMan vidMan;
  ReceivedMessagesService received;
  LocalEventsService local;
  RenderService render;
  SpecialFXService specialFX;
  HWInputService hwInput;
  OnScreenService onScreen;
  ScriptedOptions options;
  AppUIService appUI;
  StatefulNetComm netComm;
  PluginManagerService plugins;
  GameStatsService stats;
  ReplayStudioService studio;
  CountingSound sound;
  WeatherService weather;
  GraphicsDeviceService device;

 private:
  LinkRegistration<AIDatabaseService> aiDatabaseLink_{aiDatabase};
  LinkRegistration<CamManService> camManLink_{camMan};
  LinkRegistration<CollisionObjectsService> collisionObjectsLink_{collisionObjects};
  LinkRegistration<SearchGridService> searchGridLink_{searchGrid};
  LinkRegistration<ReplayService> replayLink_{replay};
  LinkRegistration<PlayerFileService> playerFileLink_{playerFile};
  LinkRegistration<DynManService> dynManLink_{dynMan};
  LinkRegistration<StewardService> stewardLink_{steward};
  LinkRegistration<PitStopsService> pitStopsLink_{pitStops};
  LinkRegistration<LapSectorsService> lapSectorsLink_{lapSectors};
  LinkRegistration<VidManService> vidManLink_{vidMan};
  LinkRegistration<ReceivedMessagesService> receivedLink_{received};
  LinkRegistration<LocalEventsService> localLink_{local};
  LinkRegistration<RenderService> renderLink_{render};
  LinkRegistration<SpecialFXService> specialFXLink_{specialFX};
  LinkRegistration<HWInputService> hwInputLink_{hwInput};
  LinkRegistration<OnScreenService> onScreenLink_{onScreen};
  LinkRegistration<OptionsService> optionsLink_{options};
  LinkRegistration<AppUIService> appUILink_{appUI};
  LinkRegistration<NetCommService> netCommLink_{netComm};
  LinkRegistration<PluginManagerService> pluginsLink_{plugins};
  LinkRegistration<GameStatsService> statsLink_{stats};
  LinkRegistration<ReplayStudioService> studioLink_{studio};
  LinkRegistration<SoundService> soundLink_{sound};
  LinkRegistration<WeatherService> weatherLink_{weather};
  LinkRegistration<GraphicsDeviceService> deviceLink_{device};
};
