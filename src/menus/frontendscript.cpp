#include "menus/frontendscript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

#include "app/game.h"
#include "app/osman.h"
#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/scene.h"
#include "engine/scenes/sceneload.h"
#include "engine/views/viewops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "menus/chatline.h"
#include "menus/scriptedinput.h"
#include "racecontrol/caution/throwyellow.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/steward.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/virtualjoystick.h"
#include "profile/playerfile/controltable.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr const char* kDefaultScript = "frametime 0.5\nquickrace\nrace\nquit\n";
constexpr const char* kDrivingScript = "quickrace player\nrace\nquit\n";
constexpr int kHoldSleepMilliseconds = 5;
constexpr const char* kTestWheelName = "Velora Test Wheel";

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

int Number(const std::vector<std::string>& words, std::size_t index) {
  return index < words.size() ? std::atoi(words[index].c_str()) : 0;
}

// A game controller made up in this process (SDL's virtual devices live only
// in the process that attaches them). The input devices are then made again,
// as the controller pages do after a device change, so that the wheel takes
// its slot at once.
constexpr int kTestWheelAxes = 8;
constexpr int kTestWheelButtons = 32;
constexpr int kAxisTop = 65535;

platform::VirtualJoystick& TestWheel() {
  static platform::VirtualJoystick wheel;
  return wheel;
}

void AttachTestWheel() {
  platform::VirtualJoystick& wheel = TestWheel();
  if (!wheel.IsAttached() && !wheel.Attach(kTestWheelName, kTestWheelAxes, kTestWheelButtons, 4)) {
    TRACE(1, "Front-end script: no virtual wheel could be attached");
    return;
  }
  HWInputService& input = Linked<HWInputService>();
  input.Post();
  input.Setup();
}

// The word as a whole number within low..high; false for anything else.
bool WholeNumber(const std::vector<std::string>& words, std::size_t index, long low, long high, int& out) {
  if (index >= words.size()) return false;
  char* end = nullptr;
  const long value = std::strtol(words[index].c_str(), &end, 10);
  if (end == words[index].c_str() || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// "event wheel-axis A V" (axis 0..7, position 0..65535) and "event
// wheel-button B 0|1" (button 0..31) move the attached test wheel.
void MoveTestWheel(const std::vector<std::string>& words) {
  const bool axis = words[1] == "wheel-axis";
  int which = 0;
  int value = 0;
  const bool valid = words.size() == 4 && WholeNumber(words, 2, 0, (axis ? kTestWheelAxes : kTestWheelButtons) - 1, which) &&
                     WholeNumber(words, 3, 0, axis ? kAxisTop : 1, value);
  if (!TestWheel().IsAttached() || !valid) {
    TRACE(1, "Front-end script: \"event %s\" needs an attached wheel, %s; the line is refused", words[1].c_str(),
          axis ? "an axis 0-7 and a position 0-65535" : "a button 0-31 and 0 or 1");
    return;
  }
  if (axis)
    TestWheel().SetAxis(which, value);
  else
    TestWheel().SetButton(which, value != 0);
}

void InjectEvent(const std::vector<std::string>& words) {
  using platform::WindowEvent;
  using Kind = platform::WindowEventKind;
  platform::WindowSystem& windows = osMan.Windows();
  const std::string what = words.size() > 1 ? words[1] : "";
  auto inject = [&windows](Kind kind, int x = 0, int y = 0, int scanCode = 0) {
    WindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.scanCode = scanCode;
    windows.Inject(event);
  };
  if (what == "focus-lost") {
    inject(Kind::Deactivated);
    inject(Kind::FocusLost);
  } else if (what == "focus-gained") {
    inject(Kind::Activated);
    inject(Kind::FocusGained);
  } else if (what == "close") {
    inject(Kind::CloseRequested);
  } else if (what == "key-down" || what == "key-up") {
    inject(what == "key-down" ? Kind::KeyDown : Kind::KeyUp, 0, 0, Number(words, 2));
  } else if (what == "mouse-move") {
    inject(Kind::MouseMove, Number(words, 2), Number(words, 3));
  } else if (what == "attach-wheel") {
    AttachTestWheel();
  } else if (what == "wheel-axis" || what == "wheel-button") {
    MoveTestWheel(words);
  } else {
    TRACE(1, "Front-end script: unknown event \"%s\"", what.c_str());
  }
}

// A frame time is a positive, finite number of seconds written as a whole
// word; anything else (0, a negative number, nan, inf, "fast") would leave the
// session clock standing or racing off, so it is refused and the frame time
// in force stays.
void SetFrameTime(const std::vector<std::string>& words) {
  const std::string text = words.size() > 1 ? words[1] : "";
  char* end = nullptr;
  const double seconds = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
  if (!text.empty() && *end == '\0' && std::isfinite(seconds) && seconds > 0.0) {
    Linked<VidManService>().fixedFrameTime = seconds;
    return;
  }
  std::fprintf(stderr,
               "Front-end script: \"frametime %s\" is refused: the frame time must be a positive number of seconds\n",
               text.c_str());
  TRACE(1, "Front-end script: \"frametime %s\" refused; the frame time stays %.3f s", text.c_str(),
        Linked<VidManService>().fixedFrameTime);
}

// The words after the command as exactly N finite numbers; false when there
// are more or fewer, or one is no number.
template <std::size_t N>
bool FiniteNumbers(const std::vector<std::string>& words, double (&values)[N]) {
  if (words.size() != N + 1) return false;
  for (std::size_t i = 0; i < N; ++i) {
    char* end = nullptr;
    values[i] = std::strtod(words[i + 1].c_str(), &end);
    if (end == words[i + 1].c_str() || *end != '\0' || !std::isfinite(values[i])) return false;
  }
  return true;
}

// "inputs T THROTTLE BRAKE CLUTCH STEERING GEAR": the player's controls from
// simulation time T on. Every number must be finite; pedals lie in 0..1,
// steering in -1..1, the gear in -2 (none) .. 7. A line that breaks this is
// refused whole.
void AddScriptedInputs(const std::vector<std::string>& words) {
  double v[6] = {};
  bool valid = FiniteNumbers(words, v);
  const auto within = [](double x, double low, double high) { return x >= low && x <= high; };
  valid = valid && v[0] >= 0.0 && within(v[1], 0.0, 1.0) && within(v[2], 0.0, 1.0) && within(v[3], 0.0, 1.0) &&
          within(v[4], -1.0, 1.0) && within(v[5], -2.0, 7.0) && v[5] == std::floor(v[5]);
  if (!valid) {
    TRACE(1, "Front-end script: an \"inputs\" line needs a time and throttle, brake, clutch (0..1), steering (-1..1) "
             "and a gear (-2..7); the line is refused");
    return;
  }
  ScriptedInput::Keyframe keyframe;
  keyframe.time = v[0];
  keyframe.inputs.throttle = static_cast<float>(v[1]);
  keyframe.inputs.brake = static_cast<float>(v[2]);
  keyframe.inputs.clutch = static_cast<float>(v[3]);
  keyframe.inputs.steering = static_cast<float>(v[4]);
  keyframe.inputs.gear = static_cast<std::int32_t>(v[5]);
  Linked<ScriptedInput>().Add(keyframe);
}

// "mainview X Y Z A B C": the track scene's main view looks from the eye
// point (X, Y, Z) in metres with the view angles A, B, C in degrees, and is
// drawn from now on; the cameras leave it there for the rest of the session.
void PlaceMainView(const std::vector<std::string>& words) {
  double v[6] = {};
  if (!FiniteNumbers(words, v)) {
    TRACE(1, "Front-end script: \"mainview\" needs an eye point and three angles in degrees; the line is refused");
    return;
  }
  View* view = nullptr;
  for (Scene* scene : SceneList())
    if (view == nullptr) view = FindView(scene, "MAINVIEW", nullptr);
  if (view == nullptr) {
    TRACE(1, "Front-end script: no loaded scene has a MAINVIEW to place");
    return;
  }
  constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
  const auto f = [](double value) { return static_cast<float>(value); };
  // A view's position is the world-to-view translation: the eye negated.
  SetViewPose(*view, f(-v[0]), f(-v[1]), f(-v[2]), f(v[3] * kRadiansPerDegree), f(v[4] * kRadiansPerDegree),
              f(v[5] * kRadiansPerDegree));
  SetViewFlag(*view, View::kActive, 1);
  Linked<CamManService>().HoldMainView();
  TRACE(2, "Front-end script: MAINVIEW placed at (%.1f, %.1f, %.1f)", v[0], v[1], v[2]);
}

// "yellow [LAPS]": race control calls a full-course yellow of LAPS laps
// (0..99; none: the mod's count), as the rules allow it.
void CallYellow(const std::vector<std::string>& words) {
  long laps = 0;
  if (words.size() > 1) {
    char* end = nullptr;
    laps = std::strtol(words[1].c_str(), &end, 10);
    if (*end != '\0' || laps < 0 || laps > kMostThrownYellowLaps) {
      TRACE(1, "Front-end script: \"yellow\" takes a lap count of 0..%d; the line is refused", kMostThrownYellowLaps);
      return;
    }
  }
  Linked<Steward>().RequestYellow(nullptr, static_cast<std::int32_t>(laps));
}

// A trace line with the local player's car, when it races: where it is and
// where it points, its speed and gear, and whether it is on the road.
void ReportPlayerCar() {
  for (Slot* slot : FieldVehicles().Active()) {
    if (!slot->IsPlayerVehicle()) continue;
    Vehicle& car = slot->vehicle;
    TRACE(1, "Front end: player car at (%.2f, %.2f, %.2f) heading %.2f deg, %.2f m/s in gear %d, lap distance %.1f m, %s",
          car.position.x, car.position.y, car.position.z, car.angles.y * 180.0 / std::numbers::pi, car.Speed(),
          car.gear, car.GetLapDistance(), car.IsOffTrack() ? "off the road" : "on the road");
  }
}

// The multiplayer pages' host and join buttons; those pages use the
// multiplayer settings.
constexpr std::int32_t kMultiplayerSettings = 5;

void HostFromScript(const std::vector<std::string>& words) {
  Linked<PlayerFileService>().SetSettingsType(kMultiplayerSettings);
  const std::string name = words.size() > 1 ? words[1] : "Velora Circuit";
  const std::string password = words.size() > 2 ? words[2] : "";
  if (!Linked<NetCommService>().HostSession(name.c_str(), password.c_str()))
    TRACE(1, "Front-end script: hosting \"%s\" failed", name.c_str());
}

void JoinFromScript(const std::vector<std::string>& words) {
  Linked<PlayerFileService>().SetSettingsType(kMultiplayerSettings);
  const std::string address = words.size() > 1 ? words[1] : "";
  const std::string password = words.size() > 2 ? words[2] : "";
  if (!Linked<NetCommService>().Join(address.c_str(), password.c_str(), 1))
    TRACE(1, "Front-end script: the join of \"%s\" was refused", address.c_str());
}

// Waits until the join is connected (state 3) or has failed.
void WaitForJoin(const std::vector<std::string>& words) {
  constexpr int kDefaultSeconds = 30;
  constexpr int kPollMilliseconds = 10;
  int seconds = kDefaultSeconds;
  if (words.size() > 1 && !WholeNumber(words, 1, 1, 600, seconds))
    TRACE(1, "Front-end script: \"joinwait\" takes 1 to 600 seconds; waiting %d", kDefaultSeconds);
  NetCommService& net = Linked<NetCommService>();
  for (int waited = 0; waited < seconds * 1000; waited += kPollMilliseconds) {
    const int state = net.GetState();
    if (state == 3) {
      TRACE(1, "Front end: joined, node %d", net.GetLocalNodeID());
      return;
    }
    if (state != 5) break;
    const std::int32_t failure = net.GetJoinFailure();
    if (failure != 0) {
      TRACE(1, "Front end: join failed: %s", net.JoinFailureText(failure));
      return;
    }
    platform::SleepMilliseconds(kPollMilliseconds);
  }
  TRACE(1, "Front end: not joined (state %d)", net.GetState());
}

// "control NAME": a press of the control named by its controller-file key,
// its plugin name or its display name.
void FireControl(const std::vector<std::string>& words) {
  const std::string name = words.size() > 1 ? words[1] : "";
  for (const ControlInfo& control : ControlTable()) {
    if (control.displayName == nullptr) continue;
    for (const char* known : {control.displayName, control.fileKey, control.pluginName}) {
      if (known == nullptr || name != known) continue;
      Linked<ScriptedInput>().Fire(control.displayName);
      TRACE(1, "Front end: control \"%s\" pressed", control.displayName);
      return;
    }
  }
  TRACE(1, "Front-end script: \"control %s\" names no control; the line is refused", name.c_str());
}

// A number of seconds for a wait (1..3600); the default when the word is
// missing or no such number.
double WaitSeconds(const std::vector<std::string>& words, std::size_t index, int fallback) {
  int seconds = fallback;
  if (index < words.size() && !WholeNumber(words, index, 1, 3600, seconds)) seconds = fallback;
  return seconds;
}

// The menus' answers that start a session.
bool IsSessionStart(const std::string& command) {
  return command == "start" || command == "quickrace" || command == "replay";
}

bool IsAnswer(const std::string& command) {
  return IsSessionStart(command) || command == "quit" || command == "run" || command == "next" || command == "hold" ||
         command == "race" || command == "weekend" || command == "racewait" || command == "linger";
}

}  // namespace

void FrontEndScript::Load() {
  loaded_ = true;
  const char* name = std::getenv("VELORA_FRONTEND_SCRIPT");
  if (name == nullptr || *name == '\0') {
    LoadText(drivingDefault_ ? kDrivingScript : kDefaultScript);
    return;
  }
  std::ifstream file(platform::ResolvePath(name));
  if (!file) {
    TRACE(1, "Front-end script %s cannot be read; quitting", name);
    LoadText("quit\n");
    return;
  }
  std::ostringstream text;
  text << file.rdbuf();
  LoadText(text.str());
}

void FrontEndScript::LoadText(const std::string& text) {
  loaded_ = true;
  lines_.clear();
  at_ = 0;
  framesToRun_ = 0;
  holding_ = false;
  inWeekendWait_ = false;
  quickRace_ = false;
  replay_ = false;
  playerDrives_ = false;
  followingRace_ = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines_.push_back(line);
}

void FrontEndScript::Act(const std::vector<std::string>& words) {
  const std::string& command = words[0];
  if (command == "event") {
    InjectEvent(words);
  } else if (command == "pause") {
    game.SetPaused(words.size() > 1 && words[1] == "on");
  } else if (command == "frametime") {
    SetFrameTime(words);
  } else if (command == "profile-new") {
    const std::string name = words.size() > 1 ? words[1] : "";
    if (Linked<PlayerFileService>().CreateProfile(name.c_str()) != 0)
      TRACE(1, "Front-end script: the profile \"%s\" could not be made", name.c_str());
  } else if (command == "inputs") {
    AddScriptedInputs(words);
  } else if (command == "chat") {
    std::string line;
    for (std::size_t n = 1; n < words.size(); ++n) line += (n > 1 ? " " : "") + words[n];
    SubmitChatLine(line.c_str());
  } else if (command == "mainview") {
    PlaceMainView(words);
  } else if (command == "yellow") {
    CallYellow(words);
  } else if (command == "host") {
    HostFromScript(words);
  } else if (command == "join") {
    JoinFromScript(words);
  } else if (command == "control") {
    FireControl(words);
  } else if (command == "joinwait") {
    WaitForJoin(words);
  } else if (command == "netreport") {
    NetCommService& net = Linked<NetCommService>();
    TRACE(1, "Front end: network state %d slot %d nodes %d [%s]", net.GetState(), net.GetLocalSlot(), net.GetNodeCount(),
          net.DescribeNodes().c_str());
  } else if (command == "report") {
    TRACE(1, "Front end: state %d paused %d focus %d", game.state, game.paused ? 1 : 0, osMan.hasFocus ? 1 : 0);
    ReportPlayerCar();
  } else {
    TRACE(1, "Front-end script: unknown command \"%s\"", command.c_str());
  }
}

std::vector<std::string> FrontEndScript::RunToAnswer() {
  if (!loaded_) Load();
  for (; at_ < lines_.size(); ++at_) {
    const std::vector<std::string> words = Words(lines_[at_]);
    if (words.empty()) continue;
    if (IsAnswer(words[0])) return words;
    Act(words);
  }
  return {};
}

bool FrontEndScript::SessionAhead() {
  if (!loaded_) Load();
  for (std::size_t line = at_; line < lines_.size(); ++line) {
    const std::vector<std::string> words = Words(lines_[line]);
    if (!words.empty() && IsSessionStart(words[0])) return true;
    if (!words.empty() && words[0] == "quit") return false;
  }
  return false;
}

bool FrontEndScript::LingerAfterRace() {
  if (osMan.quitRequested) return false;
  const std::vector<std::string> words = RunToAnswer();
  if (words.empty() || words[0] != "linger") return false;
  ++at_;
  constexpr int kDefaultLinger = 30;
  weekend_.WaitForLeavers(WaitSeconds(words, 1, kDefaultLinger));
  inWeekendWait_ = true;
  return true;
}

void FrontEndScript::NoteInterruption(const char* what) {
  const char* signal = osMan.QuitSignalName();
  if (interrupted_ || *signal == '\0') return;
  interrupted_ = true;
  const std::string line = std::string("Start interrupted by ") + signal + ": " + what;
  std::fprintf(stderr, "%s\n", line.c_str());
  TRACE(1, "%s", line.c_str());
}

int FrontEndScript::NextMenuAnswer() {
  holding_ = false;
  inWeekendWait_ = false;
  framesToRun_ = 0;
  quickRace_ = false;
  replay_ = false;
  playerDrives_ = false;
  followingRace_ = false;
  for (;;) {
    if (osMan.quitRequested) {
      if (SessionAhead()) NoteInterruption("nothing was raced");
      return 1;
    }
    const std::vector<std::string> words = RunToAnswer();
    if (words.empty()) return 1;
    ++at_;
    if (words[0] == "start") return 0;
    if (words[0] == "replay") {
      replay_ = true;
      return 0;
    }
    if (words[0] == "quickrace") {
      quickRace_ = true;
      playerDrives_ = words.size() > 1 && words[1] == "player";
      if (words.size() > 1 && !playerDrives_)
        TRACE(1, "Front-end script: \"quickrace %s\" is not known; the quick race has no player", words[1].c_str());
      return 0;
    }
    if (words[0] == "quit") return 1;
    TRACE(1, "Front-end script: \"%s\" outside a session is passed over", words[0].c_str());
  }
}

int FrontEndScript::NextFrameState() {
  if (osMan.quitRequested) {
    // Holding frames wait for just this request; anything else was cut short.
    if (!holding_)
      NoteInterruption(quickRace_ ? "the race had not begun; nothing was raced" : "the session ends before its script");
    return Game::kPost;
  }
  if (holding_) {
    platform::SleepMilliseconds(kHoldSleepMilliseconds);
    return Game::kRun;
  }
  if (framesToRun_ > 0) {
    --framesToRun_;
    return Game::kRun;
  }
  if (inWeekendWait_) {
    inWeekendWait_ = weekend_.Step();
    if (inWeekendWait_) return Game::kRun;
  }
  const std::vector<std::string> words = RunToAnswer();
  // The end of the script or the menus' next answer ends the session; the
  // answer stays for the menus.
  if (words.empty() || IsSessionStart(words[0]) || words[0] == "quit") return Game::kPost;
  ++at_;
  if (words[0] == "race") {
    followingRace_ = true;
    return Game::kRun;
  }
  if (words[0] == "hold") {
    holding_ = true;
    return Game::kRun;
  }
  if (words[0] == "next") return Number(words, 1);
  if (words[0] == "weekend" || words[0] == "racewait" || words[0] == "linger") {
    constexpr int kDefaultWait = 60;
    if (words[0] == "weekend")
      weekend_.WaitForClients(Number(words, 1), WaitSeconds(words, 2, kDefaultWait));
    else if (words[0] == "racewait")
      weekend_.WaitForRace(WaitSeconds(words, 1, kDefaultWait));
    else
      weekend_.WaitForLeavers(WaitSeconds(words, 1, kDefaultWait));
    inWeekendWait_ = true;
    return Game::kRun;
  }
  framesToRun_ = Number(words, 1) - 1;
  return Game::kRun;
}
