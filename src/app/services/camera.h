#pragma once
// What the shell and the life cycle ask of the cameras, the replay and the
// replay studio.
#include <cstdint>
#include <string>

#include "app/gamemodule.h"
#include "foundation/math/vector3.h"

struct VehicleMessage;

// What a camera that race control moves itself shows: where it stands, the
// point it looks at, its two fields of view (radians), its clip distances
// and its further lens setting.
struct CameraView {
  Vector3 position;
  Vector3 target;
  float fieldOfView = 0.0f;
  float secondFieldOfView = 0.0f;
  float nearClip = 0.0f;
  float farClip = 0.0f;
  float setting = 0.0f;
};

class CamManService : public RootBase {
 public:
  virtual void Init() {}
  virtual void Restart() {}
  virtual void Post() {}
  virtual void Update() {}

  // Arms automatic camera switching at random times between minimum and
  // maximum seconds and sets the random-switching flag.
  virtual void SetRandomSwitchTime(std::int32_t /*minimum*/, std::int32_t /*maximum*/) {}
  // Clears the random-switching flag, which stops automatic switching.
  virtual void StopRandomSwitching() {}
  // The camera manager's screen fade: covering the screen over the given
  // seconds, and clearing it (0 or less clears at once).
  virtual void ScreenFadeOut(float /*seconds*/) {}
  virtual void ScreenFadeIn(float /*seconds*/) {}
  // Switches to one of the nineteen camera modes (10 watches from the
  // trackside); with `cycle` it steps on within the same family instead.
  // Returns 0 on a switch, 1 when nothing moved.
  virtual std::int32_t SetCameraMode(std::int32_t /*mode*/, bool /*cycle*/ = false) { return 1; }
  // The current camera mode (14 when there are no cameras).
  virtual std::int32_t GetCameraMode() { return 14; }
  // The car left the pit lane: a swingman asked for in it comes back.
  virtual void ReenterMode14() {}
  // The driving view: whether it is set up, and setting it up again.
  // Plain in the cameras too until their driving views exist.
  virtual bool InDrivingSetup() const { return true; }
  virtual void ResetDrivingView() {}
  // The current camera's world position; false when there is no current camera.
  virtual bool CurrentCameraPosition(float (&/*position*/)[3]) const { return false; }
  // While true, cars far from the current camera skip their wheel update.
  virtual bool SkipsFarCars() const { return false; }

  // Cameras by id (0: none): the active one (the view override when set),
  // one by name, the player car's; SelectCamera makes one current with the
  // mode that goes with it. Plain: no cameras.
  virtual std::int32_t ActiveCamera() const { return 0; }
  virtual std::int32_t FindCamera(const char* /*name*/) const { return 0; }
  virtual std::int32_t PlayerCamera() const { return 0; }
  virtual void SelectCamera(std::int32_t /*camera*/) {}
  // While set, a presentation drives the cameras and nothing else switches them.
  virtual void SetCinematicControl(bool /*on*/) {}
  // A named camera whose view its maker sets every frame (0 when none can be
  // made), shown in place of the current one while it is the view override
  // (0 clears the override), and dropped again.
  virtual std::int32_t CreateScriptedCamera(const char* /*name*/) { return 0; }
  virtual void SetCameraView(std::int32_t /*camera*/, const CameraView& /*view*/) {}
  virtual void SetViewOverride(std::int32_t /*camera*/) {}
  virtual void DestroyCamera(std::int32_t /*camera*/) {}
  // The active view's position and orientation (three angles); false when
  // there is no active view.
  virtual bool ActiveViewPose(float (&/*position*/)[3], float (&/*orientation*/)[3]) const { return false; }
  // What the cars' draw list asks: the slot id of the car the cameras watch
  // (-1 none), the active view's three angles (pitch, heading, roll: the
  // draw list's forward rule, the second angle turned to pi minus it, gives
  // the direction the view looks; false when there is no active view), and
  // whether that view shows the extra cars.
  virtual std::int32_t ViewedSlotId() const { return -1; }
  virtual bool ActiveViewAngles(Vector3& /*angles*/) const { return false; }
  virtual bool ActiveViewShowsExtraCars() const { return false; }
  // The main view stays where a test script put it for as long as the track
  // scene is loaded; the cameras no longer move it.
  virtual void HoldMainView() {}
  // The viewed car crossed its finish line: the camera choice moves on (in
  // the mode that follows laps).
  virtual void StepCameraChoice() {}
};

class ReplayService : public GameModule {
 public:
  ReplayService() : GameModule("Replay") {}
  using GameModule::GameModule;
  enum State { kOff = 0, kRecording = 1, kPlaying = 2 };
  virtual int GetState() const { return kOff; }
  // The playback time in seconds.
  virtual double GetTime() const { return 0.0; }
  // The playback step of this frame in seconds (negative backwards).
  virtual double GetTimeStep() const { return 0.0; }
  // Playback runs forward at a normal speed (effects are laid only then).
  virtual bool IsPlayingForward() const { return false; }
  // The frame's steps: full playback first; recording the received records
  // before their dispatch and the samples and local records before theirs.
  virtual void UpdatePlayback() {}
  virtual void RecordReceived() {}
  virtual void Update() {}
  // The instant replay's frame, around the drawing steps.
  virtual void UpdateInstantReplay() {}
  virtual void EndInstantReplayFrame() {}
  // Saves the session's replay (forced: whatever the session type).
  virtual void SaveSessionReplay(bool /*forced*/) {}
  // An instant replay is shown while the session records.
  virtual bool IsViewing() const { return false; }
  // The race lights during playback (start, pit-in, pit-out, caution),
  // restored when playback ends.
  virtual void StoreLightRecord(const std::int32_t (&/*states*/)[4]) {}
  // Cars are driven from the replay's records.
  virtual bool IsReplayDriven() const { return false; }
  // A timing-line record for the replay's lap timing. Plain: not kept.
  virtual void AddTiming(const VehicleMessage& /*record*/) {}
  // The replay the next session plays (the menus or an automatic start).
  virtual void ChooseReplay(const std::string& /*fileName*/) {}
  // The playback has reached the end of its replay.
  virtual bool ReachedEnd() const { return false; }
  // Once a session, when its race view is first shown: tells the player
  // which key or button shows an instant replay.
  virtual void ShowInstantReplayHint() {}
};

class ReplayStudioService : public GameModule {
 public:
  ReplayStudioService() : GameModule("ReplayStudio") {}
  using GameModule::GameModule;
  virtual void Update() {}
  // 0 off, 1 editing, 2 exporting.
  virtual int GetState() const { return 0; }
};
