#pragma once
// MultiplayerOptions: the current profile's hosting and network settings
// (stored as "Multiplayer.ini" next to the player file) plus the
// driving-aid limits a server imposes on its clients.
//
// The three passwords ("SuperAdminPassword", "Admin Password", "Join
// Password") are secrets: plain in memory, protected in the file, never
// traced or shown. An empty admin password switches that administration off.
//
// The profile load (player profiles) drives it: with a master player file in
// use it opens the master's folder first, makes those values the defaults
// (UseAsMasterDefaults) and then opens the profile's folder; while
// masterApplied is set, WriteFile stores only the options that differ.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/options/booloption.h"
#include "foundation/options/floatoption.h"
#include "foundation/options/intoption.h"
#include "foundation/options/optionlist.h"
#include "foundation/options/optionsection.h"
#include "foundation/options/secretstringoption.h"
#include "foundation/options/shortoption.h"
#include "foundation/options/stringoption.h"

class MultiplayerOptions {
 public:
  static constexpr const char* kFileName = "Multiplayer.ini";
  static constexpr const char* kHeader = "[MULTIPLAYER]";
  static constexpr int kAidCount = 14;

  // Declares every option with its default.
  MultiplayerOptions();
  virtual ~MultiplayerOptions() = default;
  MultiplayerOptions(const MultiplayerOptions&) = delete;
  MultiplayerOptions& operator=(const MultiplayerOptions&) = delete;

  // path = folder + "Multiplayer.ini"; reads that file when it exists (once
  // per path, see ReadIfNewPath), otherwise creates it with every option at
  // its default. -1 for a null folder or when a new file cannot be written.
  int Open(const char* folder);
  // Resets every option to its default and writes folder + "Multiplayer.ini",
  // remembering that path as lastReadPath. -1 for a null folder or a failed
  // write.
  int CreateDefault(const char* folder);
  // Reads the file at path unless it is the path read last (exact
  // comparison). A file that cannot be opened leaves every option as it was.
  void ReadIfNewPath();
  // Writes the file at path, all options or (masterApplied) only those that
  // differ from their defaults. The file is replaced only by a complete write:
  // when anything fails, a secret cannot be protected included, the old file
  // stays and the result is -1.
  int WriteFile();
  // The current values become the defaults, and masterApplied is set.
  void UseAsMasterDefaults();

  // The host's answer to a password a player offers. kUnavailable: the file
  // holds a password that cannot be opened on this machine (another user or
  // machine, a lost key); it is refused, with a trace line, until the
  // password is set again, and never taken for "no password".
  enum class PasswordCheck { kAccepted, kRefused, kUnavailable };
  // Accepted when the attempt is the admin (super-admin) password; an empty
  // password means that administration is off, so nothing is accepted.
  PasswordCheck CheckAdminPassword(std::string_view attempt) const;
  PasswordCheck CheckSuperAdminPassword(std::string_view attempt) const;
  // Accepted when no join password is set or the attempt is that password.
  PasswordCheck CheckJoinPassword(std::string_view attempt) const;

  OptionList items;
  // The "Multiplayer.ini" path in use; empty before the first Open.
  std::string path;
  // Most recently loaded file; empty until something is loaded.
  std::string lastReadPath;
  // A master player file's values are the defaults: write only what differs.
  bool masterApplied = false;

  // Section "Multiplayer General Options".
  OptionSection generalSection;
  IntOption netConnectionType;
  IntOption upstreamRatedKbps;
  IntOption downstreamRatedKbps;
  IntOption multiplayerEnumType;
  IntOption netFlushThreshold;
  FloatOption netJoinTimeout;
  BoolOption gamelistAutoRefreshLan;
  ShortOption queryPortStart;
  ShortOption portStart;
  IntOption gameListSortMethod;
  BoolOption allowChatInCar;
  IntOption autoscrollChat;
  BoolOption colorcodeChat;
  BoolOption displayLaggyLabels;
  BoolOption delayVehicleGraphics;
  IntOption temporaryVehicleGraphics;
  FloatOption extrapolationTime;
  FloatOption positionSpring;
  FloatOption orientationSpring;
  FloatOption dampingMultiplier;
  FloatOption pathPrediction;
  FloatOption remoteVehicleCollision;
  IntOption concurrentServerUpdates;
  BoolOption requestAutodownloads;
  IntOption leaveJoinMessages;
  StringOption alternateMatchmakerAddress;
  IntOption matchmakerTcpPort;
  IntOption matchmakerUdpPort;
  StringOption defaultIpAddress;
  BoolOption enableVoiceChat;
  BoolOption buddyListAnnounce;
  BoolOption autoJoinChatServer;
  BoolOption spectatorMode;
  BoolOption showSeating;
  StringOption lobbyChatNickname;
  BoolOption liveUpdates;
  BoolOption autoExit;
  BoolOption gridBeamAutoLogin;

  // Highest level the server permits for each aid, indexed 0 (Traction
  // Control) .. 13 (Forced Driving View). All 0 until the server's permission
  // word is decoded into it.
  std::array<std::int32_t, kAidCount> allowedAidLevels{};

  // Section "Multiplayer Server Options".
  OptionSection serverSection;
  StringOption defaultGameName;
  FloatOption collisionFadeThresh;
  BoolOption postResults;
  BoolOption announceAllowed;
  BoolOption announceHost;
  BoolOption closedMpQualifySessions;
  BoolOption spectatorsWhenClosed;
  BoolOption driverSwapSetups;
  BoolOption nagleAlgorithm;
  IntOption dedicatedTargetRate;
  IntOption loadingSleepTime;
  IntOption loadingPriority;
  BoolOption pauseWhileZeroPlayers;
  IntOption reportMismatches;
  IntOption mismatchResponse;
  IntOption allowedTractionControl;
  IntOption allowedAntilockBrakes;
  IntOption allowedStabilityControl;
  IntOption allowedAutoShift;
  IntOption allowedAutoClutch;
  IntOption allowedInvulnerability;
  IntOption allowedOppositeLock;
  IntOption allowedSteeringHelp;
  IntOption allowedBrakeHelp;
  IntOption allowedSpinRecovery;
  IntOption allowedAutoPit;
  IntOption allowedAutoLift;
  IntOption allowedAutoBlip;
  IntOption forcedDrivingView;
  BoolOption mustBeStopped;
  BoolOption allowAiToggle;
  BoolOption allowSpectators;
  BoolOption allowPassengers;
  BoolOption allowHotswaps;
  BoolOption allowSpectatorChat;
  BoolOption allowPassengerChat;
  IntOption maxMpPlayers;
  IntOption maxDataPerClient;
  BoolOption uniqueVehicleCheck;
  IntOption minimumAi;
  IntOption maximumAi;
  IntOption votePercentageAddAi;
  IntOption votePercentageNextSession;
  IntOption votePercentageOther;
  IntOption voteMinVoters;
  IntOption voteMaxRaceRestarts;
  SecretStringOption superAdminPassword;
  SecretStringOption adminPassword;
  IntOption adminFunctionality;
  IntOption allowAnyEvent;
  IntOption practice1Time;
  IntOption qualifyingTime;
  IntOption qualifyingLaps;
  IntOption warmupTime;
  IntOption allowHotlapCompletion;
  FloatOption delayBetweenSessions;
  FloatOption delayAfterRace;
  IntOption serverSessionEndTimeout;
  BoolOption enableAutodownloads;
  BoolOption enableVoiceChatServer;
  BoolOption enableVoiceChatEcho;
  IntOption gbRankType;
  FloatOption gbRankMinimum;
  FloatOption gbRankMaximum;
  StringOption unthrottlePrefix;
  IntOption unthrottleId;
  BoolOption lessenRestrictions;
  SecretStringOption joinPassword;
  StringOption motd;

 private:
  void Declare();
  // One password's answer; whenEmpty is the answer when none is set, and
  // what names the refused action in the trace.
  PasswordCheck CheckPassword(const SecretStringOption& password, std::string_view attempt, PasswordCheck whenEmpty,
                              const char* what) const;
  // path = folder followed by the file name; false for a null folder.
  bool SetPath(const char* folder);
};

extern MultiplayerOptions multiplayerOptions;
