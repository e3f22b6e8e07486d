#pragma once
// SceneCareerLinks: the career's links as the video side answers them: the
// scene file the video manager loaded, and how long the player's and the
// computer's hands drove a car (its slot's counts). The lap leads and
// performance ratings keep their plain answers until race control answers
// them.
#include <string>

#include "profile/career/careerlinks.h"

class VidMan;

class SceneCareerLinks : public CareerLinks {
 public:
  explicit SceneCareerLinks(const VidMan& vidMan) : vidMan_(vidMan) {}

  std::string LoadedSceneFile() override;
  void DrivingAmounts(const SessionCar& car, float& player, float& computer) override;

 private:
  const VidMan& vidMan_;
};
