#pragma once
// Stand-in modules for the life cycle: each step only traces its entry, the
// menus answer from a list, and a few states are set by the test.
#include <deque>

#include "app/game.h"
#include "app/osman.h"
#include "platform/windowsystem.h"

class ScriptedOptions : public OptionsService {
 public:
  ScriptedOptions() : OptionsService("Options") {}
  int Setup() override {
    Entered("Setup");
    return Take(menuAnswers, 1);
  }
  // The listed states first; then runFrames frames, the last of which ends the session.
  int Update() override {
    if (!frameStates.empty()) return Take(frameStates, Game::kPost);
    return --runFrames > 0 ? Game::kRun : Game::kPost;
  }
  int SkipDisabledSessions() override { return Take(skips, 0); }

  std::deque<int> menuAnswers;
  std::deque<int> frameStates;
  std::deque<int> skips;
  int runFrames = 0;

 private:
  static int Take(std::deque<int>& answers, int otherwise) {
    if (answers.empty()) return otherwise;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class CountingSound : public SoundService {
 public:
  CountingSound() : SoundService("Sound") {}
  void Update() override { ++updates; }
  void PauseAll() override { ++pauses; }
  void ResumeAll() override { ++resumes; }
  int updates = 0, pauses = 0, resumes = 0;
};

class StatefulNetComm : public NetCommService {
 public:
  StatefulNetComm() : NetCommService("NetComm") {}
  int GetState() override { return state; }
  int state = 0;
};

class StatefulReplay : public ReplayService {
 public:
  StatefulReplay() : ReplayService("Replay") {}
  int GetState() const override { return state; }
  int state = kOff;
};

class FailingVidMan : public VidManService {
 public:
  FailingVidMan() : VidManService("VidMan") {}
  int Enter() override { return Entered("Enter") + failEnter; }
  int Init() override { return Entered("Init") + failInit; }
  int failEnter = 0, failInit = 0;
};

// Every module the life cycle calls, registered with the global game and a
// headless window system attached to the shell.
struct StandInModules {
  StandInModules() {
    game = Game{};
    game.modules = GameModules{&aiDatabase, &camMan,   &collisionObjects, &searchGrid, &replay,
                               &playerFile, &dynMan,   &steward,          &pitStops,   &lapSectors,
                               &vidMan,     &received, &local,            &render,     &specialFX,
                               &hwInput,    &onScreen, &options,          &appUI,      &netComm,
                               &plugins,    &stats,    &studio,           &sound,      &weather,
                               &device};
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    osMan.quitRequested = false;
    osMan.pausedByFocusLoss = false;
    osMan.active = true;
  }
  ~StandInModules() { game.modules = GameModules{}; }

  AIDatabaseService aiDatabase;
  CamManService camMan;
  CollisionObjectsService collisionObjects;
  SearchGridService searchGrid;
  StatefulReplay replay;
  PlayerFileService playerFile{"PlayerFile"};
  DynManService dynMan{"DynMan"};
  StewardService steward{"Steward"};
  PitStopsService pitStops;
  LapSectorsService lapSectors;
  FailingVidMan vidMan;
  MessageQueueService received, local;
  RenderService render;
  SpecialFXService specialFX{"SpecialFX"};
  HWInputService hwInput{"HWInput"};
  OnScreenService onScreen{"OnScreen"};
  ScriptedOptions options;
  AppUIService appUI;
  StatefulNetComm netComm;
  PluginManagerService plugins;
  GameStatsService stats{"GameStats"};
  ReplayStudioService studio{"ReplayStudio"};
  CountingSound sound;
  WeatherService weather;
  GraphicsDeviceService device;
};
