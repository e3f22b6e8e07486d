#pragma once
// PlayerTrackStat: the player's lap records on one track, one ClassRecord
// per vehicle class ("*" for all classes).
#include <cstdint>
#include <string>
#include <vector>

class Career;
class FileStream;
class TextReader;

// The "TrackName" of the season race of that key (at most 127 characters):
// the track that several races may share; "" when there is none.
std::string SeasonRaceTrackName(const char* raceKey);

struct ClassRecord {
  std::string vehicleClass;  // "*" = every class
  std::int32_t laps = 0;
  float bestLap = -1.0f;  // seconds; <= 0: none
  float bestQualifyingLap = -1.0f;
  float bestRaceLap = -1.0f;
};

class PlayerTrackStat {
 public:
  static constexpr std::size_t kMaxClass = 63;

  // How a block read ended.
  enum class ReadEnd { kBlockEnd, kNextTrackStat };

  // The record of that class (case ignored), added with no laps and no times
  // when missing.
  ClassRecord& GetOrAddClassRecord(const std::string& vehicleClass);

  // The block after its "[PLAYERTRACKSTAT]" line, up to an empty line, the
  // end of the file or the next "[PLAYERTRACKSTAT]" line (kNextTrackStat). A
  // "[CAREERSEASON]" block met on the way is the career's (Career::ReadSeason).
  ReadEnd Read(TextReader& reader, Career& career);
  // The block, without an empty line after it.
  bool Write(FileStream& stream) const;

  std::string TrackName;  // the scene's key among the season races
  std::string TrackFile;  // scene file path without extension
  std::vector<ClassRecord> classRecords;
};
