// Every module of the program is one global object, constructed before the
// program entry runs and destroyed after it returns, in the reverse order.
// They are members of one record, so their order is the order below. The
// shell's own objects (Game, OSMan, Config, Trace, the text table) are
// constant-initialised in their libraries and so exist before all of these.
// Modules whose subsystem is not built yet are their service's plain form:
// their steps only trace their entry.
#include "app/game.h"
#include "menus/options.h"
#include "profile/career/career.h"
#include "profile/content/contentloader.h"
#include "profile/playerfile/playerfile.h"
#include "profile/wiring/profilewiring.h"
#include "scene/vidman.h"

namespace {

struct GlobalObjects {
  GlobalObjects() {
    game.modules = GameModules{
        .aiDatabase = &aiDatabase,
        .camMan = &camMan,
        .collisionObjects = &collisionObjects,
        .searchGrid = &searchGrid,
        .replay = &replay,
        .playerFile = &playerFile,
        .dynMan = &dynMan,
        .steward = &steward,
        .pitStops = &pitStops,
        .lapSectors = &lapSectors,
        .vidMan = &vidMan,
        .receivedMessages = &receivedMessages,
        .localEvents = &localEvents,
        .render = &render,
        .specialFX = &specialFX,
        .hwInput = &hwInput,
        .onScreen = &onScreen,
        .options = &options,
        .appUI = &appUI,
        .netComm = &netComm,
        .pluginManager = &pluginManager,
        .gameStats = &gameStats,
        .replayStudio = &replayStudio,
        .sound = &sound,
        .weather = &weather,
        .graphicsDevice = &graphicsDevice,
        .content = &contentLoader,
    };
    WireProfileModules(playerFile, career, contentLoader);
  }
  ~GlobalObjects() { UnwireProfileModules(); }

  // AI database; cameras; collision objects and the search grid.
  AIDatabaseService aiDatabase;
  CamManService camMan;
  CollisionObjectsService collisionObjects;
  SearchGridService searchGrid;
  // Replay manager, player file and its career, dynamics manager.
  ReplayService replay{"Replay"};
  PlayerFile playerFile;
  Career career{playerFile};
  DynManService dynMan{"DynMan"};
  // Race control, the video manager, the two vehicle-message queues.
  StewardService steward{"Steward"};
  VidMan vidMan;
  MessageQueueService receivedMessages;
  MessageQueueService localEvents;
  // Render, special effects, input.
  RenderService render;
  SpecialFXService specialFX{"SpecialFX"};
  HWInputService hwInput{"HWInput"};
  // In-race display, menu module, user-interface application object.
  OnScreenService onScreen{"OnScreen"};
  Options options;
  AppUIService appUI;
  // Network session, plugins, statistics, replay studio.
  NetCommService netComm{"NetComm"};
  PluginManagerService pluginManager;
  GameStatsService gameStats{"GameStats"};
  ReplayStudioService replayStudio{"ReplayStudio"};
  // Sound.
  SoundService sound{"Sound"};
  // Pit stops and lap sectors; weather; the graphics device.
  PitStopsService pitStops;
  LapSectorsService lapSectors;
  WeatherService weather;
  GraphicsDeviceService graphicsDevice;
  // The content loading of the player's mod.
  ContentLoader contentLoader{playerFile};
};

GlobalObjects globalObjects;

}  // namespace
