/*
 * Declares the multiplayer settings as named options, moves their values between memory and one
 * "Multiplayer.ini" per folder, and answers password attempts against them. Construction declares
 * everything once; after that Open sets path and either reads the file there or creates it, and
 * WriteFile saves to that same path. Reading, resetting and writing all go through items. Two
 * pieces of state steer the flow: lastReadPath stops the same file from being read twice in a row,
 * and masterApplied narrows a save to the values that differ from the defaults.
 */
#include "app/multiplayeroptions.h"

#include <cfloat>
#include <limits>

#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/base/trace.h"
#include "foundation/text/samesecret.h"
#include "platform/paths.h"

// The constructor runs Declare during static initialisation, whose order relative to globals in
// other source files the language leaves open, so another global's constructor must not count on
// these options being declared.
MultiplayerOptions multiplayerOptions;

namespace {

// Upper bound for integer options that need only a lower one; FLT_MAX plays the same part for the
// float options.
constexpr std::int32_t kNoUpperLimit = std::numeric_limits<std::int32_t>::max();

// The alternate matchmaking host: none is run yet, so the name is one that
// never resolves (the mod file can name a real one).
constexpr const char* kAlternateMatchmaker = "matchmaker.veloracircuit.invalid";

constexpr const char* kSuperAdminComment =
    "Chat \"/admin <password>\" to become super-admin. Super-admins are secret and can change the regular admin "
    "password with \"/apwd <new_password>\" (which also removes all current regular admin control).";
constexpr const char* kAdminComment =
    "Chat \"/admin <password>\" to become admin (make sure admin and super-admin passwords are different).  Exit or "
    "chat \"/admin\" to become non-admin.  One super-admin plus three regular admins are now allowed.";
}  // namespace

MultiplayerOptions::MultiplayerOptions() { Declare(); }

// A numeric Init takes name, default, minimum, maximum and help text in that order; string options
// have no range and take only name, default and help.
void MultiplayerOptions::Declare() {
  // No Init call below names a list. They run between this call and SetCurrent(false) at the end,
  // which is how items comes to hold them, so a new option must be declared inside the pair to be
  // read, reset and saved.
  items.SetCurrent(true);

  // The options name no section either: position decides it, so one moved past serverSection.Init
  // would change sections.
  generalSection.Init("Multiplayer General Options");
  netConnectionType.Init("Net Connection Type", 2, 0, 6,
                         "0=28k, 1=56k, 2=ISDN, 3=128kbps cable/dsl 4=256kbps cable/dsl, 5=LAN, 6=custom", true);
  upstreamRatedKbps.Init("Upstream Rated KBPS", 64, 10, kNoUpperLimit, "rated upload speed (kbps)", true);
  downstreamRatedKbps.Init("Downstream Rated KBPS", 64, 10, kNoUpperLimit, "rated download speed (kbps)", true);
  multiplayerEnumType.Init("Multiplayer Enum Type", 1, 0, 1, "where to look for servers: 0=LAN, 1=Internet", true);
  // The range goes on to 1024, so a file may set a threshold above the 536 - 64 = 472 of the
  // default.
  netFlushThreshold.Init("Net Flush Threshold", 472, 0, 1024,
                         "threshold for auto-accumulation flush while building data chunks (default is standard MTU "
                         "of 536, minus 64 bytes room for layer headers: 472)",
                         true);
  netJoinTimeout.Init("Net Join Timeout", 150.0f, 10.0f, 1200.0f,
                      "How long to wait (without a response) before a game join will be considered a failure", true);
  gamelistAutoRefreshLan.Init("Gamelist AutoRefresh (LAN)", 1, 0, 1, "refresh the LAN game list automatically", true);
  // The floor of 1025 stays clear of the system ports below 1024, and 65535 is the highest port
  // number there is. The two defaults, 34597 and 34697, lie 100 apart.
  queryPortStart.Init("Query Port Start", 34597, 1025, 65535, "range is 1025 - 65535", true);
  portStart.Init("Port Start", 34697, 1025, 65535, "range is 1025 - 65535", true);
  gameListSortMethod.Init("Game List Sort Method", 1, 0, 4,
                          "0=Sort by name, 1=Sort by ping, 2=Sort by circuit, 3=Sort by players", true);
  allowChatInCar.Init("Allow Chat In Car", 1, 0, 1, "whether to allow incoming chats to appear while in car", true);
  autoscrollChat.Init("Autoscroll Chat", 1, 0, 1, nullptr, true);
  colorcodeChat.Init("Colorcode Chat", 1, 0, 1, nullptr, true);
  displayLaggyLabels.Init("Display Laggy Labels", 0, 0, 1, nullptr, true);
  delayVehicleGraphics.Init("Delay Vehicle Graphics", 1, 0, 1,
                            "load the graphics of joining vehicles only when no session is running", true);
  temporaryVehicleGraphics.Init("Temporary Vehicle Graphics", 10, 0, 104,
                                "vehicle scenes kept ready for remote vehicles", true);
  extrapolationTime.Init("Extrapolation Time", 2.0f, 0.0f, FLT_MAX,
                         "Extrapolation time (in seconds) before car disappears", true);
  // Both springs default to twice their minimum, 16 against 8 and 28 against 14, so the ranges let
  // them be halved at most but stiffened up to 512.
  positionSpring.Init("Position Spring", 16.0f, 8.0f, 512.0f,
                      "Position spring at 1000ms latency (lower latencies have stronger springs, higher latencies "
                      "have same springs)",
                      true);
  orientationSpring.Init("Orientation Spring", 28.0f, 14.0f, 512.0f, "Orientation spring at 1000ms latency", true);
  // The range is even by ratio around critical damping: a quarter of it at 0.25, four times it at
  // 4.0.
  dampingMultiplier.Init("Damping Multiplier", 1.0f, 0.25f, 4.0f,
                         "1.0 = critical damping, higher values are overdamped, lower values are underdamped and not "
                         "recommended",
                         true);
  pathPrediction.Init("Path Prediction", 1.0f, 0.0f, 1.0f,
                      "Influence of the AI path on remote vehicle prediction (0.0-1.0)", true);
  remoteVehicleCollision.Init("Remote Vehicle Collision", 200.0f, 0.0f, FLT_MAX,
                              "Maximum distance from current vehicle that we will run collision on remote vehicles to "
                              "prevent them from appearing to go through walls",
                              true);
  // By the rule in the help text, the default of 400 gives way once the download rate passes 133
  // kbps: 3 * 133 = 399 does not exceed it, 3 * 134 = 402 does. The default downstream rate of 64
  // gives only 192.
  concurrentServerUpdates.Init("Concurrent Server Updates", 400, 1, 1000,
                               "servers in join list, should be less for modem users, more for broadband (game now "
                               "automatically finds more if (3 * download_kbps) exceeds this number)",
                               true);
  requestAutodownloads.Init("Request Autodownloads", 0, 0, 1,
                            "Set to 1 if you want to automatically download files from a server you are joining, if "
                            "you do not already have them.",
                            true);
  // The values combine like two flags: 1 for in car, 2 for the monitor, and 1 + 2 = 3 for both.
  leaveJoinMessages.Init("Leave/Join Messages", 3, 0, 3, "0=none, 1=in car, 2=monitor, 3=both", true);
  alternateMatchmakerAddress.Init("Alternate Matchmaker Address", kAlternateMatchmaker,
                                  "Address of the alternate OVK Matchmaking server");
  matchmakerTcpPort.Init("Matchmaker TCP Port", 40001, 1025, 65534,
                         "TCP port to use when communicating with the Matchmaking Server", true);
  matchmakerUdpPort.Init("Matchmaker UDP Port", 40002, 1025, 65534,
                         "UDP port to use when communicating with the Matchmaking Server", true);
  // The default is the loopback address, so an unchanged setting points at the player's own
  // machine.
  defaultIpAddress.Init("Default IP Address", "127.0.0.1", "address offered when joining a game directly");
  enableVoiceChat.Init("Enable Voice Chat", 0, 0, 1, nullptr, true);
  buddyListAnnounce.Init("Buddy List Announce", 1, 0, 1, "whether to allow other players to see what game you are in",
                         true);
  autoJoinChatServer.Init("Auto Join Chat Server", 1, 0, 1, "Whether to auto join to lobby chat during start up", true);
  spectatorMode.Init("Spectator Mode", 0, 0, 1, nullptr, true);
  showSeating.Init("Show Seating", 0, 0, 1, nullptr, true);
  lobbyChatNickname.Init("Lobby Chat Nickname", "",
                         "Nickname to use in Lobby Chat, if this is blank player name will be used");
  liveUpdates.Init("Live Updates", 1, 0, 1, nullptr, true);
  autoExit.Init("Auto Exit", 0, 0, 1, nullptr, true);
  gridBeamAutoLogin.Init("GridBeam Auto Login", 1, 0, 1, "sign in to the ranking service when a profile is loaded",
                         true);

  serverSection.Init("Multiplayer Server Options");
  defaultGameName.Init("Default Game Name", "", nullptr);
  collisionFadeThresh.Init("Collision Fade Thresh", 0.7f, 0.0f, 65.0f,
                           "Collision impacts are reduced to zero at this latency", true);
  postResults.Init("Post Results", 0, 0, 1, nullptr, true);
  announceAllowed.Init("Announce Allowed", 0, 0, 1,
                       "servers should pass the firewall test before being allowed to list on the matchmaker", true);
  announceHost.Init("Announce Host", 1, 0, 1, "whether servers will attempt to register with the matchmaking service",
                    true);
  closedMpQualifySessions.Init("Closed MP Qualify Sessions", 0, 0, 1, nullptr, true);
  spectatorsWhenClosed.Init("Spectators When Closed", 0, 0, 1, nullptr, true);
  driverSwapSetups.Init("Driver Swap Setups", 1, 0, 1, nullptr, true);
  nagleAlgorithm.Init("Nagle Algorithm", 0, 0, 1, nullptr, true);
  dedicatedTargetRate.Init("Dedicated Target Rate", 250, 32, 1024, nullptr, true);
  loadingSleepTime.Init("Loading Sleep Time", 0, 0, 100, nullptr, true);
  loadingPriority.Init("Loading Priority", 1, 0, 2, nullptr, true);
  pauseWhileZeroPlayers.Init("Pause While Zero Players", 1, 0, 1, nullptr, true);
  // These values are a choice, not a ladder: 2 brings in track geometry but leaves out the EXE
  // that 1 includes. Code that tests for "at least 1" to cover the EXE would be wrong for 2.
  reportMismatches.Init("Report Mismatches", 3, 0, 3,
                        "server should report mismatches for: 0=physics/GDB/SKM only, 1=physics/GDB/SKM/EXE, "
                        "2=physics/GDB/SKM/track geometry, 3=everything",
                        true);
  mismatchResponse.Init("Mismatch Response", 1, 0, 3,
                        "how the server responds to mismatches: 0=does nothing, 1=kicks the mismatched client at the "
                        "beginning of the Race session, 2=kicks client immediately, 3=kicks client from Qualifying or "
                        "Race",
                        true);
  // The fourteen options from here to forcedDrivingView stand in the index order of
  // allowedAidLevels, 0 for traction control up to 13 for the driving view, and match kAidCount.
  // Adding or moving one means changing all three together.
  allowedTractionControl.Init("Allowed Traction Control", 3, 0, 3, "max level 0-3", true);
  allowedAntilockBrakes.Init("Allowed Antilock Brakes", 2, 0, 2, "max level 0-2", true);
  allowedStabilityControl.Init("Allowed Stability Control", 2, 0, 2, "max level 0-2", true);
  allowedAutoShift.Init("Allowed Auto Shift", 3, 0, 3, "max level 0-3", true);
  allowedAutoClutch.Init("Allowed Auto Clutch", 1, 0, 1, "max level 0-1", true);
  allowedInvulnerability.Init("Allowed Invulnerability", 0, 0, 1, "max level 0-1", true);
  allowedOppositeLock.Init("Allowed Opposite Lock", 1, 0, 1, "max level 0-1", true);
  // Here and for invulnerability the default stays below the aid's own maximum, 2 of 3 and 0 of 1;
  // the other aids start at their highest level.
  allowedSteeringHelp.Init("Allowed Steering Help", 2, 0, 3, "max level 0-3", true);
  allowedBrakeHelp.Init("Allowed Brake Help", 2, 0, 2, "max level 0-2", true);
  allowedSpinRecovery.Init("Allowed Spin Recovery", 1, 0, 1, "max level 0-1", true);
  allowedAutoPit.Init("Allowed Auto Pit", 1, 0, 1, "max level 0-1", true);
  allowedAutoLift.Init("Allowed Auto Lift", 1, 0, 1, "max level 0-1", true);
  allowedAutoBlip.Init("Allowed Auto Blip", 1, 0, 1, "max level 0-1", true);
  // Unlike the aids above, this is a kind of restriction and not a maximum level: 0 is the most
  // permissive value here, while for an aid 0 is the strictest.
  forcedDrivingView.Init("Forced Driving View", 0, 0, 4,
                         "0=no restrictions on driving view, 1=cockpit/tv cockpit/nosecam only, 2=cockpit/nosecam "
                         "only, 3=cockpit only, 4=tracksides",
                         true);
  mustBeStopped.Init("Must Be Stopped", 0, 0, 1, nullptr, true);
  allowAiToggle.Init("Allow AI Toggle", 0, 0, 1, nullptr, true);
  allowSpectators.Init("Allow Spectators", 1, 0, 1, nullptr, true);
  allowPassengers.Init("Allow Passengers", 1, 0, 1, nullptr, true);
  allowHotswaps.Init("Allow Hotswaps", 0, 0, 1, nullptr, true);
  allowSpectatorChat.Init("Allow Spectator Chat", 1, 0, 1, nullptr, true);
  allowPassengerChat.Init("Allow Passenger Chat", 1, 0, 1, nullptr, true);
  // The ceiling of 104 is shared with voteMinVoters and temporaryVehicleGraphics, so weigh a
  // change to one against the other two.
  maxMpPlayers.Init("Max MP Players", 16, 2, 104, nullptr, true);
  maxDataPerClient.Init("Max Data Per Client", 9999, 10, 9999, "upload ceiling per client (kbps)", true);
  uniqueVehicleCheck.Init("Unique Vehicle Check", 0, 0, 1,
                          "server setting, will check client vehicles to deny duplicates of the same vehicle", true);
  minimumAi.Init("Minimum AI", 0, 0, 32, nullptr, true);
  maximumAi.Init("Maximum AI", 32, 0, 32, nullptr, true);
  // "Exceed" is strict: at 50, two votes of four fail and three of four (75) pass. No share can
  // exceed 100, which is why that value disables the vote. The same holds for the next two, where
  // three of five (60) fails to advance the session.
  votePercentageAddAi.Init("Vote Percentage Add AI", 50, 0, 100,
                           "must EXCEED this percentage to pass vote for adding AI (set to 100 to disable)", true);
  votePercentageNextSession.Init(
      "Vote Percentage Next Session", 60, 0, 100,
      "must EXCEED this percentage to pass vote to advance to next session (set to 100 to disable)", true);
  votePercentageOther.Init("Vote Percentage Other", 70, 0, 100,
                           "must EXCEED this percentage to pass vote for race restart, event restart, or load next "
                           "race (set to 100 to disable)",
                           true);
  voteMinVoters.Init("Vote Min Voters", 2, 1, 104, nullptr, true);
  voteMaxRaceRestarts.Init("Vote Max Race Restarts", 1, 0, kNoUpperLimit, nullptr, true);
  superAdminPassword.Init("SuperAdminPassword", "", kSuperAdminComment);
  adminPassword.Init("Admin Password", "", kAdminComment);
  adminFunctionality.Init("Admin Functionality", 1, 0, 3, nullptr, true);
  allowAnyEvent.Init("Allow Any Event", 1, 0, 2, nullptr, true);
  practice1Time.Init("Practice 1 Time", 20, 0, 165, "minutes, 0 = the track's default", true);
  qualifyingTime.Init("Qualifying Time", 10, 0, 165, "minutes, 0 = the track's default", true);
  // 255 is both the top of the range and the mark for no limit, so the largest real limit is 254
  // laps.
  qualifyingLaps.Init("Qualifying Laps", 255, 0, 255, "255 = no limit", true);
  warmupTime.Init("Warmup Time", 5, 0, 165, "minutes, 0 = the track's default", true);
  // The value is a sum of bits, one per session kind: 16 + 32 = 48 covers qualifying and warmup,
  // and all six bits make 63. The minimum of 1 means at least one bit is set.
  allowHotlapCompletion.Init("Allow Hotlap Completion", 16, 1, 63,
                             "Allow hotlap completion before switching sessions (1=practice1 ... 16=qual, 32=warmup, "
                             "63=all)",
                             true);
  delayBetweenSessions.Init("Delay Between Sessions", 30.0f, 5.0f, 900000.0f,
                            "Dedicated server delay before switching sessions automatically (after hotlaps are "
                            "completed, if option is enabled), previously hardcoded to 45",
                            true);
  // This comes on top of delayBetweenSessions, so with both defaults the next track loads after 30
  // + 90 = 120.
  delayAfterRace.Init("Delay After Race", 90.0f, 0.0f, 900000.0f,
                      "Dedicated server additional delay (added to \"Delay Between Sessions\" before loading next "
                      "track",
                      true);
  serverSessionEndTimeout.Init("Server Session End Timeout", 300, 0, 1000000,
                               "seconds past a session's end before the server moves on", true);
  // The host's half of the matter; requestAutodownloads is the joining player's half. Both default
  // to off.
  enableAutodownloads.Init("Enable Autodownloads", 0, 0, 1,
                           "Whether to allow clients to autodownload files that they are missing.", true);
  enableVoiceChatServer.Init("Enable Voice Chat Server", 0, 0, 1, nullptr, true);
  enableVoiceChatEcho.Init("Enable Voice Chat Echo", 0, 0, 1, nullptr, true);
  gbRankType.Init("GB Rank Type", 0, 0, 3,
                  "Type of ranking used to allow people to join: 0=off, 1=overall, 2=series, 3=vehicle", true);
  // The two bounds are staggered, 0 to 0.99 and 0.01 to 1, and the defaults of 0 and 1 span the
  // whole scale.
  gbRankMinimum.Init("GB Rank Minimum", 0.0f, 0.0f, 0.99f, nullptr, true);
  gbRankMaximum.Init("GB Rank Maximum", 1.0f, 0.01f, 1.0f, nullptr, true);
  unthrottlePrefix.Init("Unthrottle Prefix", "_", nullptr);
  unthrottleId.Init("Unthrottle ID", -9999999, -9999999, kNoUpperLimit, nullptr, true);
  lessenRestrictions.Init("Lessen Restrictions", 0, 0, 1, nullptr, true);
  joinPassword.Init("Join Password", "", "Password for clients to join game");
  motd.Init("MOTD", "This is the default message of the day.", nullptr);

  // Closes the stretch opened at the top; from here on items is no longer the list being filled.
  items.SetCurrent(false);
  // Nothing has been loaded yet, and SetPath always yields a path that is not empty, so the first
  // ReadIfNewPath after it cannot be skipped.
  lastReadPath.clear();
}

// A null folder leaves path as it was, so a later WriteFile would still go to the previous file.
bool MultiplayerOptions::SetPath(const char* folder) {
  if (folder == nullptr) return false;
  // No separator is added, so the folder must end in one: "Players/Ann/" gives
  // "Players/Ann/Multiplayer.ini", while "Players/Ann" would give "Players/AnnMultiplayer.ini".
  path = std::string(folder) + kFileName;
  return true;
}

int MultiplayerOptions::Open(const char* folder) {
  if (!SetPath(folder)) return -1;
  // Only the existence test uses the escaped name; path itself stays unescaped, and that is the
  // form compared with lastReadPath.
  if (!platform::FileExists(EscapeFileName(path))) return CreateDefault(folder);
  ReadIfNewPath();
  // Success here means the file was found: 0 is also returned when the read was skipped or the
  // file could not be opened.
  return 0;
}

int MultiplayerOptions::CreateDefault(const char* folder) {
  // Repeated although Open has already done it, because this method is public and can be called
  // directly.
  if (!SetPath(folder)) return -1;
  // The defaults are the master's values once UseAsMasterDefaults has run, not those given in
  // Declare.
  items.ResetAll();
  // The values now are this file's: another path read later, and then this
  // one again, must read it, or a save would write defaults over it.
  lastReadPath = path;
  // The reset and the new lastReadPath stay in force even when this write fails and -1 is
  // returned.
  return WriteFile();
}

void MultiplayerOptions::ReadIfNewPath() {
  // Opening folders A, A, B, A in turn reads A, skips it, reads B and reads A again. A change made
  // on disk to the file read last is therefore not picked up by opening it once more.
  if (path == lastReadPath) return;
  // Recorded before the file is opened, so a path that fails to open is not tried again until
  // another one has come between.
  lastReadPath = path;
  FileStream stream;
  if (!stream.OpenRead(path, 1)) return;
  items.Read(stream);
  stream.Close();
}

int MultiplayerOptions::WriteFile() {
  if (path.empty()) return -1;
  FileStream stream;
  // The && chain stops at the first failure, and Close belongs to it because a failure there also
  // counts as a failed write. The third argument of Write asks for all options, hence the negated
  // masterApplied.
  if (stream.OpenWriteReplacing(path, FileStream::kBackEndStandard, 1, true, true) &&
      items.Write(stream, kHeader, !masterApplied) && stream.Close())
    return 0;
  stream.Reset();  // a write cut short is never put in place of the old file
  TRACE(1, "Could not write %s; the old file was kept", path.c_str());
  return -1;
}

// Call this after the master's values are read and before the profile's are. With a master value
// of 20 for Max MP Players, a profile at 20 saves nothing for it, while one at 16 does, although
// 16 is the declared default. Called after the profile's read, it would turn the profile's own
// values into defaults and drop them from the next save.
void MultiplayerOptions::UseAsMasterDefaults() {
  items.StoreAsDefaults();
  masterApplied = true;
}

// This check and the next look at one password each, so an attempt that equals both is accepted by
// both; hence the advice in kAdminComment to keep them different.
MultiplayerOptions::PasswordCheck MultiplayerOptions::CheckAdminPassword(std::string_view attempt) const {
  return CheckPassword(adminPassword, attempt, PasswordCheck::kRefused, "administration");
}

MultiplayerOptions::PasswordCheck MultiplayerOptions::CheckSuperAdminPassword(std::string_view attempt) const {
  return CheckPassword(superAdminPassword, attempt, PasswordCheck::kRefused, "super-administration");
}

// The one check that passes kAccepted for an unset password: the game is then open, whatever the
// attempt holds.
MultiplayerOptions::PasswordCheck MultiplayerOptions::CheckJoinPassword(std::string_view attempt) const {
  return CheckPassword(joinPassword, attempt, PasswordCheck::kAccepted, "joining");
}

MultiplayerOptions::PasswordCheck MultiplayerOptions::CheckPassword(const SecretStringOption& password,
                                                                    std::string_view attempt,
                                                                    PasswordCheck whenEmpty, const char* what) const {
  // This test must stay ahead of the length test. If a password that cannot be opened had no text
  // in memory, the length test would answer whenEmpty, and for joining that lets everyone in. The
  // trace names the option and the file but not the attempt.
  if (password.IsSealed()) {
    TRACE(1, "Refused %s: \"%s\" in %s cannot be opened on this machine; set it again", what, password.name.Text(),
          path.c_str());
    return PasswordCheck::kUnavailable;
  }
  // Decided before the comparison, so an empty attempt cannot match an unset admin password and
  // gain control.
  if (password.value.Length() == 0) return whenEmpty;
  return SameSecret(password.value.Text(), attempt) ? PasswordCheck::kAccepted : PasswordCheck::kRefused;
}
