#pragma once
// The video manager: owns the game window (and, once the scene engine exists,
// the device, the frame time and the presentation).
#include "app/services/scene.h"

class VidMan final : public VidManService {
 public:
  VidMan() : VidManService("VidMan") {}

  // Creates the game window; 1 when it cannot be created.
  int Enter() override;
  // Closes the window.
  void Exit() override;

  static constexpr int kDefaultWidth = 1024;
  static constexpr int kDefaultHeight = 768;
};
