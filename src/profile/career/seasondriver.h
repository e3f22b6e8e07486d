#pragma once
// SeasonDriver: one participant of a career season (an opponent or the
// player): names, results of each race weekend, points and grid positions.
#include <array>
#include <cstdint>
#include <string>

class FileStream;
class TextReader;
class UpgradeSelection;

class SeasonDriver {
 public:
  static constexpr std::int32_t kMaxWeekends = 48;
  static constexpr std::size_t kMaxName = 31;
  static constexpr std::size_t kMaxTeam = 31;

  SeasonDriver() { Reset(); }

  // Clears the results, points, poles and grid and control state (all
  // results -1); keeps the three texts and OriginalGridPosition.
  void Reset();
  // The team of the vehicle (at most maxLength characters); "" when the
  // vehicle is not installed.
  std::string GetTeam(std::size_t maxLength = kMaxTeam) const;
  // Takes the result of the finished session (the game's session type) from
  // the participant's slot, number OriginalGridPosition: qualifying sets the
  // grid, a pole and the pole points; a race stores place and points of the
  // weekend (0..kMaxWeekends-1; nothing is stored beyond) and returns to the
  // original grid position. Nothing when the slot is not in the session.
  void RecordResult(std::int32_t weekend);
  // Only for an active participant: its vehicle, name, place and control
  // kind go into its slot (OriginalGridPosition), with the upgrades when
  // given.
  void ApplyToSlot(const UpgradeSelection* upgrades) const;

  // The block after its header line, up to an empty line; the number of
  // lines read.
  std::int32_t Read(TextReader& reader);
  // The header line, the block and its empty line; true when all was written.
  bool Write(FileStream& stream, const char* header) const;

  std::string Name;
  std::string VehFile;
  std::string RCDFile;
  std::array<std::int32_t, kMaxWeekends> FinishPosition{};
  std::array<float, kMaxWeekends> FinishPoints{};
  float SeasonPoints = 0.0f;
  std::int32_t PointsPosition = 0;
  std::int32_t PolesTaken = 0;
  std::int32_t OriginalGridPosition = 0;
  std::int32_t CurrentGridPosition = 0;
  std::int32_t ControlType = -1;  // 0 player, 1 AI, -1 none
  bool Active = false;
};
