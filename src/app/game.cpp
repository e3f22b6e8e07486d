#include "app/game.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/config.h"
#include "app/osman.h"
#include "foundation/files/filechecksum.h"
#include "foundation/text/texttable.h"
#include "foundation/base/trace.h"
#include "platform/process.h"

constinit Game game;

namespace {

// The parameters with which the program's own file is summed; the same on
// every machine, so that peers running the same program get the same sum.
constexpr std::uint8_t kProgramChecksumRange = 0xA7;
constexpr int kProgramChecksumWeight = 13;

bool ContainsIgnoringCase(const char* text, const char* word) {
  const std::size_t length = std::strlen(word);
  for (const char* at = text; *at != '\0'; ++at)
    if (strncasecmp(at, word, length) == 0) return true;
  return false;
}

}  // namespace

void Game::ParseCommandLine(const char* text) {
  showLegalSplash = text == nullptr || !ContainsIgnoringCase(text, "relaunched");
}

void Game::SetState(std::int32_t newState) {
  state = newState;
  modules.netComm->SetGameRunning(newState == kRun);
}

void Game::SetPaused(bool pause) {
  paused = pause;
  if (!pause) modules.onScreen->RemoveMessage(textTable.Translate("PAUSED"));
}

void Game::ShowLegalSplash() {
  showLegalSplash = false;
  char path[128];
  std::snprintf(path, sizeof path, "%sLEGAL256.BMP", config.OptionsDir.c_str());
  osMan.ShowSplash(path, true);
}

void Game::EnterStep(State step, const char* name) {
  if (state != step) SetState(step);
  TRACE(2, "Entered Game::%s()", name);
}

int Game::Enter() {
  EnterStep(kEnter, "Enter");
  GameModules& m = modules;
  if (osMan.Enter() != 0) return 1;
  const std::string programPath = platform::ExecutablePath();
  if (!programPath.empty()) {
    std::int32_t sum = 0;
    if (FileChecksum(programPath.c_str(), kProgramChecksumRange, kProgramChecksumWeight, sum)) programChecksum = sum;
  }
  m.playerFile->Enter();
  // The profile's mod, or the first installed one when no profile chose one.
  if (m.content->LoadStartupMod() != 0) return 1;
  if (!m.pluginManager->Enter()) return 1;
  m.netComm->Enter();
  if (m.vidMan->Enter() != 0) return 1;
  m.specialFX->Enter();
  m.dynMan->Enter();
  m.sound->Enter();
  m.hwInput->Enter();
  m.replay->Enter();
  m.replayStudio->Enter();
  m.onScreen->Enter();
  m.gameStats->Enter();
  return 0;
}

int Game::Setup() {
  EnterStep(kSetup, "Setup");
  GameModules& m = modules;
  m.vidMan->SelectDisplayDriver(config.VideoDriver);
  m.hwInput->Setup();
  m.replay->Setup();
  m.replayStudio->Setup();
  if (m.options->Setup() != 0) {
    quitChosen_ = true;
    return 1;
  }
  m.specialFX->Setup();
  m.steward->Setup();
  m.dynMan->Setup();
  m.sound->Setup();
  m.onScreen->Setup();
  osMan.PumpMessages();
  if (m.vidMan->Setup() != 0) return 1;
  if (m.playerFile->Setup() != 0) return 1;
  m.netComm->Setup();
  m.gameStats->Setup();
  return 0;
}

int Game::Init() {
  EnterStep(kInit, "Init");
  GameModules& m = modules;
  m.replay->Init();
  TRACE(2, "got past replayman init");
  m.replayStudio->Init();
  TRACE(2, "got past dororarerereman init");
  const int netState = m.netComm->GetState();
  networkRole = (netState == 0 || netState == 1 || netState == 2) ? 3 : 2;
  if (m.vidMan->Init() != 0) return 1;
  m.searchGrid->Build();
  m.weather->Reset();
  m.aiDatabase->Init();
  m.options->Init();
  m.steward->Init();
  m.hwInput->Init();
  m.specialFX->Init();
  m.dynMan->Init();
  m.camMan->Init();
  m.sound->Init();
  m.render->Init();
  m.pitStops->Init();
  m.onScreen->Init();
  osMan.PumpMessages();
  m.netComm->Init();
  return 0;
}

int Game::Restart() {
  EnterStep(kRestart, "Restart");
  GameModules& m = modules;
  do {
    m.netComm->SynchronizeWithServer();
    m.sound->Restart();
    m.pitStops->Restart();
    m.options->Restart();
    m.steward->Restart();
    m.weather->SetUpSession();
    m.aiDatabase->Restart();
    m.specialFX->Restart();
    m.hwInput->Restart();
    m.dynMan->Restart();
    m.camMan->Restart();
    m.render->Restart();
    m.onScreen->Restart();
    m.replay->Restart();
    m.vidMan->Restart();
    osMan.PumpMessages();
    m.playerFile->Restart();
    m.lapSectors->Reset();
  } while (m.options->SkipDisabledSessions() != 0);
  if (!m.options->monitorMode) m.onScreen->AnnounceFormationLap();
  return 0;
}

int Game::Run() {
  EnterStep(kRun, "Run");
  do {
    RunFrame();
  } while (nextState_ == kRun);
  switch (nextState_) {
    case kRestart:
      return 0;
    case kPost:
      return 1;
    default:
      TRACE(1, "Next state %d was not expected", nextState_);
      return 1;
  }
}

// One frame; the letter after each step places a hang or crash in the
// dynamic trace file.
void Game::RunFrame() {
  GameModules& m = modules;
  trace.BeginFrame();
  trace.FrameMarker('a');
  m.replay->PlaybackUpdate();
  trace.FrameMarker('b');
  m.netComm->Receive();
  trace.FrameMarker('c');
  m.replay->RecordReceivedMessages();
  trace.FrameMarker('d');
  m.receivedMessages->Dispatch();
  trace.FrameMarker('e');
  trace.FrameMarker('f');
  m.aiDatabase->LearningUpdate();
  trace.FrameMarker('g');
  m.steward->Update();
  trace.FrameMarker('h');
  m.hwInput->Update();
  trace.FrameMarker('i');
  m.dynMan->Update();
  trace.FrameMarker('j');
  if (!m.graphicsDevice->LastPresentCompleted()) m.vidMan->PresentFrame(false);
  trace.FrameMarker('k');
  m.netComm->SendVehicleUpdates();
  trace.FrameMarker('l');
  m.collisionObjects->Update();
  trace.FrameMarker('m');
  m.netComm->Maintain();
  trace.FrameMarker('n');
  m.netComm->SendUpdates();
  trace.FrameMarker('o');
  m.replay->RecordUpdate();
  trace.FrameMarker('p');
  m.localEvents->Dispatch();
  trace.FrameMarker('q');
  nextState_ = m.options->Update();
  trace.FrameMarker('r');
  m.replay->EnterInstantReplayView();
  trace.FrameMarker('s');
  const bool replayPlays = m.replay->GetState() == ReplayService::kPlaying;
  m.collisionObjects->Animate(replayPlays ? m.replay->GetTime() : m.vidMan->SessionClock());
  trace.FrameMarker('t');
  DrawFrame();
  if (nextState_ == kRun) m.sound->Update();
  trace.FrameMarker('y');
  m.replay->LeaveInstantReplayView();
  trace.FrameMarker('z');
  m.replayStudio->Update();
  trace.FrameMarker('A');
  m.vidMan->Update();
  trace.FrameMarker('B');
  m.weather->Update();
  trace.FrameMarker('C');
  osMan.PumpMessages();
  trace.FrameMarker('D');
  m.pluginManager->Update();
  trace.FrameMarker('E');
  m.gameStats->Update();
  trace.FrameMarker('F');
}

// The drawing step: the race view, the menu pages over an updated scene
// (monitor mode), or nothing while the replay studio is active.
void Game::DrawFrame() {
  GameModules& m = modules;
  OptionsService& options = *m.options;
  if (m.replayStudio->GetState() != 0) {
    trace.FrameMarker('u');
    trace.FrameMarker('v');
    if (options.monitorMode && options.drawUserInterface) options.DrawUserInterface();
    trace.FrameMarker('w');
    trace.FrameMarker('x');
    return;
  }
  m.camMan->Update();
  trace.FrameMarker('u');
  m.specialFX->Update();
  trace.FrameMarker('v');
  if (!options.monitorMode) {
    m.render->DrawFrame();
    trace.FrameMarker('w');
    m.onScreen->Update();
    trace.FrameMarker('x');
    return;
  }
  m.render->UpdateScene();
  if (options.drawUserInterface) options.DrawUserInterface();
  trace.FrameMarker('w');
  trace.FrameMarker('x');
}

void Game::Post() {
  EnterStep(kPost, "Post");
  GameModules& m = modules;
  m.sound->Post();
  m.replay->Post();
  m.replayStudio->Post();
  m.searchGrid->Clear();
  m.weather->Post();
  m.specialFX->Post();
  m.aiDatabase->Release();
  m.options->Post();
  m.steward->Post();
  m.hwInput->Post();
  m.dynMan->Post();
  m.camMan->Post();
  m.render->Post();
  m.onScreen->Post();
  m.vidMan->Post();
  osMan.PumpMessages();
  m.playerFile->Post();
  m.netComm->Post();
  networkRole = 3;
}

void Game::Exit() {
  EnterStep(kExit, "Exit");
  GameModules& m = modules;
  m.sound->Exit();
  m.specialFX->Exit();
  m.hwInput->Exit();
  m.dynMan->Exit();
  m.replay->Exit();
  m.onScreen->Exit();
  m.vidMan->Exit();
  m.netComm->Exit();
  m.gameStats->Exit();
  m.pluginManager->Exit();
  UnloadContent();
  osMan.Exit();
}

int Game::RunMainLoop() {
  bool failed = false;
  quitChosen_ = false;
  if (Enter() != 0) {
    failed = true;
  } else if (Setup() != 0) {
    failed = !quitChosen_;
  } else {
    for (;;) {
      if (Init() != 0) {
        failed = true;
        break;
      }
      int ran = 0;
      while (ran == 0) {
        if (Restart() != 0) {
          failed = true;
          break;
        }
        ran = Run();
      }
      if (failed) break;
      Post();
      if (Setup() != 0) {
        failed = !quitChosen_;
        break;
      }
    }
  }
  Exit();
  return failed ? 1 : 0;
}
