#pragma once
// Replay: the game module that records every session and plays replays.
// It decides at session load and start whether the session is recorded or
// played, names and saves the recording at the session's end (numbering the
// saved replays of a track and keeping the newest), saves the player's best
// lap as a hot lap, and in playback turns the playback keys into the speed
// and direction of the replay's time. The Vcr does the recording and the
// playing. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/services/camera.h"
#include "camera/replay/livecar.h"
#include "camera/replay/playerchoices.h"
#include "camera/replay/posetrace.h"
#include "camera/replay/vcr.h"

class Replay final : public ReplayService {
 public:
  // Playback speed codes: how the time moves this frame.
  enum SpeedCode : std::int32_t {
    kFastBack = 0, kBack = 1, kSlowBack = 2, kHold = 3, kSlowForward = 4, kForward = 5, kFastForward = 6,
  };
  static constexpr std::int32_t kPausedMode = 6;
  static constexpr std::int32_t kPlayMode = 8;
  static constexpr float kMinimumSavedSeconds = 5.0f;
  static constexpr double kStaleTemporarySeconds = 172800.0;

  Replay();

  int Enter() override;
  // Back in the menus after a played replay: the profile's own mod, season
  // and track again.
  int Setup() override;
  int Init() override;
  int Restart() override;
  void Post() override;
  void Exit() override;

  void UpdatePlayback() override;
  void RecordReceived() override;
  void Update() override;
  void SaveSessionReplay(bool forced) override;

  int GetState() const override { return state_; }
  double GetTime() const override { return vcr_.currentTime; }
  double GetTimeStep() const override;
  bool IsPlayingForward() const override { return playbackMode_ >= 7 && playbackMode_ <= 10; }
  bool IsViewing() const override { return vcr_.instantActive; }
  void StoreLightRecord(const std::int32_t (&states)[4]) override;
  void ShowInstantReplayHint() override;
  static constexpr std::size_t kHintLength = 79;
  static constexpr std::uint32_t kHintColour = 0x1020304;
  bool IsReplayDriven() const override { return state_ == kPlaying; }
  void AddTiming(const VehicleMessage& record) override { vcr_.AddTiming(record); }

  // The replay the menus or an automatic start chose; Init then plays it.
  void ChooseReplay(const std::string& fileName) override;
  // The speed code of this frame from the keyboard.
  std::int32_t ReadSpeedControl() const;
  // Moves the time by the code and sets the playback mode.
  void ApplySpeedControl(std::int32_t code, bool unclamped);
  // A mode of 0 to 10; others are ignored.
  bool SetPlaybackMode(std::int32_t mode);
  std::int32_t PlaybackMode() const { return playbackMode_; }
  // True when the file opens as a replay of this version.
  static bool IsValidReplayFile(const std::string& fileName);
  // The replay file's name for a track, its session and the settings.
  static std::string RecordingName(const std::string& folder, const std::string& trackName, std::int32_t sessionType,
                                   bool withSession);
  // The temporary file of this running copy.
  static std::string TempFileName();

  // --- Instant replay ---
  // The game control that asks for an instant replay and leaves it.
  static constexpr std::int32_t kInstantReplayControl = 27;
  static constexpr float kFadeOutSeconds = 0.75f;
  static constexpr float kFadeInSeconds = 1.125f;
  static constexpr std::int32_t kTracksideCameraMode = 10;
  void UpdateInstantReplay() override;
  void EndInstantReplayFrame() override;
  // Starts one when it was asked for and is allowed (not online unless the
  // player is at the monitor, and only while recording).
  void CheckInstantReplayRequest();
  void RequestInstantReplay() { instant_.requested = true; }
  // Plays back from time t (raised to 0); fade: pause the game and close the
  // screen first.
  void StartInstantReplay(double t, bool fade);
  // Asks to leave it (opening the screen when it was closed).
  void ExitInstantReplay();
  // Leaves it once the screen has opened.
  void CompleteExit();
  // Ends it at once (the recording closes).
  void AbortInstantReplay();
  void ResetInstantReplay();
  bool InstantReplayRequested() const { return instant_.requested; }
  double InstantReplayTime() const { return instant_.time; }
  float FadeCountdown() const { return instant_.fadeCountdown; }
  const std::array<std::int32_t, 4>& SavedLights() const { return savedLights_; }

  Vcr& GetVcr() { return vcr_; }
  const std::string& FinalFileName() const { return finalFileName_; }
  // The playback has reached the end of the replay at least once.
  bool ReachedEnd() const override { return reachedEnd_; }

 private:
  bool RecordingWanted() const;
  void LoadForPlayback();
  void StartRecording();
  // The replay's mod and season, loaded when they are not the player's;
  // the reason when they cannot be ("" when they are in place).
  std::string LoadReplayMod();
  // The replay's mod, track, session, start time and field for the session
  // that plays it; the reason when it cannot be played ("" when it can).
  std::string ApplyLoadedSession();
  // At the playing session's start: the loaded field is the replay's, each
  // car driven by it.
  void PrepareRecordedCars();
  // The automatic start's playback writes a pose trace into the log folder.
  void OpenPoseTrace();
  // After a played frame: its line when the time moved forward within the
  // replay, and the trace completed when the end was reached.
  void TracePoses(double before);

  struct InstantReplay {
    bool requested = false;
    bool exitRequested = false;
    bool frameInProgress = false;
    // The screen was closed by the start and is not yet opened again.
    bool faded = false;
    double time = 0.0;
    float fadeCountdown = 0.0f;
    bool savedPaused = false;
    std::int32_t savedCamera = 0;
    std::int32_t savedViewed = -1;
    std::array<LiveCar, Vcr::kSlots> liveCars{};
  };
  // The instant replay's own rules at the ends of its range: held at its
  // start, and at its end held in a paused game or played on otherwise.
  void ApplyInstantSpeed();
  void FinishInstantReplay();
  void InstantReplayKeys();
  // Every car the recorder sees, one at a time.
  void ForEachCar(const std::function<void(Slot&)>& work);

  InstantReplay instant_;
  std::int32_t state_ = kOff;
  bool hintShown_ = false;
  Vcr vcr_;
  std::string loadedFileName_;
  std::string finalFileName_;
  // The plain copy a replay plays from.
  std::string playbackCopy_;
  std::int32_t playbackMode_ = kPausedMode;
  std::array<std::int32_t, 4> savedLights_{-1, -1, -1, -1};
  bool reachedEnd_ = false;
  PoseTrace poseTrace_;
  PlayerChoices playerChoices_;
};
