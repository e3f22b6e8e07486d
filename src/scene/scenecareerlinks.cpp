#include "scene/scenecareerlinks.h"

#include "scene/vidman.h"

std::string SceneCareerLinks::LoadedSceneFile() { return vidMan_.LoadedSceneFile(); }
