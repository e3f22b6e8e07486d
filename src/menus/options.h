#pragma once
// The menu module. Until the menu pages exist, its answers come from the
// front-end script.
#include "app/services/menus.h"
#include "menus/frontendscript.h"

class Options final : public OptionsService {
 public:
  Options() : OptionsService("Options") {}

  int Setup() override;
  int Update() override;

 private:
  FrontEndScript script_;
};
