/*
 * Drives the program from start-up to shutdown as a chain of steps, each of which records its
 * state and then calls the matching method of the linked services in a fixed order. RunMainLoop
 * owns the order: Enter and Setup once, then for each round Init, Restart and Run, Post, and Setup
 * again, with Exit at the end whatever happened. Steps that can fail return non-zero and stop at
 * the first service that fails. Within Run, every frame stores the options service's answer in
 * nextState_, and that value decides whether to go on, restart or leave.
 */
#include "app/game.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/config.h"
#include "app/osman.h"
#include "app/staletemporaries.h"
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/content.h"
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
#include "foundation/base/trace.h"
#include "foundation/files/filechecksum.h"
#include "foundation/text/texttable.h"
#include "platform/process.h"

// Constant-initialised, so other files' start-up code finds the object ready whatever the order of
// their initialisers.
constinit Game game;

namespace {

// The parameters with which the program's own file is summed; the same on
// every machine, so that peers running the same program get the same sum.
constexpr std::uint8_t kProgramChecksumRange = 0xA7;
constexpr int kProgramChecksumWeight = 13;

// Tries the word at every position of text, so it also matches inside longer words: "-Relaunched2"
// contains "relaunched". An empty text gives false; neither pointer may be null.
bool ContainsIgnoringCase(const char* text, const char* word) {
  const std::size_t length = std::strlen(word);
  for (const char* at = text; *at != '\0'; ++at)
    if (strncasecmp(at, word, length) == 0) return true;
  return false;
}

}  // namespace

// The null test has to come first, because the search reads through the pointer. Without a command
// line the splash is shown.
void Game::ParseCommandLine(const char* text) {
  showLegalSplash = text == nullptr || !ContainsIgnoringCase(text, "relaunched");
}

// The net service hears of every change made here, so entering kRun reports true and leaving it
// for any other state reports false.
void Game::SetState(std::int32_t newState) {
  state = newState;
  Linked<NetCommService>().SetGameRunning(newState == kRun);
}

// Only ending a pause touches the screen. The message is named by its translated text, not by the
// key.
void Game::SetPaused(bool pause) {
  paused = pause;
  if (!pause) Linked<OnScreenService>().RemoveMessage(textTable.Translate("PAUSED"));
}

void Game::ShowLegalSplash() {
  showLegalSplash = false;
  char path[128];
  // OptionsDir brings its own trailing separator, hence none in the format. The name takes 12
  // characters and the terminator one, which leaves 115 for the folder; snprintf cuts a longer
  // path instead of overrunning the buffer.
  std::snprintf(path, sizeof path, "%sLEGAL256.BMP", config.OptionsDir.c_str());
  osMan.ShowSplash(path, true);
}

// A step that is already the current state is traced again but not announced to the net service a
// second time.
void Game::EnterStep(State step, const char* name) {
  if (state != step) SetState(step);
  TRACE(2, "Entered Game::%s()", name);
}

// Returns 1 at the first failure and leaves the later services unentered. RunMainLoop still calls
// Exit then, so Exit reaches services that never saw their Enter.
int Game::Enter() {
  EnterStep(kEnter, "Enter");
  if (osMan.Enter() != 0) return 1;
  RemoveStaleSaveTemporaries(config);
  const std::string programPath = platform::ExecutablePath();
  if (!programPath.empty()) {
    std::int32_t sum = 0;
    // Summed into a local, so programChecksum keeps its earlier value when the file cannot be
    // read.
    if (FileChecksum(programPath.c_str(), kProgramChecksumRange, kProgramChecksumWeight, sum)) programChecksum = sum;
  }
  // Must precede the mod load, which looks to the profile for its choice.
  Linked<PlayerFileService>().Enter();
  // The profile's mod, or the first installed one when no profile chose one.
  if (Linked<ContentLoadingService>().LoadStartupMod() != 0) return 1;
  // Success is true here, while the neighbouring checked calls report it as 0.
  if (!Linked<PluginManagerService>().Enter()) return 1;
  Linked<NetCommService>().Enter();
  if (Linked<VidManService>().Enter() != 0) return 1;
  Linked<SpecialFXService>().Enter();
  Linked<DynManService>().Enter();
  Linked<SoundService>().Enter();
  Linked<HWInputService>().Enter();
  Linked<ReplayService>().Enter();
  Linked<ReplayStudioService>().Enter();
  Linked<OnScreenService>().Enter();
  Linked<GameStatsService>().Enter();
  return 0;
}

// Runs after Enter and again after every Post. A non-zero result alone does not tell a quit from a
// failure; quitChosen_ does.
int Game::Setup() {
  EnterStep(kSetup, "Setup");
  Linked<VidManService>().SelectDisplayDriver(config.VideoDriver);
  Linked<HWInputService>().Setup();
  Linked<ReplayService>().Setup();
  Linked<ReplayStudioService>().Setup();
  // The one non-zero result that counts as the user leaving: with quitChosen_ set, RunMainLoop
  // ends with 0 instead of 1.
  if (Linked<OptionsService>().Setup() != 0) {
    quitChosen_ = true;
    return 1;
  }
  Linked<SpecialFXService>().Setup();
  Linked<StewardService>().Setup();
  Linked<DynManService>().Setup();
  Linked<SoundService>().Setup();
  Linked<OnScreenService>().Setup();
  osMan.PumpMessages();
  if (Linked<VidManService>().Setup() != 0) return 1;
  if (Linked<PlayerFileService>().Setup() != 0) return 1;
  Linked<NetCommService>().Setup();
  Linked<GameStatsService>().Setup();
  return 0;
}

int Game::Init() {
  EnterStep(kInit, "Init");
  Linked<ReplayService>().Init();
  TRACE(2, "got past replayman init");
  Linked<ReplayStudioService>().Init();
  TRACE(2, "got past dororarerereman init");
  const int netState = Linked<NetCommService>().GetState();
  // States 0, 1 and 2 give role 3, any other gives 2; state 5, for example, gives 2. It is set
  // this early so that the Init calls below already run under the session's role.
  networkRole = (netState == 0 || netState == 1 || netState == 2) ? 3 : 2;
  if (Linked<VidManService>().Init() != 0) return 1;
  Linked<SearchGridService>().Build();
  Linked<WeatherService>().Reset();
  if (Linked<AIDatabaseService>().Init() != 0) return 1;
  Linked<OptionsService>().Init();
  Linked<StewardService>().Init();
  Linked<HWInputService>().Init();
  // A session without its terrain data has no ground to drive on.
  if (Linked<SpecialFXService>().Init() != 0) return 1;
  Linked<DynManService>().Init();
  Linked<CamManService>().Init();
  Linked<SoundService>().Init();
  Linked<RenderService>().Init();
  Linked<PitStopsService>().Init();
  Linked<OnScreenService>().Init();
  osMan.PumpMessages();
  Linked<NetCommService>().Init();
  return 0;
}

int Game::Restart() {
  EnterStep(kRestart, "Restart");
  // The whole pass repeats while SkipDisabledSessions returns non-zero, so every service is
  // restarted for the session finally kept: two skips make three passes.
  do {
    Linked<NetCommService>().SynchronizeWithServer();
    Linked<SoundService>().Restart();
    Linked<PitStopsService>().Restart();
    Linked<OptionsService>().Restart();
    Linked<StewardService>().Restart();
    Linked<WeatherService>().SetUpSession();
    Linked<AIDatabaseService>().Restart();
    Linked<SpecialFXService>().Restart();
    Linked<HWInputService>().Restart();
    Linked<DynManService>().Restart();
    Linked<CamManService>().Restart();
    Linked<RenderService>().Restart();
    Linked<OnScreenService>().Restart();
    Linked<ReplayService>().Restart();
    Linked<VidManService>().Restart();
    osMan.PumpMessages();
    Linked<PlayerFileService>().Restart();
    Linked<LapSectorsService>().Reset();
  } while (Linked<OptionsService>().SkipDisabledSessions() != 0);
  // Placed after the loop, so skipped sessions announce nothing, and after the on-screen service's
  // own restart.
  if (!Linked<OptionsService>().monitorMode) Linked<OnScreenService>().AnnounceFormationLap();
  return 0;
}

// Runs at least one frame. Returns 0 to have RunMainLoop call Restart and Run again, and 1 to have
// it go on to Post.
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
    // An unexpected state is traced and then ends the session just as kPost does.
    default:
      TRACE(1, "Next state %d was not expected", nextState_);
      return 1;
  }
}

// One frame; the letter after each step places a hang or crash in the
// dynamic trace file.
void Game::RunFrame() {
  trace.BeginFrame();
  trace.FrameMarker('a');
  Linked<ReplayService>().UpdatePlayback();
  trace.FrameMarker('b');
  Linked<NetCommService>().ReceiveHook();
  trace.FrameMarker('c');
  // Sits between receipt and dispatch, so messages are recorded before the frame acts on them.
  Linked<ReplayService>().RecordReceived();
  trace.FrameMarker('d');
  Linked<ReceivedMessagesService>().Dispatch();
  trace.FrameMarker('e');
  // No step lies between 'e' and 'f'; a trace that ends at 'f' points to the learning update.
  trace.FrameMarker('f');
  Linked<AIDatabaseService>().LearningUpdate();
  trace.FrameMarker('g');
  Linked<StewardService>().Update();
  trace.FrameMarker('h');
  Linked<HWInputService>().Update();
  trace.FrameMarker('i');
  Linked<DynManService>().Update();
  trace.FrameMarker('j');
  if (!Linked<GraphicsDeviceService>().LastPresentCompleted()) Linked<VidManService>().PresentFrame(false);
  trace.FrameMarker('k');
  Linked<NetCommService>().SendViewerFocus();
  Linked<NetCommService>().SendVehicleStates();
  trace.FrameMarker('l');
  Linked<CollisionObjectsService>().Update();
  trace.FrameMarker('m');
  Linked<NetCommService>().Upkeep();
  trace.FrameMarker('n');
  Linked<NetCommService>().SendStep();
  trace.FrameMarker('o');
  Linked<ReplayService>().Update();
  trace.FrameMarker('p');
  Linked<LocalEventsService>().Dispatch();
  trace.FrameMarker('q');
  // Decided in mid-frame, but Run looks at it only after RunFrame returns, so the rest of the
  // frame still runs, drawing included.
  nextState_ = Linked<OptionsService>().Update();
  trace.FrameMarker('r');
  Linked<ReplayService>().UpdateInstantReplay();
  trace.FrameMarker('s');
  const bool replayPlays = Linked<ReplayService>().GetState() == ReplayService::kPlaying;
  // A playing replay supplies its own time, otherwise the session clock does. Objects and cars
  // below get the same value, so both stand at one moment in the picture.
  const double drawTime = replayPlays ? Linked<ReplayService>().GetTime() : Linked<VidManService>().SessionClock();
  Linked<CollisionObjectsService>().Animate(drawTime);
  // The collision items' frame step: the cars at the frame's time.
  Linked<DynManService>().FrameUpdate(drawTime);
  trace.FrameMarker('t');
  DrawFrame();
  // Skipped in the frame that ends the run.
  if (nextState_ == kRun) Linked<SoundService>().Update();
  trace.FrameMarker('y');
  Linked<ReplayService>().EndInstantReplayFrame();
  trace.FrameMarker('z');
  Linked<ReplayStudioService>().Update();
  trace.FrameMarker('A');
  Linked<VidManService>().Update();
  trace.FrameMarker('B');
  Linked<WeatherService>().Update();
  trace.FrameMarker('C');
  osMan.PumpMessages();
  trace.FrameMarker('D');
  Linked<PluginManagerService>().Update();
  trace.FrameMarker('E');
  Linked<GameStatsService>().Update();
  trace.FrameMarker('F');
}

// The drawing step: the race view, the menu pages over an updated scene
// (monitor mode), or nothing while the replay studio is active.
void Game::DrawFrame() {
  // Each of the three paths writes the markers 'u' to 'x' once and in order, so the trace letters
  // mean the same in every mode. A new path must do likewise.
  OptionsService& options = Linked<OptionsService>();
  if (Linked<ReplayStudioService>().GetState() != 0) {
    trace.FrameMarker('u');
    trace.FrameMarker('v');
    // Menu pages are still drawn in monitor mode while the studio is active; camera, effects and
    // scene are left alone.
    if (options.monitorMode && options.drawUserInterface) options.DrawUserInterface();
    trace.FrameMarker('w');
    trace.FrameMarker('x');
    return;
  }
  Linked<CamManService>().Update();
  trace.FrameMarker('u');
  Linked<SpecialFXService>().Update();
  trace.FrameMarker('v');
  if (!options.monitorMode) {
    Linked<RenderService>().DrawFrame();
    trace.FrameMarker('w');
    Linked<OnScreenService>().Update();
    trace.FrameMarker('x');
    return;
  }
  Linked<RenderService>().UpdateScene();
  if (options.drawUserInterface) options.DrawUserInterface();
  trace.FrameMarker('w');
  trace.FrameMarker('x');
}

// Closes what Init opened, with the net service last. It is not reached when Init or Restart
// fails; RunMainLoop then goes straight to Exit.
void Game::Post() {
  EnterStep(kPost, "Post");
  Linked<SoundService>().Post();
  Linked<ReplayService>().Post();
  Linked<ReplayStudioService>().Post();
  Linked<SearchGridService>().Clear();
  Linked<WeatherService>().Post();
  Linked<SpecialFXService>().Post();
  Linked<AIDatabaseService>().Release();
  Linked<OptionsService>().Post();
  Linked<StewardService>().Post();
  Linked<HWInputService>().Post();
  Linked<DynManService>().Post();
  Linked<CamManService>().Post();
  Linked<RenderService>().Post();
  Linked<OnScreenService>().Post();
  Linked<VidManService>().Post();
  osMan.PumpMessages();
  Linked<PlayerFileService>().Post();
  Linked<NetCommService>().Post();
  // Back to the value Init gives for net states 0 to 2, until the next Init decides again.
  networkRole = 3;
}

// Runs on every way out, even after a failed Enter. The content and then osMan, which Enter
// started first, go last.
void Game::Exit() {
  EnterStep(kExit, "Exit");
  Linked<SoundService>().Exit();
  Linked<SpecialFXService>().Exit();
  Linked<HWInputService>().Exit();
  Linked<DynManService>().Exit();
  Linked<ReplayService>().Exit();
  Linked<OnScreenService>().Exit();
  Linked<VidManService>().Exit();
  Linked<NetCommService>().Exit();
  Linked<GameStatsService>().Exit();
  Linked<PluginManagerService>().Exit();
  UnloadContent();
  osMan.Exit();
}

int Game::RunMainLoop() {
  bool failed = false;
  quitChosen_ = false;
  if (Enter() != 0) {
    failed = true;
  } else if (Setup() != 0) {
    // A quit chosen in the options leaves failed false, so the program returns 0.
    failed = !quitChosen_;
  } else {
    for (;;) {
      if (Init() != 0) {
        // The results file race control opened for the session is closed
        // (a session that never ran files none), not left open until the
        // program's objects are torn down.
        Linked<StewardService>().Post();
        failed = true;
        break;
      }
      int ran = 0;
      // Run's 0 loops back through Restart without Post or Init; its 1 ends the loop.
      while (ran == 0) {
        if (Restart() != 0) {
          failed = true;
          break;
        }
        ran = Run();
      }
      if (failed) break;
      Post();
      // The next round's setup, and the regular way out of the endless loop: a quit here ends with
      // 0, another failure with 1.
      if (Setup() != 0) {
        failed = !quitChosen_;
        break;
      }
    }
  }
  Exit();
  return failed ? 1 : 0;
}
