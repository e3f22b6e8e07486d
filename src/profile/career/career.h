#pragma once
// Career: what the current profile has achieved in the loaded mod's
// single-player career: money, experience, owned vehicles and upgrades, the
// career shop with its rules and refusal texts, rewards and fines, lifetime
// statistics, lap records per track and vehicle class, and the career's
// seasons. LoadModSettings resets it to the mod's starting values,
// filled from the profile's career file (Load) and saved to it (Save).
//
// Money and experience change only through AddMoney and AddExperience (the
// file reader and the starting-vehicle gift write them directly). Both
// saturate at the int32 limits instead of wrapping. Every shop check answers with a
// refusal text and changes nothing on refusal.
//
// The career consults its player file (the profile's settings) and, for the
// session's results, the career links (careerlinks.h). Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "profile/career/ownedvehicle.h"
#include "profile/playerfile/playertrackstat.h"
#include "profile/career/season.h"

class FileStream;
class PlayerFile;
class TextReader;
class UpgradeSelection;
class VehicleEntry;
struct CareerProfileValues;
struct SessionCar;
struct UpgradeType;

class Career {
 public:
  // The cipher key career files are opened with (they are written plainly).
  static constexpr int kFileKey = 0;
  // accessMode values: which vehicles the player may drive.
  static constexpr std::int32_t kAccessOwned = 0;
  static constexpr std::int32_t kAccessUnlocked = 1;
  static constexpr std::int32_t kAccessAll = 2;
  // The indices of a reward multiplier group (poleMults, winMults, pointsMults).
  static constexpr std::size_t kSingleExp = 0, kSingleMoney = 1, kCareerExp = 2, kCareerMoney = 3, kMultiExp = 4,
                               kMultiMoney = 5;
  using MultiplierGroup = std::array<float, 6>;

  explicit Career(PlayerFile& playerFile);
  Career(const Career&) = delete;
  Career& operator=(const Career&) = delete;
  ~Career();

  // Arithmetic (saturating). AddMoney returns the money before the change
  // and sets moneyChanged.
  void AddExperience(std::int64_t delta);
  std::int32_t AddMoney(std::int64_t delta);

  // Vehicles. "Installed" means listed in the vehicle list (by full file
  // name or file-name part, case ignored).
  OwnedVehicle* FindOwnedVehicle(const char* file) const;
  OwnedVehicle* FindOwnedVehicleById(std::int32_t id) const;
  bool CanUseVehicle(const char* file) const;
  bool CanUseVehicleEntry(const VehicleEntry* entry) const;
  bool CanBuyVehicle(const char* file, std::string& refusal) const;
  // The new record (file, price as MoneySpent, the lowest free ID), or null
  // when refused.
  OwnedVehicle* BuyVehicle(const char* file);
  bool CanSellVehicle(const OwnedVehicle* record, std::string& refusal) const;
  std::int32_t GetVehicleSaleValue(const OwnedVehicle& record) const;
  bool SellVehicle(OwnedVehicle* record);
  void ApplyOwnedUpgradeClasses() const;
  void ResetOwnedUpgradeClasses() const;
  void SortOwnedVehicles();

  // Upgrades (the types of the vehicle's upgrade list).
  const UpgradeType* FindVehicleUpgrade(const OwnedVehicle& record, const char* typeName) const;
  bool CanBuyUpgrade(const OwnedVehicle& record, const UpgradeType* type, std::int32_t level,
                     std::string& refusal) const;
  bool BuyUpgrade(OwnedVehicle& record, const UpgradeType* type, std::int32_t level);
  bool CanSellUpgrade(const OwnedVehicle& record, const UpgradeType* type, std::int32_t level,
                      std::string& refusal) const;
  bool SellUpgrade(OwnedVehicle& record, const UpgradeType* type, std::int32_t level);
  bool CanInstallUpgrade(const OwnedVehicle& record, const UpgradeType* type, std::int32_t level,
                         std::string& refusal) const;
  bool InstallUpgrade(OwnedVehicle& record, const UpgradeType* type, std::int32_t level);
  // Buys a whole selection at once; testOnly just reports whether anything
  // would change.
  bool BuyUpgrades(OwnedVehicle& record, const UpgradeSelection& wanted, bool testOnly);
  bool SellUpgrades(OwnedVehicle& record, const UpgradeSelection& wanted, bool testOnly);
  bool InstallUpgrades(OwnedVehicle& record, const UpgradeSelection& wanted, bool testOnly);

  // Rewards and fines; each answers how much money actually changed hands.
  std::int32_t AddReward(float amount);
  std::int32_t ChargeFine(float amount);
  std::int32_t AwardModeReward(const MultiplierGroup& group, float amount);
  std::int32_t AwardPole(float amount) { return AwardModeReward(poleMults, amount); }
  std::int32_t AwardWin(float amount) { return AwardModeReward(winMults, amount); }
  std::int32_t AwardPoints(float amount) { return AwardModeReward(pointsMults, amount); }
  void AddChampionshipReward(float amount);
  // The awards of the session that ended (the vehicle slots' session), for
  // the local player when it drives its own vehicle.
  void AwardQualifyingResult();
  void AwardRaceResult();
  // The championship award of the season whose last race ended.
  void AwardChampionship(const Season& season);
  // The strength of the car's driver, relative to the player's car.
  float OpponentStrength(const SessionCar& car) const;

  // Statistics.
  void RecordRaceStart();
  void RecordRaceFinish();
  void UpdateTrackStats();
  PlayerTrackStat* FindTrackStat(const char* sceneFile) const;
  PlayerTrackStat* GetOrAddTrackStat(const char* sceneFile);
  void SortTrackStats();

  // Settings.
  void LoadModSettings();
  void UpdateOpponentFilter();
  // The profile's texts and AI settings kept with the career when it is
  // saved, and back (-1 for an AI setting none was kept of).
  void StoreProfileValues(const CareerProfileValues& values);
  CareerProfileValues ProfileValues() const;

  // Seasons.
  Season* CurrentSeason() const;
  std::int32_t GetSeasonStatus() const;
  std::int32_t GetCurrentRace() const;
  std::int32_t GetRaceSession() const;
  std::int32_t GetSeasonRaceCount() const;
  const SeasonRaceInfo* GetSeasonRace(std::int32_t n) const;
  bool PrepareSeasonRace() const;
  void RecordSeasonSessionResult() const;
  // Replaces a running season of the same name; the player drives the owned
  // vehicle with that ID (null, nothing changed, when there is none); the
  // season's "EntryFee" is paid. The new season becomes the current one.
  Season* StartSeason(const char* name, std::int32_t vehicleId);
  bool AbortSeason(const Season* season);
  bool AbortCurrentSeason();
  void AddSeason(std::unique_ptr<Season> season);

  // The career file. A missing file is a new career: Save gives it its
  // starting vehicles first, Load creates it. False when the file could not
  // be written (the old one stays) or read.
  bool Save(const std::string& path);
  bool Load(const std::string& path);
  bool Write(FileStream& stream) const;
  void Read(TextReader& reader);
  // A "[CAREERSEASON]" block, appended when it held a line.
  void ReadSeason(TextReader& reader);
  void GiveStartingVehicles();
  void ReconcileOwnedVehicles();

  // The listed vehicle of a file (full name or file-name part, case
  // ignored), leaving the vehicle list's cursor where it was; null when the
  // vehicle is not installed.
  static VehicleEntry* InstalledVehicle(const char* file);

  PlayerFile& playerFile;

  std::vector<std::unique_ptr<Season>> seasons;
  std::vector<std::unique_ptr<PlayerTrackStat>> trackStats;
  std::vector<std::unique_ptr<OwnedVehicle>> ownedVehicles;
  std::vector<std::unique_ptr<OwnedVehicle>> unavailableVehicles;  // files not installed: kept, never offered
  std::string SinglePlayerVehicle;
  std::string SinglePlayerFilter;
  std::string MultiPlayerFilter;
  float AIRealism = -1.0f;
  std::int32_t SinglePlayerAIStrength = -1;
  std::int32_t MultiPlayerAIStrength = -1;
  std::int32_t accessMode = kAccessUnlocked;
  std::int32_t Experience = 0;
  std::int32_t Money = 0;
  bool moneyChanged = false;
  float lapExpMult = 1.0f, lapMoneyMult = 1.0f;
  float fineExpMult = 1.0f, fineMoneyMult = 1.0f;
  float champExpMult = 1.0f, champMoneyMult = 1.0f;
  MultiplierGroup poleMults{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  MultiplierGroup winMults{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  MultiplierGroup pointsMults{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t CurSeasIndex = 0;
  std::int32_t AbortedSeasons = 0;
  std::int32_t TotalLaps = 0;
  std::int32_t TotalRaces = 0;
  std::int32_t TotalRacesWithAI = 0;
  float TotalPointsScored = 0.0f;
  std::int32_t TotalChampionships = 0;
  std::int32_t TotalWins = 0;
  std::int32_t TotalPoles = 0;
  std::int32_t TotalLapRecords = 0;
  float AvgStartPosition = 0.0f;
  float AvgFinishPosition = 0.0f;
  float AvgRaceDistance = 0.0f;
  float AvgOpponentStrength = 0.0f;

 private:
  // The shared part of the three awards: the player's share of the driving
  // of its own car, 0 when there is nothing to award.
  static double PlayerShare();
  // The price of a level; 0 outside the type's levels.
  static std::int32_t LevelPrice(const UpgradeType& type, std::int32_t level);
  // Whether the record owns level `level` of the type.
  static bool OwnsLevel(const OwnedVehicle& record, const UpgradeType& type, std::int32_t level);
};
