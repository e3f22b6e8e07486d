#pragma once
// Season: a single-player championship. It owns the grid (the player plus at
// most 103 AI drivers), steps through the race weekends listed in the mod's
// "SceneOrder" and each weekend's sessions, keeps results and points, and
// holds championship settings that take the place of the player file's
// "CHAMP " values for as long as the season runs.
//
// RaceSession numbers: practice 1..4, qualifying 5..8, warm-up 9, races
// 10..13. NextSession advances; RaceOver guards against scoring the same
// session twice. Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "profile/playerfile/playerfileitems.h"
#include "profile/career/seasondriver.h"
#include "profile/content/seasonraceinfo.h"

class Career;
class DataNode;
class FileStream;
class TextReader;

// How many weekends the season has: the child count of the nearest
// "SceneOrder" node, looked for in the current season race, then the
// season, then the whole data tree; 0 if none exists.
std::int32_t SeasonRaceCount();

// The global data tree's first "Season" entry whose value is the name (case
// ignored); null when none is.
DataNode* FindSeasonEntry(const char* name);

class Season {
 public:
  static constexpr std::int32_t kOpponentCount = 103;
  static constexpr std::int32_t kPlayer = 103;
  // SeasonStatus values.
  static constexpr std::int32_t kNotStarted = 0;
  static constexpr std::int32_t kRunning = 2;
  static constexpr std::int32_t kFinished = 3;

  // A new season of the career: status 0, no weekend, practice 1, every
  // participant reset, and the championship settings of a new season.
  explicit Season(Career& career);
  Season(const Season&) = delete;
  Season& operator=(const Season&) = delete;

  // Starts the season: its name, the player's owned vehicle and its file,
  // the player (named after the profile) and the opponents the generator
  // chooses for the "CHAMP " count of "Opponents".
  void Init(const char* name, std::int32_t vehicleId, const char* vehicleFile);
  // Weekend n's description (its race becomes the scene list's current one);
  // a missing race falls back to the first existing one. Null when the season
  // has no existing race.
  const SeasonRaceInfo* GetRaceInfo(std::int32_t n);
  // Gets the mod and this weekend's track loaded and seats each driver of
  // the field in a vehicle slot.
  void PrepareRace();
  void NextSession();
  void RecordSessionResult();
  void EndRaceWeekend();

  // Opponents 0..102 whose Active is set.
  std::int32_t CountOpponents() const;
  // Opponent n (valid range 0..102); null outside it.
  SeasonDriver* GetOpponent(std::int32_t n);
  SeasonDriver& Player() { return participants[kPlayer]; }
  const SeasonDriver& Player() const { return participants[kPlayer]; }
  // The points of the player and the counted opponents whose team contains
  // the text (case ignored); 0 for null.
  float TeamPoints(const char* team) const;
  // Championship rank of the team: one more than the count of teams ahead on
  // points. -1 for a null name.
  std::int32_t TeamPosition(const char* team) const;

  // The championship settings in the order of the player file's mode
  // copies (ModeValues), and back.
  ModeValues GetChampValues() const;
  void SetChampValues(const ModeValues& values);

  // The block after its "[CAREERSEASON]" line, up to an empty line; the
  // number of lines read. An opponent block numbered outside 0..102 is read
  // and dropped.
  std::int32_t Read(TextReader& reader);
  // The "[CAREERSEASON]" block with its participants and its empty line.
  bool Write(FileStream& stream) const;

  std::string Name;
  std::array<SeasonDriver, 104> participants;  // opponents 0..102, the player 103
  std::int32_t PlayerVehicleID = -1;
  SeasonRaceInfo raceInfo;
  std::int32_t SeasonStatus = kNotStarted;
  std::int32_t CurrentRace = -1;
  std::int32_t RaceSession = 1;
  bool RaceOver = false;

  // Championship settings.
  std::int32_t MECHFAIL_rate = 0;
  std::int32_t RACECOND_num_qual_sessions = 0;
  std::int32_t RACECOND_num_race_sessions = 0;
  std::int32_t RACECOND_reconnaissance = 0;
  std::int32_t RACECOND_walkthrough = 0;
  std::int32_t RACECOND_formation = 0;
  float RACECOND_unsportsmanlike = 0.0f;
  bool RACECOND_safetycarcollision = false;
  float RACECOND_safetycar_thresh = 0.0f;
  std::int32_t RACECOND_flag_rules = 0;
  std::int32_t RACECOND_blue_flags = 0;
  std::int32_t RACECOND_weather = 0;
  bool RACECOND_timescaled_weather = false;
  std::int32_t RACECOND_race_starting_time = 0;
  std::int32_t RACECOND_race_timescale = 1;
  std::int32_t RACECOND_private_qual = 0;
  std::int32_t RACECOND_parc_ferme = 0;
  std::int32_t GAMEOPT_ai_driverstrength = 0;
  std::int32_t GAMEOPT_free_settings = 0;
  std::int32_t GAMEOPT_damagemultiplier = 0;
  std::int32_t GAMEOPT_race_finish_criteria = 0;
  std::int32_t GAMEOPT_race_laps = 0;
  std::int32_t GAMEOPT_race_time = 0;
  float GAMEOPT_race_length = 0.0f;
  std::int32_t GAMEOPT_opponents = 0;
  std::int32_t GAMEOPT_fuel_mult = 0;
  std::int32_t GAMEOPT_tire_mult = 0;
  std::int32_t GAMEOPT_speed_comp = 0;
  std::int32_t GAMEOPT_crash_recovery = 0;

 private:
  Career& career_;
};
