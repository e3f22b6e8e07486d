#pragma once
// SceneCareerLinks: the career's links as the video side answers them: the
// scene file the video manager loaded. The lap leads, performance ratings
// and driving amounts keep their plain answers until race control and the
// vehicles answer them.
#include <string>

#include "profile/career/careerlinks.h"

class VidMan;

class SceneCareerLinks : public CareerLinks {
 public:
  explicit SceneCareerLinks(const VidMan& vidMan) : vidMan_(vidMan) {}

  std::string LoadedSceneFile() override;

 private:
  const VidMan& vidMan_;
};
