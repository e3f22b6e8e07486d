#pragma once
// What a scene needs registered while it loads outside the game: the
// profile's items (scene file, detail levels), the input, sound, network and
// options links it asks on the way, the video manager that owns the scene,
// and the scene engine serving it. A fixture holds one for a test's length.
#include "app/services/input.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "standinmodules.h"

struct SceneLoadLinks {
  PlayerFileItems items;
  HWInputService input;
  CountingSound sound;
  StatefulNetComm netComm;
  OptionsService options;
  VidMan vidMan;
  SceneEngine engine{vidMan};

 private:
  LinkRegistration<PlayerFileItems> itemsLink_{items};
  LinkRegistration<HWInputService> inputLink_{input};
  LinkRegistration<SoundService> soundLink_{sound};
  LinkRegistration<NetCommService> netLink_{netComm};
  LinkRegistration<OptionsService> optionsLink_{options};
  LinkRegistration<SceneEngineService> engineLink_{engine};
};
