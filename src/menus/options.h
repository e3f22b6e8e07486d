#pragma once
// The menu module. Until the menu pages exist, its answers come from the
// front-end script; a quick race it starts is followed to its end.
#include "app/services/menus.h"
#include "menus/frontendscript.h"
#include "menus/racewatch.h"

class Options final : public OptionsService {
 public:
  Options() : OptionsService("Options") {}

  int Setup() override;
  int Update() override;
  int ExitStatus() const override;

 private:
  FrontEndScript script_;
  RaceWatch raceWatch_;
  int setUpFailures_ = 0;
};
