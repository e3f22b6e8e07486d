/*
 * Keeps one scene instance from Load until Reset, and moves, shows or hides it in between. Load
 * drops any earlier instance, then uses StartService for the first placing and Hide for the
 * starting state. A null parent means an empty crew: the scene calls are skipped, though Show and
 * Hide still change the flags.
 */
#include "racecontrol/pitarea/pitcrew.h"

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/math/matrix3.h"
#include "racecontrol/pitarea/pitareadetail.h"
#include "racecontrol/pitarea/scopedpitarchive.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

void PitCrew::Load(const std::string& scriptPath, const std::string& instanceName, const Slot& car) {
  Reset();
  const std::size_t cut = scriptPath.find_last_of('\\');
  const std::string folder = cut == std::string::npos ? std::string() : scriptPath.substr(0, cut);
  // Both scoped objects live until Load returns, so the folder and its archive are open while the
  // engine creates the instance.
  ScopedSearchPath path(folder);
  ScopedPitArchive animations(folder.empty() ? std::string("PITANIMS.MAS") : folder + "\\PITANIMS.MAS");
  SceneEngineService& engine = Linked<SceneEngineService>();
  parent = engine.CreateInstance(instanceName.c_str(), kParentMesh, nullptr, 0);
  if (parent == nullptr) {
    TRACE(1, "Sorry, could not create pitcrew because we couldn't find mesh %s (used as a parent instance)",
          kParentMesh);
    return;
  }
  if (PitcrewDetail() == 2 && engine.ChildCount(parent) > 0) engine.AttachShadowCaster(engine.Child(parent, 0), parent);
  Vector3 spot;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetPitSpot(car, spot, angles);
  StartService(spot, angles);
  Hide();
  TRACE(2, "Pit crew %s waits at the pit box of slot %d", instanceName.c_str(), car.Id());
}

void PitCrew::StartService(const Vector3& position, const Vector3& orientation) {
  if (parent == nullptr) return;
  Matrix3 turn;
  Matrix3::FromAngles(orientation, turn);
  Vector3 place;
  // The lift and the distance ahead are in the spot's own axes, so they are turned by its angles
  // before they are added to the position.
  turn.TransformPoint(position, {0.0f, kLift, kAhead}, place);
  Linked<SceneEngineService>().SetInstancePose(parent, place, orientation);
  placedState = kPlaced;
}

void PitCrew::Show() {
  flags |= kShown;
  if (parent != nullptr) Linked<SceneEngineService>().ShowInstance(parent, true);
}

void PitCrew::Hide() {
  // Hiding also ends the timing, but startTime keeps its last value.
  flags &= static_cast<std::uint8_t>(~(kShown | kTiming));
  if (parent != nullptr) Linked<SceneEngineService>().ShowInstance(parent, false);
}

void PitCrew::SetStartTime(float t) {
  flags |= kTiming;
  startTime = t;
}

void PitCrew::Reset() {
  if (parent != nullptr) {
    TRACE(2, "Pit crew %s leaves", Linked<SceneEngineService>().InstanceName(parent));
    Linked<SceneEngineService>().DestroyInstance(parent);
  }
  // The cleared pointer lets Reset run again, as it does from Load and the destructor, without
  // destroying the instance twice.
  parent = nullptr;
  flags = 0;
  startTime = 0.0f;
  placedState = 0;
}
