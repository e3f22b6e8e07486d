#pragma once
// StewardLight: one light of the track that race control switches (the start
// light, a pit-lane light, a caution light). Its look is an instance whose
// texture animation holds a frame for each state, plus, if present, a glow.
//
// It keeps two states: the one last reported in the lights message (sent)
// and the one its instances show (shown); they differ while a replay is
// watched or played back. A light without instances still changes state and
// still reports it.
#include <cstdint>

#include "app/services/scene.h"

class Steward;

class StewardLight {
 public:
  explicit StewardLight(Steward& owner) : owner_(owner) {}

  // Finds both instances in the track scene and shows frame 0 on them; both
  // states become 0. A missing instance is traced. True when the light
  // instance was found.
  bool Attach(const char* lightName, const char* glowName);
  // Reports a changed state in the lights message (unless a replay plays
  // back), then shows it (unless a replay is being watched).
  void SetState(std::int32_t state);
  // Shows the state last reported (the live one) again.
  void ShowLive();

  std::int32_t sentState = 0;
  std::int32_t shownState = 0;
  SceneInstance* light = nullptr;
  SceneInstance* glow = nullptr;

 private:
  void Show(SceneInstance* instance, std::int32_t state);

  Steward& owner_;
};
