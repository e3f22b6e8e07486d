#pragma once
// The modules of the higher subsystems as the life cycle and the shell reach
// them. The program fills this record with its global module objects before
// the program entry runs; every pointer is set from then on. The services
// below the first group start as their plain forms, so that a program (or a
// test) that registers only the first group still runs.
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/content.h"
#include "app/services/graphics.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "app/services/vehicles.h"
#include "app/services/world.h"

// The plain forms of the services that GameModules starts with.
inline constinit ContentLoadingService plainContentLoading;
inline constinit TireManagerService plainTireManager;
inline constinit DialogPhrasesService plainDialogPhrases;
inline constinit SceneEngineService plainSceneEngine;

struct GameModules {
  AIDatabaseService* aiDatabase = nullptr;
  CamManService* camMan = nullptr;
  CollisionObjectsService* collisionObjects = nullptr;
  SearchGridService* searchGrid = nullptr;
  ReplayService* replay = nullptr;
  PlayerFileService* playerFile = nullptr;
  DynManService* dynMan = nullptr;
  StewardService* steward = nullptr;
  PitStopsService* pitStops = nullptr;
  LapSectorsService* lapSectors = nullptr;
  VidManService* vidMan = nullptr;
  MessageQueueService* receivedMessages = nullptr;
  MessageQueueService* localEvents = nullptr;
  RenderService* render = nullptr;
  SpecialFXService* specialFX = nullptr;
  HWInputService* hwInput = nullptr;
  OnScreenService* onScreen = nullptr;
  OptionsService* options = nullptr;
  AppUIService* appUI = nullptr;
  NetCommService* netComm = nullptr;
  PluginManagerService* pluginManager = nullptr;
  GameStatsService* gameStats = nullptr;
  ReplayStudioService* replayStudio = nullptr;
  SoundService* sound = nullptr;
  WeatherService* weather = nullptr;
  GraphicsDeviceService* graphicsDevice = nullptr;

  ContentLoadingService* content = &plainContentLoading;
  TireManagerService* tireManager = &plainTireManager;
  DialogPhrasesService* dialogPhrases = &plainDialogPhrases;
  SceneEngineService* sceneEngine = &plainSceneEngine;
};
