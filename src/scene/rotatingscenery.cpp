/*
 * Finds scenery whose name asks for rotation and turns it frame by frame. FindRotatingScenery
 * parses the settings out of each name and gives every entry a running timer of its own;
 * TurnRotatingScenery then asks RotationStep for the frame's angle and restarts the timer at the
 * end of a cycle. Entries hold plain pointers to instances, so the list must be cleared before the
 * scene goes.
 */
#include "scene/rotatingscenery.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "foundation/base/trace.h"

namespace {

// Two pi over 60: one revolution per minute is about 0.1047 radians per second.
constexpr double kRpmToRadiansPerSecond = 0.10471975511965977;
// The engine's single-precision degrees-to-radians factor, widened.
constexpr double kDegreesToRadians = static_cast<double>(0.01745433f);

struct AxisName {
  const char* code;
  std::int32_t axis;
};
constexpr AxisName kAxes[] = {{"ROTATEX", 0}, {"ROTATEY", 1}, {"ROTATEZ", 2}};

// The numbers after the first '_' of text, split at '_', 'P' and 'D'.
std::vector<std::string> ParameterTokens(const char* text) {
  std::vector<std::string> tokens;
  const char* underscore = std::strchr(text, '_');
  if (underscore == nullptr) return tokens;
  std::string current;
  for (const char* c = underscore + 1; *c != '\0'; ++c) {
    if (*c == '_' || *c == 'P' || *c == 'D') {
      tokens.push_back(current);
      current.clear();
    } else {
      current += *c;
    }
  }
  // The last piece is kept even when empty: "_10P90D5" gives 10, 90 and 5, but "_10_" gives "10"
  // and an empty token, which ReadNumber refuses.
  tokens.push_back(current);
  return tokens;
}

bool ReadNumber(const std::string& token, double& value) {
  if (token.empty()) return false;
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  // A leading number is enough, so "12abc" reads as 12; infinities and NaN are refused.
  return end != token.c_str() && std::isfinite(value);
}

bool IsRotating(const Instance& instance) {
  return (instance.flags & Instance::kMoveable) != 0 && std::strstr(instance.name, "ROTATE") != nullptr;
}

}  // namespace

RotatingInstance ParseRotatingName(const char* name) {
  RotatingInstance entry;
  std::size_t skip = 6;
  for (const AxisName& axis : kAxes) {
    if (std::strstr(name, axis.code) != nullptr) {
      entry.axis = axis.axis;
      skip = 7;
      break;
    }
  }
  const char* parameters = std::strlen(name) > skip ? name + skip : "";
  const std::vector<std::string> tokens = ParameterTokens(parameters);
  // Bad numbers keep the default turning about the named axis.
  RotatingInstance defaults;
  defaults.axis = entry.axis;
  double values[3] = {};
  // Tokens past the third are ignored.
  for (std::size_t n = 0; n < tokens.size() && n < 3; ++n) {
    if (!ReadNumber(tokens[n], values[n])) {
      TRACE(1, "Rotating instance %s: \"%s\" is no number; it turns at the default speed", name, tokens[n].c_str());
      return defaults;
    }
  }
  if (!tokens.empty()) {
    // The run time below is divided by the speed, so 0 cannot be let through.
    if (values[0] == 0.0) {
      TRACE(1, "Rotating instance %s has speed 0; it turns at the default speed", name);
      return defaults;
    }
    entry.speed = static_cast<float>(values[0] * kRpmToRadiansPerSecond);
  }
  // A run's time is its angle over the speed, whichever way it turns.
  if (tokens.size() > 1) entry.runTime = static_cast<float>(values[1] * kDegreesToRadians / std::fabs(entry.speed));
  if (tokens.size() > 2) entry.pauseTime = static_cast<float>(values[2]);
  return entry;
}

std::vector<RotatingInstance> FindRotatingScenery(const Scene& scene) {
  std::vector<RotatingInstance> entries;
  for (const auto* list : {&scene.moveableInstances, &scene.staticInstances}) {
    for (Instance* instance : *list) {
      if (!IsRotating(*instance)) continue;
      RotatingInstance entry = ParseRotatingName(instance->name);
      entry.instance = instance;
      entry.timer = CreateEngineTimer(1);
      entry.timer->Start(true);
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

float RotationStep(const RotatingInstance& entry, double elapsed, double frameStep, bool& restart) {
  // With a run of 1.5 and a pause of 5 seconds, the entry turns at 1 second, rests at 3 and
  // restarts from 6.5.
  restart = elapsed >= static_cast<double>(entry.runTime) + static_cast<double>(entry.pauseTime);
  // The frame's step counts here, not the elapsed time, because the angle is added to the pose
  // already reached.
  if (elapsed < static_cast<double>(entry.runTime)) return static_cast<float>(entry.speed * frameStep);
  return 0.0f;
}

void TurnRotatingScenery(std::vector<RotatingInstance>& entries, double frameStep) {
  for (RotatingInstance& entry : entries) {
    bool restart = false;
    const float angle = RotationStep(entry, entry.timer->Elapsed(), frameStep, restart);
    if (angle != 0.0f) {
      const float turn[3] = {entry.axis == 0 ? angle : 0.0f, entry.axis == 1 ? angle : 0.0f,
                             entry.axis == 2 ? angle : 0.0f};
      RotateInstance(*entry.instance, turn[0], turn[1], turn[2]);
    }
    if (restart) entry.timer->Restart();
  }
}
