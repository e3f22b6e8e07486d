/*
 * Records a session or plays a saved replay through one Vcr, with state_ telling whether it
 * records, plays or is off. Init loads a chosen replay or decides about recording, and Restart
 * then opens the recording or places the recorded cars. During the session RecordReceived and
 * Update feed messages to the recorder, while UpdatePlayback turns the held keys into a new
 * playback time. SaveSessionReplay and Post close what is open and remove the playback copy. Setup
 * later gives the profile back the track and mod that ApplyLoadedSession moved aside.
 */
#include "camera/replay/replay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "app/autostart.h"
#include "app/config.h"
#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/content.h"
#include "app/services/input.h"
#include "app/services/scene.h"
#include "app/services/world.h"
#include "camera/replay/replayfield.h"
#include "camera/replay/replaynumbering.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "app/services/net.h"
#include "world/events/eventbuffer.h"
#include "world/objects/collisionobjects.h"

namespace {

// Race control's lights record (class, type).
constexpr std::int32_t kLightsClass = 1;
constexpr std::int32_t kLightsType = 10;

// Set-1 scan codes of the playback keys.
constexpr std::int32_t kKeyUp = 0xC8;
constexpr std::int32_t kKeyLeft = 0xCB;
constexpr std::int32_t kKeyRight = 0xCD;
constexpr std::int32_t kKeyDown = 0xD0;
constexpr std::int32_t kKeyLeftControl = 0x1D;
constexpr std::int32_t kKeyRightControl = 0x9D;

struct SpeedRow {
  double step;  // frame times forward (negative: back)
  std::int32_t mode;
  float soundRate;  // 0: paused
};
// ApplySpeedControl picks the row by speed code, so the order must match the codes
// ReadSpeedControl returns. With a frame time of 0.02 s, the step 4.0 moves playback by 0.08 s and
// the step 0.125 by 0.0025 s.
constexpr std::array<SpeedRow, 7> kSpeeds = {{
    {-4.0, 4, 2.2f}, {-1.0, 4, 1.0f}, {-0.125, 5, 0.5f}, {0.0, 6, 0.0f},
    {0.125, 7, 0.5f}, {1.0, 8, 1.0f}, {4.0, 9, 2.2f},
}};

// Indexed by session type; entries 10 to 13 are the ones IsRace accepts, so both must change
// together.
constexpr std::array<const char*, 14> kSessionCodes = {
    " TD", " P1", " P2", " P3", " P4", " Q1", " Q2", " Q3", " Q4", " WU", " R1", " R2", " R3", " R4",
};

// A program path as a full path of this machine, for the user to find.
std::string RealPath(const std::string& name) {
  // With an error code the call does not throw for a path it cannot make absolute, and the
  // resolved path is used instead.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::absolute(platform::ResolvePath(name), error);
  return error ? platform::ResolvePath(name) : real.string();
}

double SessionClock() { return Linked<VidManService>().SessionClock(); }

bool IsRace(std::int32_t sessionType) { return sessionType >= 10 && sessionType <= 13; }

// The recorder's view of the dynamics manager's cars.
Vcr::Session DynManSession() {
  Vcr::Session session;
  session.activeSlots = [](std::vector<std::int32_t>& ids) {
    // The list is built anew on each call, with the safety car last when there is one.
    ids.clear();
    DynMan& dynMan = Linked<DynMan>();
    for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) ids.push_back(dynMan.ActiveSlot(n));
    if (dynMan.SafetyCar() != nullptr) ids.push_back(DynMan::kSafetyCarId);
  };
  session.slot = [](std::int32_t id) { return Linked<DynMan>().GetSlot(id); };
  session.playerSlot = [] {
    const Slot* player = Linked<DynMan>().PlayerSlot();
    return player != nullptr ? player->Id() : 0;
  };
  return session;
}

// Deletes the files of a pattern in a folder whose last change is more than
// two days away from now: what copies of the program that stopped left.
void DeleteStaleFiles(const std::string& folder, const char* pattern) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  FileFinder finder;
  finder.Search(pattern, false, folder.c_str(), true);
  for (bool more = finder.First(); more; more = finder.Next()) {
    const std::string path = folder + finder.GetName();
    const std::optional<platform::FolderEntry> entry = platform::ReadFolderEntry(path);
    if (!entry || !entry->isFile) continue;
    const double age = static_cast<double>(now - entry->lastWriteTime) * 1e-9;
    // The age is in seconds, from nanoseconds times 1e-9. The second test catches files dated far
    // ahead, as after the clock was set back.
    if (age > Replay::kStaleTemporarySeconds || age < -Replay::kStaleTemporarySeconds) DeleteFileForced(path);
  }
}

// A track name as part of a file name: the text before its first comma,
// without folder separators.
std::string FileNamePart(std::string text) {
  // Without a comma find returns the largest size, so the minimum cuts the name at 127 characters.
  // "Lake Ring, North" becomes "Lake Ring".
  text = text.substr(0, std::min<std::size_t>(text.find(','), 127));
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\\' || c == '/' || c == ':'; }, '_');
  return text;
}

}  // namespace

Replay::Replay() {
  vcr_.session = DynManSession();
  // Replayed records take the local queue's way to their handlers; a span
  // with more than the queue holds is delivered in parts.
  vcr_.replayedEvent = [this](const VehicleMessage& message) {
    // Over a live session only the recorded lights are shown again: the
    // other records would count laps and raise events a second time.
    if (vcr_.instantActive && !(message.Class() == kLightsClass && message.Type() == kLightsType)) return;
    EventBuffer& queue = Linked<EventBuffer>();
    if (queue.Count() >= EventBuffer::kCapacity) queue.Dispatch();
    CopyMessage(queue.Alloc(), message);
  };
  vcr_.dispatchReplayed = [] { Linked<EventBuffer>().Dispatch(); };
  // While a replay plays, the loaded field is the one its records name.
  vcr_.followDriverRecords = [this](float t) {
    // An instant replay runs while the state is still recording; this test keeps it from changing
    // the cars of the live session.
    if (state_ == kPlaying) FollowDriverRecords(vcr_, t, Linked<DynMan>());
  };
  // Recorded trackside objects are shown where the replay has them.
  vcr_.applyObject = [](std::int32_t, const VehicleMessage& state) {
    Linked<CollisionObjects>().ApplyReplayState(state);
  };
}

// The number is drawn once per run, so repeated calls under the same settings give the same name.
// Enter finds leftovers by the pattern "_vcr*.tmp", which must go on matching the name built here.
std::string Replay::TempFileName() {
  if (Linked<PlayerFileItems>().recordToMemory.value != 0) return "?|vcr.tmp";
  // The number keeps two programs' recordings apart. It is drawn from a
  // generator of its own: a draw from the race's random source would make the
  // race depend on whether it is recorded.
  static const std::uint32_t instance = std::random_device{}();
  MakePathFolders(config.ReplayDir);
  char name[32];
  std::snprintf(name, sizeof(name), "_vcr%u.tmp", instance);
  return config.ReplayDir + name;
}

// Track "Lake Ring, North" with session type 10 gives "Lake Ring R1.Vcr" in the folder when the
// session is wanted in the name. A type outside the table gives " NA", and an empty track name
// gives "VCR".
std::string Replay::RecordingName(const std::string& folder, const std::string& trackName, std::int32_t sessionType,
                                  bool withSession) {
  std::string name = folder + FileNamePart(trackName.empty() ? "VCR" : trackName);
  if (withSession)
    name += sessionType >= 0 && sessionType < static_cast<std::int32_t>(kSessionCodes.size())
                ? kSessionCodes[static_cast<std::size_t>(sessionType)]
                : " NA";
  return name + ".Vcr";
}

// Reads no further than the magic and version, so a file accepted here can still fail to load for
// playback.
bool Replay::IsValidReplayFile(const std::string& fileName) {
  FileStream stream;
  if (!stream.OpenRead(fileName, 0)) return false;
  ReplayInput in(stream);
  float version = 0.0f;
  return CheckMagicAndVersion(in, version);
}

// Either setting is enough: a hot lap is saved out of the session's recording, so that recording
// must run even when the session's own replay is not kept.
bool Replay::RecordingWanted() const {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  return settings.recordReplays.value != 0 || settings.recordHotlaps.value != 0;
}

int Replay::Enter() {
  DeleteStaleFiles(config.ReplayDir, "_vcr*.tmp");
  DeleteStaleFiles(config.LogDir, "VehGen*.scn");
  return 0;
}

// PutBack does nothing when no choices are held, so this also runs after sessions without a
// replay.
int Replay::Setup() {
  playerChoices_.PutBack(Linked<PlayerFileItems>());
  return 0;
}

// Only notes the choice. The file is opened by the next Init, which takes the playing state as the
// order to load it.
void Replay::ChooseReplay(const std::string& fileName) {
  loadedFileName_ = fileName;
  state_ = kPlaying;
}

int Replay::Init() {
  reachedEnd_ = false;
  if (state_ == kPlaying) {
    LoadForPlayback();
  } else {
    state_ = !autoStart.IsDemoRunning() && RecordingWanted() ? kRecording : kOff;
  }
  ResetInstantReplay();
  return 0;
}

// The steps build on each other: the header is there only after OpenPlayback, the session is set
// up from that header, and the player's car is chosen once the recorded field stands. Each failure
// deletes the copy and turns the state off, so the later calls treat the session as one without a
// replay.
void Replay::LoadForPlayback() {
  TRACE(2, "Loading VCR File for playback");
  // A compressed replay is expanded once into a plain copy that can be read
  // at any position.
  const std::string copy = TempFileName();
  DeleteFileForced(copy);
  const bool copied = Vcr::ExpandToPlain(loadedFileName_, copy);
  vcr_.loadedFileName = loadedFileName_;
  if (!copied || !vcr_.OpenPlayback(copy)) {
    TRACE(1, "Replay: %s cannot be played%s%s", loadedFileName_.c_str(), vcr_.Error().empty() ? "" : ": ",
          vcr_.Error().c_str());
    DeleteFileForced(copy);
    state_ = kOff;
    return;
  }
  playbackCopy_ = copy;
  if (const std::string failure = ApplyLoadedSession(); !failure.empty()) {
    const std::string message = "Replay: " + loadedFileName_ + " cannot be played: " + failure;
    std::fprintf(stderr, "%s\n", message.c_str());
    TRACE(1, "%s", message.c_str());
    // The player lets go of the copy before it is deleted.
    vcr_.Close(false);
    DeleteFileForced(copy);
    playbackCopy_.clear();
    state_ = kOff;
    return;
  }
  SetPlaybackMode(kPausedMode);
  TRACE(1, "Replay: %s plays from %.2f s to %.2f s (%u blocks)", loadedFileName_.c_str(), vcr_.start, vcr_.end,
        vcr_.BlockCount());
  const std::int32_t player = vcr_.CheckPlayerSlot();
  DynMan& dynMan = Linked<DynMan>();
  dynMan.SetViewedVehicle(player);
  dynMan.SetPlayerVehicle(player);
  vcr_.previousTime = vcr_.start;
  vcr_.SeekTo(vcr_.start);
}

// Returns an empty text when the right mod is loaded or none is needed, otherwise the reason,
// which LoadForPlayback puts behind "cannot be played: ".
std::string Replay::LoadReplayMod() {
  const ReplayHeader& header = vcr_.Header();
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  // A replay that names no mod plays with the player's.
  if (header.mod.empty() || (StrIEqual(header.mod.c_str(), settings.gameDescription.value.Text()) &&
                             StrIEqual(header.season.c_str(), settings.season.value.Text())))
    return {};
  // Only plain names are looked for, and only in the mods folder.
  if (!IsPlainContentName(header.mod) || (!header.season.empty() && !IsPlainContentName(header.season)))
    return "its mod \"" + header.mod + "\" (season \"" + header.season + "\") is not a plain file name";
  // The player's own mod waits in the pending-mod items: it comes back when
  // the player is in the menus again, or at the next start.
  if (settings.saveGameDescription.value.Length() == 0) {
    // Items already filled hold the profile's mod from before an earlier replay; writing them
    // again would store that replay's mod as the player's own.
    settings.saveGameDescription.Set(settings.gameDescription.value.Text());
    settings.saveSeason.Set(settings.season.value.Text());
  }
  const int loaded = game.LoadMod(header.mod.c_str(), header.season.c_str(), true);
  // The settings must also name the replay's mod, or its track and cars would be looked for in
  // another mod's content.
  if (loaded != ContentLoadingService::kLoaded || !StrIEqual(header.mod.c_str(), settings.gameDescription.value.Text()))
    return "its mod \"" + header.mod + "\" is not installed or cannot be loaded";
  TRACE(1, "Replay: the mod %s (season \"%s\") loaded for %s", header.mod.c_str(), header.season.c_str(),
        loadedFileName_.c_str());
  return {};
}

// The player's choices are taken first, since loading the mod and selecting the track change the
// same settings. The mod comes before the track because the track is looked up in the list of
// installed ones. After a failure the choices stay held until Setup puts them back.
std::string Replay::ApplyLoadedSession() {
  const ReplayHeader& header = vcr_.Header();
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  playerChoices_.Take(settings);
  if (std::string failure = LoadReplayMod(); !failure.empty()) return failure;
  // Only a plain file name of an installed track is taken: the replay's
  // names never reach outside the content lists.
  const std::string& scene = header.sceneFile;
  if (!IsPlainContentName(scene) || sceneList.IndexOfScene(scene.c_str()) < 0)
    return "it was recorded on the track \"" + scene + "\", which is not installed";
  sceneList.SelectByFile(scene.c_str());
  sceneList.SetCurrentRacePaths(&settings);
  game.sessionType = header.sessionType;
  settings.raceStartingTime[kModeCurrent].value = header.raceStartingTime;
  // The recorded cars make the field, each in the slot it had.
  const ReplayField field = SetUpReplayField(vcr_, vcr_.start, Linked<DynMan>());
  // Playback needs at least one race car; a field that is only partly installed still plays.
  if (field.raceCars == 0) return "none of its cars is installed";
  // Into the replay mode's copy and into the current one, which this session
  // reads (the quick race's own copy stays as the player left it).
  for (const GameMode mode : {kModeReplay, kModeCurrent}) {
    settings.opponents[mode].Set(field.raceCars);
    settings.reconnaissance[mode].Set(0);
    settings.gridWalkthrough[mode].Set(0);
    settings.formationLap[mode].Set(0);
  }
  return {};
}

// Uses the records at the current playback time, not at the start, so the field fits the moment
// the playback stands at.
void Replay::PrepareRecordedCars() {
  DynMan& dynMan = Linked<DynMan>();
  const ReplayFieldChanges changes = FollowDriverRecords(vcr_, static_cast<float>(vcr_.currentTime), dynMan);
  TRACE(1, "Replay: %d recorded cars take their places from %s (%d loaded, %d released for it)",
        dynMan.ActiveSlotCount(), loadedFileName_.c_str(), changes.loaded, changes.released);
}

// Whether to record is decided again on each restart, because the settings may have changed and
// because saving a session turns the state off. A chosen replay stays in playback.
int Replay::Restart() {
  if (state_ != kPlaying && !autoStart.IsDemoRunning()) state_ = RecordingWanted() ? kRecording : kOff;
  if (state_ == kPlaying) {
    PrepareRecordedCars();
    vcr_.SetFullUpdate();
    OpenPoseTrace();
    return 0;
  }
  if (state_ == kRecording) StartRecording();
  return 0;
}

void Replay::StartRecording() {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  vcr_.ClearTimings();
  MakePathFolders(config.ReplayDir);
  std::string track;
  if (GetSeasonRaceTrackName(track, 128) != 0 || track.empty()) track = "VCR";
  const char* translated = textTable.Translate(track.c_str());
  const std::string name = RecordingName(config.ReplayDir, translated != nullptr ? translated : track,
                                         game.sessionType, settings.saveAllReplaySessions.value != 0);
  // Whatever was recorded before a restart is dropped here, before the settings and header of the
  // new recording are filled in.
  vcr_.Close(false);
  vcr_.settings.superPlayer = settings.superPlayerReplay.value != 0;
  vcr_.settings.compress = settings.compressReplay.value != 0;
  ReplayHeader& header = vcr_.recordingHeader;
  header.mod = settings.gameDescription.value.Text();
  header.season = settings.season.value.Text();
  // The folder is cut off because ApplyLoadedSession takes only a plain file name and finds the
  // track in the installed list.
  header.sceneFile = PathFileName(std::string_view(settings.sceneFile.value.Text()));
  header.waypointFile = PathFileName(std::string_view(settings.aiDatabaseFile.value.Text()));
  header.sessionType = game.sessionType;
  header.privateQualifying = false;
  header.raceStartingTime = static_cast<std::int16_t>(settings.raceStartingTime[kModeCurrent].value);
  if (!vcr_.OpenRecording(name, TempFileName())) {
    state_ = kOff;
    return;
  }
  vcr_.ResetRecording();
  vcr_.SetFidelity(settings.replayFidelity.value);
  ResetInstantReplay();
}

// Takes the received messages, while Update takes the local ones. The queue is rewound first so
// that the walk starts at its first message. Unlike Update, this does not stop while the game is
// paused.
void Replay::RecordReceived() {
  if (state_ != kRecording) return;
  ReceivedMessagesService& queue = Linked<ReceivedMessagesService>();
  queue.IterateRewind();
  vcr_.Record([&queue](VehicleMessage& out) { return queue.IterateNext(out); }, false,
              static_cast<float>(SessionClock()), false);
}

void Replay::Update() {
  if (state_ != kRecording) return;
  // A pause stops the recording of local events, but the instant-replay keys below are still read.
  if (!game.paused) {
    LocalEventsService& queue = Linked<LocalEventsService>();
    queue.IterateRewind();
    vcr_.Record([&queue](VehicleMessage& out) { return queue.IterateNext(out); }, true,
                static_cast<float>(SessionClock()), true);
  }
  InstantReplayKeys();
}

// The keys are tested by rank: Up wins over all others, and Left over Down and Right. Left alone
// plays back, with Control fast and with Down slowly; Down alone plays slowly forward. Without a
// key the answer is normal forward play, so a speed lasts only as long as its key is held.
std::int32_t Replay::ReadSpeedControl() const {
  const HWInputService& input = Linked<HWInputService>();
  if (!input.KeyboardActive()) return kForward;
  if (input.IsKeyDown(kKeyUp)) return kHold;
  if (input.IsKeyDown(kKeyLeft)) {
    if (input.IsKeyDown(kKeyLeftControl) || input.IsKeyDown(kKeyRightControl)) return kFastBack;
    return input.IsKeyDown(kKeyDown) ? kSlowBack : kBack;
  }
  if (input.IsKeyDown(kKeyDown)) return kSlowForward;
  if (input.IsKeyDown(kKeyRight)) return kFastForward;
  return kForward;
}

// Moves the playback time by the row's number of frame times, then sets the mode and the sound to
// match. From 10 s with a frame time of 0.02 s, the fast-back row seeks to 9.92 s. A code outside
// the table changes nothing.
void Replay::ApplySpeedControl(std::int32_t code, bool unclamped) {
  if (code < 0 || code >= static_cast<std::int32_t>(kSpeeds.size())) return;
  const SpeedRow& row = kSpeeds[static_cast<std::size_t>(code)];
  const double frame = Linked<VidManService>().FrameTime();
  if (code == kHold) {
    // With both times equal GetTimeStep gives zero, so the scene stands still although the hold
    // mode still counts as playing.
    vcr_.previousTime = vcr_.currentTime;
  } else {
    double target = vcr_.currentTime + row.step * frame;
    // Only the clamped call stops at zero here; with unclamped set, a target below zero goes on to
    // SeekTo.
    if (!unclamped && target < 0.0) target = 0.0;
    vcr_.SeekTo(target);
  }
  playbackMode_ = row.mode;
  // At either end of its span an instant replay takes its speed from ApplyInstantSpeed, and this
  // row's sound setting is skipped.
  if (vcr_.instantActive && (vcr_.currentTime <= vcr_.start || vcr_.currentTime >= vcr_.end)) {
    ApplyInstantSpeed();
    return;
  }
  SoundService& sound = Linked<SoundService>();
  if (code == kHold) {
    // The hold row's sound rate of 0 is not passed on as a time scale; the sound is paused, and
    // the next other speed resumes it before setting its rate.
    sound.PauseAll();
  } else {
    sound.ResumeAll();
    sound.SetTimeScale(row.soundRate);
  }
}

// A mode outside 0 to 10 leaves the present one in place, and the result is true all the same.
bool Replay::SetPlaybackMode(std::int32_t mode) {
  if (mode >= 0 && mode <= 10) playbackMode_ = mode;
  return true;
}

double Replay::GetTimeStep() const {
  if (state_ != kPlaying || playbackMode_ == kPausedMode) return 0.0;
  // Negative while playback runs backwards.
  return vcr_.currentTime - vcr_.previousTime;
}

// Writes a trace only in the automatic start's replay mode. A replay "Lake Ring R1.Vcr" gets "Lake
// Ring R1 Poses.txt" in the log folder. When the file cannot be made, playback goes on without a
// trace.
void Replay::OpenPoseTrace() {
  if (!autoStart.IsActive() || autoStart.GetMode() != AutoStart::kReplay) return;
  std::string stem(PathFileName(std::string_view(loadedFileName_)));
  const std::string replayName = stem;
  PathCutExtension(stem);
  MakePathFolders(config.LogDir);
  const std::string trace = RealPath(config.LogDir + stem + " Poses.txt");
  if (!poseTrace_.Open(trace, replayName, vcr_))
    std::fprintf(stderr, "Replay: the pose trace %s cannot be written\n", trace.c_str());
}

void Replay::TracePoses(double before) {
  if (!poseTrace_.IsOpen()) return;
  // Only a step forward that ends within the replay is written, so held, backward and overrun
  // frames leave no line.
  if (vcr_.currentTime > before && vcr_.currentTime <= vcr_.end) poseTrace_.WriteFrame(vcr_);
  if (!reachedEnd_) return;
  // Finish reads the samples from the plain copy, which must still exist here; Post deletes it
  // later. Finish also leaves the trace closed whatever its result, so the next call returns at
  // the first test.
  if (poseTrace_.Finish(playbackCopy_)) {
    std::printf("Replay: pose trace written to %s\n", poseTrace_.FileName().c_str());
    std::fflush(stdout);
    TRACE(1, "Replay: the pose trace of %s written to %s", loadedFileName_.c_str(), poseTrace_.FileName().c_str());
  } else {
    std::fprintf(stderr, "Replay: the pose trace %s could not be written\n", poseTrace_.FileName().c_str());
  }
}

void Replay::UpdatePlayback() {
  if (state_ != kPlaying) return;
  const double before = vcr_.currentTime;
  if (!vcr_.instantActive) {
    ApplySpeedControl(ReadSpeedControl(), true);
    // The end counts as reached when less than half a frame is left. With the end at 60 s and a
    // frame time of 0.02 s, a time of 59.995 s gives 60.005 s and sets the flag, while 59.985 s
    // does not.
    if (before <= vcr_.end && before + Linked<VidManService>().FrameTime() * 0.5 > vcr_.end) reachedEnd_ = true;
    // Modes from 7 up are the forward ones in kSpeeds. A time that fell in one of them did not
    // come from the step alone and is taken as the end too. The test needs the mode that
    // ApplySpeedControl has just set.
    if (vcr_.currentTime < before && playbackMode_ >= 7) reachedEnd_ = true;
  }
  // A jump leaves the particles of the time it left behind.
  if (std::fabs(vcr_.currentTime - vcr_.previousTime) > Vcr::kEventSpan) Linked<SpecialFXService>().KillAllParticles();
  vcr_.ApplyPlaybackTime();
  // Comes after ApplyPlaybackTime, so the trace is written once the frame's state has been
  // applied, and an instant replay leaves no trace.
  if (!vcr_.instantActive) TracePoses(before);
}

// Closes the Vcr in whichever mode it is. A recording may first give up its hot lap, then is
// either offered for saving or dropped: a race qualifies by itself, other sessions when forced or
// when all sessions are to be saved, and each must have lasted the minimum time.
void Replay::SaveSessionReplay(bool forced) {
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  // The session's cars are its own again before the recording closes.
  AbortInstantReplay();
  if (vcr_.Mode() != Vcr::kRecordingMode) {
    // Leaving playback writes an edited studio project back into the replay.
    vcr_.Close(vcr_.Mode() == Vcr::kPlaybackMode);
    return;
  }
  // The hot lap is taken while the recording is still open, since both branches below close it.
  if (settings.recordHotlaps.value != 0 && state_ == kRecording) {
    std::string name = vcr_.OutputFileName();
    PathCutExtension(name);
    const char* hotLap = textTable.Translate("HOT LAP");
    name += std::string(" ") + (hotLap != nullptr ? hotLap : "HOT LAP") + ".Vcr";
    const Slot* player = Linked<DynMan>().PlayerSlot();
    if (player != nullptr && vcr_.SaveHotLap(player->Id(), name)) TRACE(2, "Replay: hot lap saved as %s", name.c_str());
  }
  if ((forced || settings.saveAllReplaySessions.value != 0 || IsRace(game.sessionType)) &&
      SessionClock() >= kMinimumSavedSeconds) {
    // When only hot laps are wanted this closes without keeping the session's replay.
    // LastCloseWrote tells that case from a real save, so neither message is printed for it.
    const bool closed = vcr_.Close(settings.recordReplays.value != 0);
    if (vcr_.LastCloseWrote()) {
      // The number goes on the finished file, so this has to follow the close.
      finalFileName_ = NumberReplayFile(vcr_.OutputFileName(), settings.numberTrackReplays.value);
      TRACE(2, "Replay: saved as %s", finalFileName_.c_str());
      std::printf("Replay: saved as %s\n", RealPath(finalFileName_).c_str());
      std::fflush(stdout);
    } else if (!closed) {
      std::fprintf(stderr, "Replay: the session's replay could not be saved as %s\n",
                   vcr_.OutputFileName().c_str());
    }
    // With the state off, RecordReceived and Update no longer feed the closed recorder; Restart
    // can turn recording on again.
    if (state_ == kRecording) state_ = kOff;
  } else {
    vcr_.Close(false);
  }
}

void Replay::StoreLightRecord(const std::int32_t (&states)[4]) {
  std::copy(std::begin(states), std::end(states), savedLights_.begin());
}

void Replay::Post() {
  // A playback left before its end has no whole trace.
  if (poseTrace_.IsOpen())
    TRACE(1, "Replay: the pose trace %s stops before the replay's end", poseTrace_.FileName().c_str());
  poseTrace_.Abandon();
  // This closes a playback too and may write an edited project back, so the plain copy is deleted
  // only afterwards.
  SaveSessionReplay(true);
  if (state_ == kPlaying) {
    vcr_.Close(false);
    DeleteFileForced(playbackCopy_);
    playbackCopy_.clear();
  }
  vcr_.ClearTimings();
  hintShown_ = false;
}

void Replay::Exit() {
  AbortInstantReplay();
  vcr_.Close(false);
  vcr_.DeleteTempFile();
  // Post empties this path after deleting the copy, so a name still here belongs to a playback
  // that did not go through Post.
  if (!playbackCopy_.empty()) DeleteFileForced(playbackCopy_);
}
