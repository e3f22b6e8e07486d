/*
 * Plays one list of events as a state machine that Update drives once a frame. The current event
 * goes from kReady through a draw to kScheduled, fires when the event clock reaches its time, and
 * once done is made ready again or replaced by its next sibling, read into the same event object.
 * A file must be loaded before Start, and Start must succeed before Update can run anything.
 * Finish just marks the end: the cameras and the viewed car go back in Reset, which Stop calls.
 */
#include "racecontrol/cinematics/cinematics.h"

#include <string_view>

#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/trace.h"
#include "foundation/text/textutil.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/cinematics/placedcar.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr const char* kEventNode = "CinematicEvent";

// The next sibling of the node that is an event, or null.
const DataNode* NextEvent(const DataNode* node) {
  for (const DataNode* next = node != nullptr ? node->nextSibling : nullptr; next != nullptr; next = next->nextSibling)
    if (StrIEqual(next->Name(), kEventNode)) return next;
  return nullptr;
}

// Whether an event with that chance runs this time; a certain one always
// does, even when the draw is the largest.
bool Draw(float probability) {
  const float draw = static_cast<float>(randGenerator.Next()) / static_cast<float>(RandGenerator::kMax);
  return probability >= 1.0f || draw < probability;
}

}  // namespace

Cinematics::Cinematics() : event(std::make_unique<CinematicEvent>(*this)) {}

Cinematics::~Cinematics() = default;

void Cinematics::Reset() {
  runTime = 0.0f;
  eventClock = 0.0f;
  state = kReset;
  CamManService& cameras = Linked<CamManService>();
  if (holdsCameraControl) {
    cameras.SetCinematicControl(false);
    holdsCameraControl = false;
  }
  // lastCamera begins as the camera active at Begin, but CAMERA_SET_LAST can replace it, so the
  // event file can choose which camera is left selected. 0 means none was kept.
  if (lastCamera != 0) cameras.SelectCamera(lastCamera);
  if (startingViewedSlot >= 0) Linked<DynMan>().SetViewedVehicle(startingViewedSlot);
  startingCamera = 0;
  lastCamera = 0;
  startingViewedSlot = -1;
  // list and event->node point into the tree, so both are cleared in this method rather than left
  // dangling when the children are deleted.
  list = nullptr;
  events.DeleteChildren();
  if (event == nullptr) event = std::make_unique<CinematicEvent>(*this);
  event->Parse(nullptr);
}

std::string Cinematics::EventFileName(const char* trackFile) {
  std::string name = trackFile != nullptr ? trackFile : "";
  const std::size_t folder = name.find_last_of("\\/");
  const std::size_t dot = name.find_last_of('.');
  // A dot in a folder name does not count: "tracks.v2/oval" becomes "tracks.v2/oval.cin", while
  // "tracks/oval.scn" becomes "tracks/oval.cin".
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) {
    name += '.';
  } else {
    name.resize(dot + 1);
  }
  return name + "cin";
}

void Cinematics::LoadForTrack(const char* listName) {
  const std::string fileName = EventFileName(Linked<PlayerFileItems>().sceneFile.value.Text());
  if (!LoadFile(fileName.c_str())) {
    TRACE(2, "No pre-race presentation: cannot read %s", fileName.c_str());
    state = kFinished;
    return;
  }
  if (!Start(listName)) TRACE(2, "No pre-race presentation: %s holds no list %s", fileName.c_str(), listName);
}

bool Cinematics::LoadFile(const char* fileName) { return events.ReadFile(fileName, nullptr); }

bool Cinematics::Start(const char* listName) {
  event->Parse(nullptr);
  list = events.FindChild(listName);
  if (list == nullptr) {
    state = kFinished;
    return false;
  }
  state = kLoaded;
  const DataNode* first = list->FindChild(kEventNode);
  // Parse fails only without a node, so a first event that cannot be resolved still loads and is
  // passed over once running.
  if (first == nullptr || !event->Parse(first)) {
    state = kFinished;
    return false;
  }
  runTime = 0.0f;
  eventClock = 0.0f;
  return true;
}

bool Cinematics::Begin() {
  if (state == kLoaded || state == 3) {
    startingCamera = lastCamera = Linked<CamManService>().ActiveCamera();
    const Slot* viewed = Linked<DynMan>().ViewedSlot();
    startingViewedSlot = viewed != nullptr ? viewed->Id() : -1;
    state = kRunning;
    TRACE(2, "Pre-race presentation %s begins", list != nullptr ? list->Name() : "");
  }
  return state == kRunning;
}

std::int32_t Cinematics::Update(float frameTime) {
  Begin();
  if (state != kRunning) return state;
  frameTime_ = frameTime;
  runTime += frameTime;
  eventClock += frameTime;
  if (event == nullptr) {
    Finish(kFinished);
    return state;
  }
  // A certain event with Time 0 costs three steps (Schedule, Fire, Complete), so ten steps
  // complete three of them and schedule a fourth; the rest waits for the next frame.
  for (std::int32_t step = 0; step < kMaxSteps && state == kRunning; ++step) {
    if (!Step()) break;
  }
  return state;
}

bool Cinematics::Step() {
  switch (event->status) {
    case CinematicEvent::kReady:
      Schedule();
      return true;
    case CinematicEvent::kScheduled:
      return Fire();
    case CinematicEvent::kDone:
      Complete();
      return true;
    default:
      Finish(kFinished);
      return false;
  }
}

void Cinematics::Schedule() {
  if (event->iterations <= 0) {
    event->status = CinematicEvent::kDone;
    return;
  }
  // Counted before the draw, so a lost draw uses up a turn too: "Iterations" 3 means three draws,
  // not three runs.
  --event->iterations;
  if (Draw(event->probability)) {
    event->status = CinematicEvent::kScheduled;
    // An ended walk reports itself finished at once until it is reset, so a repeated event needs
    // this to walk again.
    if (event->type == CinematicEventType::kGridWalk) gridWalk.Reset();
  } else {
    event->status = CinematicEvent::kDone;
  }
}

bool Cinematics::Fire() {
  // Not due yet: the status stays kScheduled, and false ends this frame's steps, so the test comes
  // again next frame.
  if (event->time > eventClock) return false;
  CamManService& cameras = Linked<CamManService>();
  switch (event->type) {
    case CinematicEventType::kCameraAcquireControl:
      cameras.SetCinematicControl(true);
      holdsCameraControl = true;
      break;
    case CinematicEventType::kCameraReleaseControl:
      if (holdsCameraControl) cameras.SetCinematicControl(false);
      holdsCameraControl = false;
      break;
    case CinematicEventType::kCameraSelect:
      cameras.SelectCamera(event->target);
      break;
    case CinematicEventType::kCameraTargetSelect:
      Linked<DynMan>().SetViewedVehicle(event->target);
      break;
    case CinematicEventType::kCameraSetLast:
      lastCamera = event->target;
      break;
    case CinematicEventType::kGridWalk:
      // The event stays scheduled while the walk goes on, which gives the walk one Update per
      // frame.
      if (!gridWalk.Update(frameTime_)) return false;
      break;
    case CinematicEventType::kWait:
      event->status = CinematicEvent::kDone;
      // The event is done but the frame ends here, so Complete and the events after it wait for
      // the next Update.
      return false;
    case CinematicEventType::kScriptEnd:
      event->status = CinematicEvent::kDone;
      Finish(kEnded);
      return false;
    default:
      break;
  }
  event->status = CinematicEvent::kDone;
  return true;
}

void Cinematics::Complete() {
  if (event->type == CinematicEventType::kGridWalk) gridWalk.End();
  // This decides what the next Time counts from. After an event done at 2 s, a Time of 3 comes 3 s
  // later if the clock restarts, but 1 s later with "Wait" set to "no".
  if (event->wait) eventClock = 0.0f;
  if (event->iterations > 0) {
    event->status = CinematicEvent::kReady;
    return;
  }
  const DataNode* next = NextEvent(event->node);
  if (next == nullptr) {
    Finish(kFinished);
    return;
  }
  event->Parse(next);
}

void Cinematics::Finish(std::int32_t endState) {
  state = endState;
  TRACE(2, "Pre-race presentation ends (%s)", endState == kEnded ? "script end" : "last event done");
}

void Cinematics::Stop() {
  if (IsRunning()) TRACE(2, "Pre-race presentation stopped");
  // The walk ends first because its End selects the camera from before the walk; Reset then
  // selects lastCamera, which has the last word.
  if (gridWalk.Running()) gridWalk.End();
  Reset();
}

std::int32_t Cinematics::ResolveCamera(const char* text) const {
  if (text == nullptr || *text == '\0') return 0;
  const CamManService& cameras = Linked<CamManService>();
  if (StrIEqual(text, "<player>")) return cameras.PlayerCamera();
  if (StrIEqual(text, "<original>")) return startingCamera;
  if (StrIEqual(text, "<last>")) return lastCamera;
  // Both texts resolve to no camera, so an event that asks for one of them is done without effect.
  if (StrIEqual(text, "<any trackside>") || StrIEqual(text, "<none>")) return 0;
  return cameras.FindCamera(text);
}

std::int32_t Cinematics::SlotInPlace(std::int32_t place) const {
  const Slot* car = ActiveCar(ActiveIndexInPlace(place));
  return car != nullptr ? car->Id() : -1;
}

std::int32_t Cinematics::PlayerSlot() const {
  const Slot* player = Linked<DynMan>().PlayerSlot();
  return player != nullptr ? player->Id() : -1;
}
