#include "ai/driver/sessiondriverfield.h"

#include "ai/driver/driverfield.h"
#include "ai/driver/slotrace.h"
#include "app/config.h"
#include "app/game.h"
#include "foundation/datatree/datatree.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/steward.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"

void SessionDriverField::Fill(DriverField& field) {
  field.sessionType = game.sessionType;
  // The countdown runs from the lights' start once race control has set it,
  // before that from the start of the lights phase.
  if (game.sessionPhase == 4 && field.sessionPhase != 4) field.countdownStart = steward_.phaseStartTime;
  if (steward_.lightsStartTime != Steward::kNotSet) field.countdownStart = steward_.lightsStartTime;
  field.sessionPhase = game.sessionPhase;
  field.startType = steward_.StartType();
  field.yellowState = static_cast<std::int32_t>(steward_.yellowState);
  field.cautionSlowUntil = SlotRace::CautionSlowUntil();
  field.freezeOrder = steward_.freezeOrder;
  field.formationSpeed = steward_.formationSpeed;
  field.pitLaneSpeedLimit = steward_.pitSpeedLimit;
  if (steward_.garageDepth > 0.0f) field.garageDepth = steward_.garageDepth;
  field.raceLaps = steward_.raceLapLimit;
  field.raceSeconds = steward_.raceTimeLimit;
  // The drivers may ask the safety car to give way. While race control has
  // it out for a caution, the field's lines queue behind it (the line
  // order's first car follows it) until it turns in; the formation lap of a
  // rolling start keeps the drivers' own pace behind it.
  SafetyCarControl& safetyCar = Linked<SafetyCarControl>();
  field.safetyCar = &safetyCar;
  const bool out = safetyCar.active && field.yellowState != 0;
  if (out && !field.paceCarOut) {
    TRACE(2, "Safety car out at %.1f s: the field queues behind it", static_cast<double>(field.now));
  } else if (!out && field.paceCarOut) {
    TRACE(2, "Safety car in at %.1f s: the field races again", static_cast<double>(field.now));
  }
  field.paceCarOut = out;
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  field.aiRealism = settings.aiRealism.value;
  field.aiLimiter = settings.aiLimiter.value;
  field.aiMistakes = settings.aiMistakes.value;
  field.autocalibrate = settings.autocalibrateAIMode.value;
  field.talents = &dataTree;
  field.fuelMultiplier = settings.fuelConsumptionMultiplier[kModeCurrent].value;
  field.tyreWearMultiplier = settings.tireWearMultiplier[kModeCurrent].value;
  DynMan& dynMan = Linked<DynMan>();
  const std::int32_t count = dynMan.ActiveSlotCount();
  for (std::int32_t n = 0; n < count; ++n) {
    const Slot* slot = dynMan.Active(n);
    if (slot == nullptr || slot->Id() < 0 || slot->Id() >= DriverField::kSlots) continue;
    field.places[static_cast<std::size_t>(slot->Id())] = slot->Rules().place;
  }
}

void SessionDriverField::FillFiles(DriverField& field) {
  const SceneEntry* scene = sceneList.Current();
  field.sceneName = scene != nullptr ? scene->scenePath : std::string{};
  // Learned lines are the user's own data: kept beside the logs and results.
  field.learnedLineFolder = config.SaveDir;
  // The season race's pit window and strategies, read by the pit strategy.
  field.seasonRace = FindSeasonRace(nullptr);
}
