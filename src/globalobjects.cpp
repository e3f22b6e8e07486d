// The composition root. All modules live here as globals: built before the
// program entry starts, torn down in reverse once it returns. Keeping them
// as members of a single record pins that order to the order written below.
// The shell's own objects (Game, OSMan, Config, Trace, the text
// table) are constant-initialised in their libraries and so exist before all
// of these. Modules whose subsystem is not built yet are their service's
// plain form: their steps only trace their entry.
#include "ai/aidatabase.h"
#include "ai/aipathview.h"
#include "ai/aitrackband.h"
#include "ai/aitrackpath.h"
#include "ai/chat/dialogphrases.h"
#include "ai/chat/slotchatreplies.h"
#include "ai/aiterrainview.h"
#include "ai/heighttreeaiground.h"
#include "ai/driver/aidriverfactory.h"
#include "ai/driver/safetycaraidriver.h"
#include "ai/driver/sessiondriverfield.h"
#include "ai/sessionaiworld.h"
#include "ai/strategy/pitlanefield.h"
#include "ai/strategy/trackfuellinks.h"
#include "app/carstateworld.h"
#include "app/services/ai.h"
#include "app/services/audio.h"
#include "racecommentarylinks.h"
#include "racesoundlinks.h"
#include "audio/module/sound.h"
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
#include "camera/camman.h"
#include "camera/replay/replay.h"
#include "app/services/vehicles.h"
#include "app/services/world.h"
#include "engine/sceneenginehooks.h"
#include "foundation/base/link.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "gfxdevice/vornopengl.h"
#include "input/hwinput.h"
#include "input/hwinputplayerlinks.h"
#include "input/hwinputvehiclelink.h"
#include "profile/playerfile/controllerfile.h"
#include "menus/chatline.h"
#include "menus/options.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/netcommtransfer.h"
#include "net/session/netcomm.h"
#include "net/session/netcontentservices.h"
#include "net/session/netmessagesource.h"
#include "net/session/netplayerfilelinks.h"
#include "net/session/netvehiclenet.h"
#include "menus/scriptedinput.h"
#include "profile/career/career.h"
#include "profile/career/careerlinks.h"
#include "profile/content/contentloader.h"
#include "profile/content/contentservices.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "racecontrol/conduct/stewardconductsession.h"
#include "racecontrol/grid/gridspots.h"
#include "racecontrol/lineorder/lineorderreceipts.h"
#include "racecontrol/lineorder/stewardlinesession.h"
#include "racecontrol/pitstops/pitstops.h"
#include "racecontrol/receipt/hostnoticereceipts.h"
#include "racecontrol/pluginfeed/pluginstandings.h"
#include "plugins/pluginmanager.h"
#include "racecontrol/grid/pitboxes.h"
#include "racecontrol/grid/pitgroups.h"
#include "racecontrol/pitstops/pitstopreceipts.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/receipt/racecontrolreceipts.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/scoring/racecontrolplayerfilelinks.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/standings/standingsreceipts.h"
#include "racecontrol/session/racesessionslots.h"
#include "racecontrol/session/stewardrulessession.h"
#include "racecontrol/session/stewardsafetycar.h"
#include "racecontrol/session/stewardgaragesession.h"
#include "racecontrol/session/stewardweathersession.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/carrulesreceipts.h"
#include "racecontrol/timing/stewardrulesservices.h"
#include "scene/devicepresentstatus.h"
#include "scene/render.h"
#include "scene/scenecareerlinks.h"
#include "scene/sceneengine.h"
#include "scene/trackweatherscene.h"
#include "scene/vidman.h"
#include "scene/videosound.h"
#include "vehicle/car/carparts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/dynamics/dynmaneffectscars.h"
#include "vehicle/dynamics/slotsession.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/lineorder/lineorderreceipt.h"
#include "vehicle/links/playerprofilelink.h"
#include "vehicle/links/terrainsurface.h"
#include "vehicle/links/worldweather.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/playercar/playercarfeedback.h"
#include "vehicle/receipts/careventreceipts.h"
#include "vehicle/slots/slotcarstateworld.h"
#include "vehiclegfx/carpresentation.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/safetycar/safetycarlinesession.h"
#include "vehicle/triggers/tracktriggers.h"
#include "vehicle/tyres/tiremanager.h"
#include "world/collisionmesh/trackcollisionmesh.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/receivedmessages.h"
#include "world/heightcache/heighttreeground.h"
#include "world/heightcache/scenegroundsource.h"
#include "world/heightcache/terrainhatmaterials.h"
#include "world/heightcache/trackgroundsource.h"
#include "world/heighttree/heighttree.h"
#include "world/objects/collisionobjectreceipts.h"
#include "world/objects/collisionobjects.h"
#include "world/searchgrid.h"
#include "world/terrain/trackeffects.h"
#include "world/weather/weather.h"
#include "world/weather/weatherreceipts.h"

namespace {

// The vehicle entries read their upgrade files through the upgrades' reader.
struct UpgradeReaderRegistration {
  UpgradeReaderRegistration() { UpgradeList::SetReader(&ReadUpgradeFile); }
  ~UpgradeReaderRegistration() { UpgradeList::SetReader(nullptr); }
  UpgradeReaderRegistration(const UpgradeReaderRegistration&) = delete;
  UpgradeReaderRegistration& operator=(const UpgradeReaderRegistration&) = delete;
};

struct GlobalObjects {
  UpgradeReaderRegistration upgradeReader;
  // Race control's rules records are made with the vehicle slots, so their
  // maker is registered before the dynamics manager builds them (and goes
  // after the slots have gone).
  VehicleRulesFactory rulesFactory;
  LinkRegistration<SlotRulesFactory> rulesFactoryLink{rulesFactory};
  // The pit records are made with the slots too; they read the Steward,
  // which is built further down and outlives them.
  PitStopStateFactory pitRecords{steward};
  LinkRegistration<SlotPitFactory> pitRecordsLink{pitRecords};
  // AI database; cameras; collision objects and the search grid.
  AIDatabase aiDatabase;
  // Loose trackside objects find their ground band along the AI path.
  AITrackBand aiTrackBand{aiDatabase};
  // The computer drivers are made with the vehicle slots too, and share the
  // field this maker holds until the slots have gone.
  AIDriverFactory aiDrivers{aiDatabase};
  LinkRegistration<SlotDriverFactory> driverFactoryLink{aiDrivers};
  // The drivers' phrase table and their answers to the player's chat.
  DialogPhrases dialogPhrases;
  LinkRegistration<DialogPhrasesService> dialogPhrasesLink{dialogPhrases};
  SlotChatReplies chatReplies;
  LinkRegistration<AIChatService> chatRepliesLink{chatReplies};
  CamMan camMan;
  SearchGrid searchGrid;
  CollisionObjects collisionObjects;
  // Replay manager, player file and its career, dynamics manager.
  Replay replay;
  PlayerFile playerFile;
  Career career{playerFile};
  DynMan dynMan;
  // Race control, the video manager, the two vehicle-message queues and the
  // dispatcher they drain into.
  Steward steward;
  VidMan vidMan;
  MessageDispatcher messageDispatcher;
  ReceivedMessages receivedMessages{messageDispatcher};
  EventBuffer localEvents;
  LocalEventsFeed localEventsFeed{localEvents, messageDispatcher};
  RaceControlReceipts raceControlReceipts{steward, rulesFactory, messageDispatcher};
  StandingsReceipts standingsReceipts{steward, messageDispatcher};
  StewardRulesSession stewardRules{steward};
  StewardRulesServices rulesServices{steward, career};
  StewardConductSession conductSession{steward};
  CarRulesReceipts carRulesReceipts{rulesFactory, messageDispatcher};
  PitStopReceipts pitStopReceipts{pitRecords, messageDispatcher};
  // The host's receiver of a client's notice that its car left the lines.
  LineOrderReceipt lineOrderReceipt{steward.lineOrder, dynMan, messageDispatcher};
  // The lines, a car joining or going to the back, and lap corrections.
  LineOrderReceipts lineOrderReceipts{steward, dynMan, messageDispatcher};
  // The cars' own records (states, effects, contacts) and the host's
  // notices about them.
  CarEventReceipts carEventReceipts{dynMan, messageDispatcher};
  HostNoticeReceipts hostNoticeReceipts{rulesFactory, dynMan, messageDispatcher};
  // The track's pit groups and boxes, and the cars' spots.
  PitGroups pitGroups;
  PitBoxes pitBoxes;
  GridSpots gridSpots{steward, pitGroups, pitBoxes};
  PluginStandings pluginStandings{steward, rulesFactory};
  // Render, special effects, input.
  Render render{vidMan};
  SpecialFX specialFX;
  HWInput hwInput;
  // In-race display, menu module, user-interface application object.
  OnScreenService onScreen;
  Options options;
  AppUIService appUI;
  // Network session, plugins, statistics, replay studio.
  NetComm netComm;
  PluginManager pluginManager;
  GameStatsService gameStats;
  ReplayStudioService replayStudio;
  // Sound.
  Sound sound;
  // The tyre brands of the vehicles folder.
  TireManager tireManager;
  // Pit stops and lap sectors; weather; the graphics device.
  PitStops pitStops;
  LapSectors lapSectors{steward.segmentEnds};
  // The cars' touches of the track's timing and pit-lane lines.
  TrackTriggers trackTriggers;
  Weather weather;
  WeatherReceipts weatherReceipts{weather, messageDispatcher};
  // What the sound module hears of the race.
  RaceSoundLinks raceSoundLinks{weather, steward, dynMan};
  // What the spotter sees of the cars.
  RaceSpotter raceSpotter{steward, dynMan};
  CollisionObjectReceipts collisionObjectReceipts{collisionObjects, messageDispatcher};
  DevicePresentStatus graphicsDevice;
  // The content loading of the player's mod, with the career's per-mod choices.
  ContentLoader contentLoader{playerFile, &career};

  // The Steward registers the cars' trigger callbacks, and keeps the pit
  // boxes over the session.
  GlobalObjects() {
    steward.timingTrigger = {&OnTimingTrigger, &trackTriggers};
    steward.pitStopTrigger = {&OnPitStopTrigger, &trackTriggers};
    steward.pitGroups = &pitGroups;
    steward.pitBoxes = &pitBoxes;
    steward.lapSectors = &lapSectors;
    // The front-end script's "inputs" lines drive the player's car while
    // it holds any; the input module's samples otherwise.
    vehicleInput.keyframes = [this](double endTime, PlayerInputs& out) { return scriptedInput.InputsAt(endTime, out); };
    vehicleInput.fired = [this](const char* control) { return scriptedInput.ControlFired(control); };
    // The physics asks for its inputs that much later than its step times.
    hwInput.inputLag = [this] { return dynMan.smoothedLatency; };
    // A car part that comes off takes its instance from the car's graphics.
    collisionObjects.partInstances = [this](std::int32_t kind, std::int32_t slot, std::int32_t index) {
      return carPresentation.PartInstance(kind, slot, index);
    };
  }

  // What the lower subsystems ask of the modules above them.
  NetPlayerFileLinks playerFileLinks{career, steward, &dynMan, netComm};
  // The player file's controller file and controller name, the input module's.
  HWInputPlayerLinks playerInputLinks{hwInput};
  NetContentServices contentServices{career, netComm};
  SceneCareerLinks careerLinks{vidMan};
  // The scene engine's materials; the null graphics device of the engine start-up.
  SceneEngine sceneEngine{vidMan};
  // What the weather changes in the track scene.
  TrackWeatherScene trackWeatherScene{vidMan};
  SceneEngineHooks sceneEngineHooks;
  VideoSound videoSound;
  NullDeviceMaker nullDeviceMaker;
  OpenGLDeviceMaker openGLDeviceMaker;
  // The vehicle slots as the session code reaches them; the vehicles' link
  // into the player file and its career.
  RaceSessionSlots slotSession{dynMan, steward};
  PlayerProfileLink vehicleProfile{playerFile, career, dynMan};
  CarPresentation carPresentation{vidMan};
  // The AI path as the car-state code reads it.
  AIPathView aiPathView{aiDatabase};
  AITrackPath aiTrackPath{aiDatabase};
  AITerrainView aiTerrainView{aiDatabase};
  // What the AI database asks of the Steward, the slots and their drivers.
  SessionAIWorld aiWorld{steward, dynMan, weather, aiDrivers.field};
  // The session values the computer drivers share, from the Steward.
  SessionDriverField aiSession{steward};
  // The terrain height tree with its ground and materials, as the terrain
  // and the car-state interpolation see it.
  HeightTree heightTree;
  SpecialFXHatMaterials hatMaterials;
  SceneGroundSource hatGroundSource{TrackGroundSource};
  TrackCollisionMesh trackCollisionMesh;
  HeightTreeGround terrainGround{heightTree, &trackCollisionMesh};
  // The car-state interpolation's world: the tree's terrain and the slots.
  SlotCarStateWorld carStateWorld{heightTree, dynMan};
  // The ground under the AI lines, from the same tree.
  HeightTreeAIGround aiGround{heightTree};
  // The surface both car models read from a ground polygon's material; the
  // full physics of the player's car.
  TerrainSurface vehicleSurface;
  // The weather as the cars and the weather's own questions to the steward see it.
  WorldWeather vehicleWeather{weather};
  StewardWeatherSession weatherSession{steward};
  StewardGarageSession garageSession{steward};
  HDVehicle hdVehicle;
  // What the force feedback reads of the player's car.
  PlayerCarReadings playerCarReadings{hdVehicle};
  // The cars' parts: the player's car on its full physics.
  CarParts carParts{hdVehicle};
  // The player's controls from the front-end script's "inputs" lines, and
  // the vehicles' link into the input module.
  ScriptedInput scriptedInput;
  HWInputVehicleLink vehicleInput{hwInput};
  // The safety car's run, with its driver and the Steward's caution.
  SafetyCarControl safetyCarControl;
  SafetyCarAIDriver safetyCarDriver{aiDrivers.field};
  StewardSafetyCar stewardSafetyCar{steward};
  // What the line order asks about the safety car and race control.
  StewardLineSession stewardLineSession{steward};

  // Every link, registered once, after all of the above exist; they are
  // unregistered (in the reverse order) before anything above goes. An
  // interface not listed answers with its plain form. A new module adds its
  // line here, and only here.
  LinkRegistration<AIDatabaseService> aiDatabaseLink{aiDatabase};
  // The menus judge a race's expected length by the AI path itself.
  LinkRegistration<AIDatabase> aiDatabaseSelfLink{aiDatabase};
  LinkRegistration<VehicleAI> vehicleAILink{aiDrivers};
  LinkRegistration<DriverSession> driverSessionLink{aiSession};
  LinkRegistration<CamManService> camManLink{camMan};
  // The effects and the collision objects ask the cameras themselves.
  LinkRegistration<EffectsCamera> effectsCameraLink{camMan};
  LinkRegistration<ObjectsRaceView> objectsRaceViewLink{camMan};
  LinkRegistration<CollisionObjectsService> collisionObjectsLink{collisionObjects};
  LinkRegistration<CollisionObjects> collisionObjectsWorldLink{collisionObjects};
  LinkRegistration<LooseTrackBand> looseTrackBandLink{aiTrackBand};
  LinkRegistration<SearchGridService> searchGridLink{searchGrid};
  LinkRegistration<SearchGrid> searchGridWorldLink{searchGrid};
  LinkRegistration<ReplayService> replayLink{replay};
  LinkRegistration<PlayerFileService> playerFileLink{playerFile};
  // The menus set a session up in the player file itself.
  LinkRegistration<PlayerFile> playerFileSelfLink{playerFile};
  LinkRegistration<DynManService> dynManLink{dynMan};
  LinkRegistration<DynMan> dynManSelfLink{dynMan};
  DynManEffectsCars effectsCars{dynMan};
  LinkRegistration<EffectsCars> effectsCarsLink{effectsCars};
  LinkRegistration<StewardService> stewardLink{steward};
  // The menus follow a race's end through race control itself.
  LinkRegistration<Steward> stewardSelfLink{steward};
  LinkRegistration<RulesSession> rulesSessionLink{stewardRules};
  LinkRegistration<RulesServices> rulesServicesLink{rulesServices};
  LinkRegistration<ConductSession> conductSessionLink{conductSession};
  LinkRegistration<VehicleRaceControl> vehicleRaceControlLink{gridSpots};
  LinkRegistration<PluginRaceControl> pluginRaceControlLink{pluginStandings};
  LinkRegistration<VehicleRulesFactory> rulesRecordsLink{rulesFactory};
  LinkRegistration<PitStopStateFactory> pitRecordsFindLink{pitRecords};
  LinkRegistration<VidManService> vidManLink{vidMan};
  LinkRegistration<ReceivedMessagesService> receivedMessagesLink{receivedMessages};
  LinkRegistration<MessageDispatcher> messageDispatcherLink{messageDispatcher};
  LinkRegistration<LocalEventsService> localEventsLink{localEvents};
  LinkRegistration<EventBuffer> eventBufferLink{localEvents};
  LinkRegistration<RenderService> renderLink{render};
  LinkRegistration<SpecialFXService> specialFXLink{specialFX};
  // The ground code and the cars reach the terrain materials as themselves.
  LinkRegistration<SpecialFX> specialFXSelfLink{specialFX};
  LinkRegistration<SurfaceStrips> surfaceStripsLink{specialFX};
  LinkRegistration<HWInputService> hwInputLink{hwInput};
  LinkRegistration<OnScreenService> onScreenLink{onScreen};
  LinkRegistration<OptionsService> optionsLink{options};
  LinkRegistration<AppUIService> appUILink{appUI};
  LinkRegistration<NetCommService> netCommLink{netComm};
  PeerChatLines peerChatLines;
  LinkRegistration<ChatLineReceiver> peerChatLinesLink{peerChatLines};
  LinkRegistration<PluginManagerService> pluginManagerLink{pluginManager};
  LinkRegistration<VehiclePlugins> vehiclePluginsLink{pluginManager};
  LinkRegistration<GameStatsService> gameStatsLink{gameStats};
  LinkRegistration<ReplayStudioService> replayStudioLink{replayStudio};
  LinkRegistration<SoundService> soundLink{sound};
  LinkRegistration<SoundGameLinks> soundGameLinksLink{raceSoundLinks};
  LinkRegistration<PluginCommentary> pluginCommentaryLink{sound.commentary};
  LinkRegistration<SpotterRace> spotterRaceLink{raceSpotter};
  LinkRegistration<PitStopsService> pitStopsLink{pitStops};
  // The drivers ask the pit stops for garage release; the release reads the
  // drivers' places on the path; a vehicle definition reads the track's fuel.
  LinkRegistration<PitStops> pitStopsSelfLink{pitStops};
  PitLaneField pitLaneField{aiDrivers.field};
  LinkRegistration<PitLaneDrivers> pitLaneDriversLink{pitLaneField};
  TrackFuelLinks trackFuel{aiDatabase};
  LinkRegistration<VehicleLoadLinks> trackFuelLink{trackFuel};
  LinkRegistration<LapSectorsService> lapSectorsLink{lapSectors};
  LinkRegistration<LapSectors> lapSectorsSelfLink{lapSectors};
  LinkRegistration<WeatherService> weatherLink{weather};
  LinkRegistration<Weather> weatherSelfLink{weather};
  LinkRegistration<VehicleWeather> vehicleWeatherLink{vehicleWeather};
  LinkRegistration<WeatherSession> weatherSessionLink{weatherSession};
  LinkRegistration<GarageSession> garageSessionLink{garageSession};
  LinkRegistration<GraphicsDeviceService> graphicsDeviceLink{graphicsDevice};
  LinkRegistration<ContentLoadingService> contentLoadingLink{contentLoader};
  LinkRegistration<PlayerFileItems> contentSettingsLink{playerFile};
  LinkRegistration<PlayerFileLinks> playerFileLinksLink{playerFileLinks};
  LinkRegistration<PlayerInputLinks> playerInputLinksLink{playerInputLinks};
  LinkRegistration<ContentServices> contentServicesLink{contentServices};
  LinkRegistration<CareerLinks> careerLinksLink{careerLinks};
  LinkRegistration<SceneEngineService> sceneEngineLink{sceneEngine};
  LinkRegistration<WeatherScene> weatherSceneLink{trackWeatherScene};
  LinkRegistration<EngineSceneHooks> sceneHooksLink{sceneEngineHooks};
  LinkRegistration<VideoSoundSink> videoSoundLink{videoSound};
  LinkRegistration<BaseDeviceMaker> baseDeviceLink{nullDeviceMaker};
  LinkRegistration<HardwareDeviceMaker> hardwareDeviceLink{openGLDeviceMaker};
  // The content loading reaches the tyre brands as a service, the vehicle
  // files' readers as themselves.
  LinkRegistration<TireManagerService> tireManagerServiceLink{tireManager};
  LinkRegistration<TireManager> tireManagerLink{tireManager};
  LinkRegistration<SessionSlots> sessionSlotsLink{slotSession};
  LinkRegistration<VehicleProfile> vehicleProfileLink{vehicleProfile};
  LinkRegistration<VehiclePresentation> carPresentationLink{carPresentation};
  LinkRegistration<VehicleDrawLink> carDrawLink{carPresentation};
  LinkRegistration<AIGround> aiGroundLink{aiGround};
  LinkRegistration<WaypointView> waypointViewLink{aiPathView};
  LinkRegistration<TrackPath> trackPathLink{aiTrackPath};
  LinkRegistration<AIDatabaseLink> aiTerrainViewLink{aiTerrainView};
  LinkRegistration<AIWorld> aiWorldLink{aiWorld};
  LinkRegistration<HeightTree> heightTreeLink{heightTree};
  LinkRegistration<HatMaterials> hatMaterialsLink{hatMaterials};
  LinkRegistration<HatGroundSource> hatGroundSourceLink{hatGroundSource};
  LinkRegistration<TerrainGround> terrainGroundLink{terrainGround};
  LinkRegistration<TrackCollisionMesh> trackCollisionMeshLink{trackCollisionMesh};
  LinkRegistration<CarStateWorld> carStateWorldLink{carStateWorld};
  LinkRegistration<VehicleSurface> vehicleSurfaceLink{vehicleSurface};
  LinkRegistration<HDVehicle> hdVehicleLink{hdVehicle};
  LinkRegistration<VehicleParts> vehiclePartsLink{carParts};
  LinkRegistration<VehicleInput> vehicleInputLink{vehicleInput};
  LinkRegistration<PlayerCarFeedback> playerCarFeedbackLink{playerCarReadings};
  LinkRegistration<ScriptedInput> scriptedInputSelfLink{scriptedInput};
  LinkRegistration<SafetyCarControl> safetyCarControlLink{safetyCarControl};
  LinkRegistration<SafetyCarAutoDrive> safetyCarAutoDriveLink{safetyCarControl};
  LinkRegistration<SafetyCarDriver> safetyCarDriverLink{safetyCarDriver};
  LinkRegistration<SafetyCarRaceControl> safetyCarRaceControlLink{stewardSafetyCar};
  LinkRegistration<LineOrderSession> lineOrderSessionLink{stewardLineSession};
  // The network session's peers and its answers to the vehicles; the car
  // presentation answers the graphics description only.
  NetMessageSource messageSource{netComm};
  NetVehicleNet vehicleNet{netComm};
  // Content files fetched from the host, and served to clients.
  NetCommTransferSession transferSession{netComm};
  ProgramTransferContent transferContent{netComm};
  FileTransfer fileTransfer{transferSession, transferContent};
  FileTransferAttachment fileTransferAttachment{netComm, fileTransfer};
  LinkRegistration<MessageSource> messageSourceLink{messageSource};
  LinkRegistration<VehicleNet> vehicleNetLink{vehicleNet};
};

GlobalObjects globalObjects;

}  // namespace
