#pragma once
// PlayerFileItems: every setting of the player file (".PLR"), one option item
// each, declared in the order of the file's lines and gathered in `items`.
//
// Game modes: a mode-dependent setting comes seven times, once per mode, its
// name prefixed with "CURNT ", "PRACT ", "QUICK ", "GPRIX ", "CHAMP ",
// "MULTI " or "RPLAY ", and the seven live in one ModeFamily indexed by
// mode. For numeric families just the QUICK and MULTI members are saved and
// loaded (QUICK alone has the comment); "Allowed Vehicles" saves all seven.
// Members that are not saved begin at their defaults and get their values
// from the player file's mode switching.
//
// The kind, default, range and comment of every item are chosen in one table,
// PlayerFileItems::DeclareItems (playerfileitems.cpp).
//
// The content lists read and write the player's content choices ("Season",
// "Scene File", "Scene Description", "AI Database File", "Vehicle File",
// "Team", "Player Livery") through Linked<PlayerFileItems>(): the program's
// player file once the composition root registered it, else a spare record
// with the defaults of a program that has no player file.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/options/booloption.h"
#include "foundation/options/floatoption.h"
#include "foundation/options/intoption.h"
#include "foundation/options/optionlist.h"
#include "foundation/options/optionsection.h"
#include "foundation/options/secretstringoption.h"
#include "foundation/options/signedshortoption.h"
#include "foundation/options/stringoption.h"

// Game modes, the value of "Settings Type".
enum GameMode : std::int32_t {
  kModeCurrent = 0,
  kModePractice = 1,
  kModeQuickRace = 2,
  kModeGrandPrix = 3,
  kModeChampionship = 4,
  kModeMultiplayer = 5,
  kModeReplay = 6,
};
inline constexpr int kGameModeCount = 7;

// The prefix of the mode followed by the base name; false, with out emptied,
// for a mode outside 0 to 6.
bool GameModeItemName(int mode, const char* baseName, std::string& out);

// One setting in seven copies, indexed by GameMode.
template <typename Item>
using ModeFamily = std::array<Item, kGameModeCount>;

// The numeric per-mode settings in the order in which the mode operations
// copy them, as a season keeps them (ints, floats and on/off values alike).
inline constexpr int kNumericFamilyCount = 29;
using ModeValues = std::array<double, kNumericFamilyCount>;

class PlayerFileItems {
 public:
  static constexpr const char* kDefaultControlFile = "Controller";

  // Declares every item (DeclareItems).
  PlayerFileItems();
  PlayerFileItems(const PlayerFileItems&) = delete;
  PlayerFileItems& operator=(const PlayerFileItems&) = delete;

  // Calls visit(family) for each numeric per-mode family in copy order, the
  // order of ModeValues; the string family "Allowed Vehicles" is not visited.
  template <typename Visit>
  void ForEachNumericFamily(Visit&& visit);

  // The values of mode's copies, in copy order, and the reverse (each through
  // the copy's Set, so its range applies).
  ModeValues GetModeValues(int mode);
  void SetModeValues(int mode, const ModeValues& values);
  // The values a new season starts from: the defaults of the QUICK copies,
  // except "RaceTimeScale", which starts at 1.
  ModeValues FreshSeasonValues();

  // Every registered item, in declaration order.
  OptionList items;

  // Section "SCENE".
  OptionSection sceneSection;
  StringOption sceneFile;
  StringOption sceneDescription;
  StringOption aiDatabaseFile;

  // Section "DRIVER".
  OptionSection driverSection;
  StringOption gridBeamEmail;
  SecretStringOption gridBeamPassword;
  StringOption vehicleFile;
  StringOption team;
  StringOption originalDriver;
  StringOption nationality;
  StringOption birthDate;
  StringOption location;
  StringOption gameDescription;
  StringOption season;
  StringOption helmet;
  SignedShortOption uniqueId;
  IntOption startingDriver;
  IntOption aiControlsDriver;
  FloatOption driverHotswapDelay;
  StringOption saveGameDescription;
  StringOption saveSeason;
  StringOption saveVehicleFile;

  // [CHAT]: the twelve "Quick Chat #n" lines.
  OptionSection chatSection;
  std::array<StringOption, 12> quickChat;

  // [DRIVING AIDS]
  OptionSection drivingAidsSection;
  IntOption steeringHelp;
  IntOption throttleControl;
  IntOption brakeHelp;
  IntOption antilockBrakes;
  IntOption spinRecovery;
  IntOption invulnerability;
  IntOption autopit;
  IntOption oppositeLock;
  IntOption stabilityControl;
  IntOption noAIControl;
  BoolOption pitcrewPush;
  IntOption autoClutch;
  IntOption autoLift;
  IntOption autoBlip;
  IntOption shiftMode;
  IntOption repeatShifts;
  FloatOption manualShiftOverrideTime;
  FloatOption autoShiftOverrideTime;
  BoolOption holdClutchOnStart;
  IntOption trackMarkers;
  IntOption dataAcquisitionVersion;
  IntOption dataAcquisitionRate;
  BoolOption dataAcquisitionInRace;
  StringOption dataAcquisitionEXE;
  StringOption dataAcquisitionFile;
  BoolOption alternateCollision;
  IntOption displayBoostTime;

  // Section "Mechanical Failures".
  OptionSection mechanicalFailuresSection;
  ModeFamily<IntOption> failureRate;

  // Section "Race Conditions".
  OptionSection raceConditionsSection;
  BoolOption runPractice1;
  BoolOption runPractice2;
  BoolOption runPractice3;
  BoolOption runPractice4;
  ModeFamily<IntOption> numQualSessions;
  BoolOption runWarmup;
  ModeFamily<IntOption> numRaceSessions;
  IntOption raceTimer;
  IntOption reconPitOpen;
  IntOption reconPitClosed;
  BoolOption reconTimer;
  IntOption doubleFileOverride;
  IntOption luckyDogOverride;
  ModeFamily<IntOption> reconnaissance;
  ModeFamily<IntOption> gridWalkthrough;
  ModeFamily<IntOption> formationLap;
  IntOption forceFormation;
  ModeFamily<FloatOption> unsportsmanlikeSensitivity;
  ModeFamily<BoolOption> safetyCarCollidable;
  ModeFamily<FloatOption> safetyCarThresh;
  FloatOption adjustFrozenOrder;
  ModeFamily<IntOption> flagRules;
  ModeFamily<IntOption> blueFlags;
  ModeFamily<IntOption> weather;
  ModeFamily<BoolOption> timeScaledWeather;
  IntOption practice1StartingTime;
  IntOption qualifyingStartingTime;
  IntOption warmupStartingTime;
  ModeFamily<IntOption> raceStartingTime;
  ModeFamily<IntOption> raceTimeScale;
  ModeFamily<IntOption> privateQualifying;
  ModeFamily<IntOption> parcFerme;

  // Section "Sound Options".
  OptionSection soundSection;
  StringOption netRaceWarning;
  IntOption maximumEffects;
  BoolOption music;
  BoolOption trackLoadCommentary;
  BoolOption realtimeInMonitor;
  FloatOption soundFXVolume;
  FloatOption engineVolume;
  FloatOption tractionControlVolume;
  FloatOption playerVolumeRatio;
  FloatOption otherVolumeRatio;
  FloatOption musicVolume;
  FloatOption pitVolume;
  FloatOption spotterVolume;
  FloatOption cameraVolume;
  IntOption soundDetail;
  FloatOption speedOfSound;
  FloatOption crowdRange;
  FloatOption crowdShape;
  FloatOption crowdAmbient;
  FloatOption airhornRange;
  FloatOption airhornShape;
  FloatOption airhornAmbient;
  FloatOption publicAddressRange;
  FloatOption publicAddressShape;
  FloatOption publicAddressAmbient;
  FloatOption pithornRange;
  FloatOption pithornShape;
  FloatOption pithornAmbient;
  FloatOption helicopterRange;
  FloatOption helicopterShape;
  FloatOption helicopterAmbient;
  FloatOption scrubbingVolMult;
  FloatOption scrubbingFreqGrip;
  FloatOption scrubbingFreqSpeed;
  FloatOption skiddingVolMult;
  FloatOption skiddingFreqGrip;
  FloatOption skiddingFreqSpeed;
  FloatOption roadnoiseVolSpeed;
  FloatOption roadnoiseVolMult;
  FloatOption roadnoiseFreqMin;
  FloatOption roadnoiseFreqMult;

  // Section "Graphic Options".
  OptionSection graphicSection;
  IntOption broadcastOverlay;
  IntOption textureDetail;
  FloatOption verticalFOVAngle;
  IntOption rearview;
  BoolOption allowRearviewInSwingman;
  BoolOption virtualRearviewInCockpit;
  FloatOption rearviewWidth;
  FloatOption rearviewHeight;
  BoolOption rearviewCull;
  FloatOption seatAdjustmentAft;
  FloatOption seatAdjustmentUp;
  FloatOption mirrorAdjustmentHorizontal;
  FloatOption mirrorAdjustmentVertical;
  FloatOption cockpitVibrationMult1;
  FloatOption cockpitVibrationFreq1;
  FloatOption cockpitVibrationMult2;
  FloatOption cockpitVibrationFreq2;
  IntOption movingRearview;
  FloatOption rearviewFrontClip;
  FloatOption rearviewBackClip;
  BoolOption rearviewParticles;
  IntOption selfInTVRearview;
  IntOption selfInCockpitRearview;
  FloatOption backfireAnimSpeed;
  FloatOption warningLightAnimSpeed;
  IntOption steeringWheel;
  IntOption boxOutline;
  BoolOption allowLetterboxing;
  FloatOption logoSeconds;
  IntOption hud;
  BoolOption hudRaceStats;
  BoolOption hudTachometer;
  IntOption hudMFD;
  BoolOption anyCameraHUD;
  IntOption lcdDisplayModes;
  IntOption automap;
  IntOption displayVehicleLabels;
  IntOption playerDetail;
  IntOption playerTextureOverride;
  IntOption opponentDetail;
  IntOption opponentTextureOverride;
  BoolOption loadOpponentCockpits;
  FloatOption garageDetail;
  IntOption shadows;
  BoolOption shadowBlur;
  BoolOption shadowCache;
  IntOption pitcrewDetail;
  IntOption specialFX;
  FloatOption lightningProbability;
  FloatOption thunderProbability;
  FloatOption cloudScroll;
  BoolOption cloudBlend;
  FloatOption skyboxPositioning;
  IntOption shadowUpdates;
  IntOption skyUpdateFrames;
  FloatOption vehicleFlowRadius;
  FloatOption vehicleFlowOffset;
  BoolOption engineEmitterFlow;
  BoolOption tireEmitterFlow;
  BoolOption smokeFlow;
  BoolOption raindropFlow;
  IntOption rainsprayFlow;
  IntOption sparkFlow;
  FloatOption glanceRate;
  FloatOption lookUpDownAngle;
  FloatOption leanaheadAngle;
  FloatOption lookRollAngle;
  FloatOption glanceAngle;
  FloatOption lookaheadAngle;
  FloatOption headPhysics;
  FloatOption headRotation;
  FloatOption exaggerateYaw;
  FloatOption overlayHeight;
  IntOption overlayZBias;
  IntOption trackDetail;
  BoolOption groove;
  BoolOption mipMapping;
  BoolOption compressedTextures;
  IntOption maxVisibleVehicles;
  IntOption extraVisibleVehicles;
  IntOption shadowsInTVCockpit;
  IntOption wheelsVisibleInCockpit;
  IntOption inCarDash;
  IntOption startingView;
  StringOption playerLivery;
  FloatOption mipmapLODSpeed;
  FloatOption mipmapLODBias;
  BoolOption allowHUDInCockpit;
  BoolOption allowSwingmanInPitlane;
  IntOption displayIcons;
  IntOption autoDetailFramerate;
  IntOption maxFramerate;
  BoolOption delayVideoSwap;
  BoolOption alwaysRebuildHAT;
  BoolOption uiBackgroundAnimation;
  IntOption lowDetailUI;
  BoolOption widescreenOverlays;
  IntOption textureFilter;
  IntOption maxHeadlights;
  BoolOption headlightsOnCars;
  IntOption screenshotFileType;

  // Section "Game Options".
  OptionSection gameOptionsSection;
  IntOption championshipBasicRules;
  IntOption basicRules;
  IntOption basicDisplay;
  IntOption basicAudio;
  ModeFamily<IntOption> damageMultiplier;
  IntOption recordReplays;
  BoolOption saveAllReplaySessions;
  BoolOption recordToMemory;
  BoolOption compressReplay;
  BoolOption replayWraparound;
  BoolOption autoMonitorReplay;
  IntOption recordHotlaps;
  IntOption instantReplayLength;
  IntOption replayFidelity;
  BoolOption superPlayerReplay;
  IntOption numberTrackReplays;
  IntOption numberRaceResults;
  BoolOption multiSessionResults;
  BoolOption disconnectedResults;
  IntOption privateTestDay;
  IntOption startingPos;
  IntOption difficulty;
  ModeFamily<IntOption> aiDriverStrength;
  FloatOption aiPowerCalibration;
  FloatOption aiFuelMult;
  IntOption aiTireModel;
  FloatOption aiBrakePowerUsage;
  FloatOption aiBrakeGripUsage;
  FloatOption aiCornerGripUsage;
  FloatOption aiMaxLoad;
  FloatOption aiMinRadius;
  IntOption aiToAICollisionRate;
  IntOption autoLineSmooth;
  IntOption messageCenterDetail;
  IntOption spotterDetail;
  IntOption spotterLaptimes;
  FloatOption spotterBehind;
  IntOption playMovies;
  FloatOption raceStintOffset;
  BoolOption relativeFuelStrategy;
  BoolOption smartPitcrew;
  IntOption automaticPitMenu;
  IntOption miscellaneous;
  IntOption autocalibrateAIMode;
  BoolOption findDefaultSetup;
  BoolOption ghostAI;
  IntOption relevantSetupsOnly;
  IntOption keepReceivedSetups;
  ModeFamily<IntOption> freeSettings;
  BoolOption fixedSetups;
  BoolOption fixedAISetups;
  BoolOption fixedUpgrades;
  BoolOption disableNetComm;
  FloatOption aiLimiter;
  FloatOption aiMistakes;
  FloatOption aiRealism;
  IntOption displayDriverStats;
  IntOption displayTrackStats;
  IntOption settingsType;
  IntOption exitConfirmation;
  StringOption monitorAIPostfix;
  StringOption monitorAdminPostfix;
  IntOption realtimeSplits;
  IntOption standingsFunc;
  IntOption showExtraLap;
  BoolOption oneLapToGoWarning;
  BoolOption pitstopDescription;
  IntOption measurementUnits;
  IntOption speedUnits;
  IntOption damperUnits;
  BoolOption horizontalTireTemps;
  ModeFamily<IntOption> raceFinishCriteria;
  ModeFamily<IntOption> raceLaps;
  ModeFamily<IntOption> raceTime;
  ModeFamily<FloatOption> raceLength;
  ModeFamily<IntOption> speedCompensation;
  FloatOption speedCompDist;
  ModeFamily<IntOption> opponents;
  FloatOption vehicleRemoval;
  FloatOption debrisRemoval;
  FloatOption partsDuration;
  ModeFamily<IntOption> crashRecovery;
  ModeFamily<IntOption> fuelConsumptionMultiplier;
  ModeFamily<IntOption> tireWearMultiplier;
  BoolOption autoChangeOpponentList;
  ModeFamily<StringOption> allowedVehicles;
  IntOption inactiveSleepTime;
  IntOption activeSleepTime;

  // Section "Miscellaneous".
  OptionSection miscellaneousSection;
  BoolOption playerFilesReadOnly;
  IntOption keyRepeatRate;
  IntOption aviExportWidth;
  IntOption aviExportHeight;
  FloatOption aviExportFramerate;
  FloatOption aviExportQuality;
  StringOption aviCompressorFourcc;

  // Section "Controls".
  OptionSection controlsSection;
  StringOption currentControlFile;

 private:
  void DeclareItems();
};

template <typename Visit>
void PlayerFileItems::ForEachNumericFamily(Visit&& visit) {
  visit(failureRate);
  visit(numQualSessions);
  visit(numRaceSessions);
  visit(reconnaissance);
  visit(gridWalkthrough);
  visit(formationLap);
  visit(unsportsmanlikeSensitivity);
  visit(safetyCarCollidable);
  visit(safetyCarThresh);
  visit(flagRules);
  visit(blueFlags);
  visit(weather);
  visit(timeScaledWeather);
  visit(raceStartingTime);
  visit(raceTimeScale);
  visit(privateQualifying);
  visit(parcFerme);
  visit(aiDriverStrength);
  visit(freeSettings);
  visit(damageMultiplier);
  visit(raceFinishCriteria);
  visit(raceLaps);
  visit(raceTime);
  visit(raceLength);
  visit(opponents);
  visit(fuelConsumptionMultiplier);
  visit(tireWearMultiplier);
  visit(speedCompensation);
  visit(crashRecovery);
}
