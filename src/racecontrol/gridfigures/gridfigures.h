#pragma once
// GridFigures: before a start with reconnaissance laps or a grid walk, a
// figure stands beside each car's grid spot holding a sign with the car's
// number and its driver's flag. The set belongs to the Steward; figures
// move only while the camera is near them. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "racecontrol/pitarea/animatedobject.h"

class Slot;

struct GridFigure {
  SceneInstance* sign = nullptr;
  AnimatedObject figure;
  float loopLength = 0.0f;
  float animationTime = 0.0f;
};

class GridFigures {
 public:
  // Figures farther from the camera than this (squared, m²) keep their pose.
  static constexpr float kAnimatedRangeSquared = 1024.0f;

  GridFigures() = default;
  ~GridFigures() { Destroy(); }
  GridFigures(const GridFigures&) = delete;
  GridFigures& operator=(const GridFigures&) = delete;

  // One figure per active car. Without the shared figure archives no figure
  // is built.
  void Build();
  void Destroy();
  // Advances the figures near the camera by the frame time.
  void Animate(float frameTime);
  // The figures that have an instance.
  std::int32_t StandingCount() const;

  std::vector<std::unique_ptr<GridFigure>> figures;

 private:
  void BuildFigure(std::int32_t index, const Slot& car, GridFigure& record);
};

// The sign's texture names: the car number's "<number>.BMP", and the flag of
// a nationality (upper case, at most 31 characters, ".BMP" added to one
// shorter than 27). None when the outside text makes no plain file name.
std::optional<std::string> NumberTexture(const std::string& carNumber);
std::optional<std::string> FlagTexture(const char* nationality);

// Puts the car's number and its driver's flag on the sign just made for
// figure `index`; its two materials are then named after the sign ("WCNUMBER_03",
// "WCFLAG_03"), so that the next sign loads materials of its own.
void DressGridSign(std::int32_t index, const std::string& carNumber, const char* nationality);
