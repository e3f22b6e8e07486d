// The weather's life cycle: defaults at session load, the session's
// schedule and sky at its start, and the frame's step.
#include "world/weather/weather.h"

#include <algorithm>
#include <cmath>

#include "app/config.h"
#include "app/game.h"
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/events/eventbuffer.h"
#include "world/weather/weatherscene.h"
#include "world/weather/weathersession.h"
#include "world/weather/weathersetting.h"

namespace {

constexpr float kRecordInterval = 2.5f;
constexpr std::int32_t kWarmUpSteps = 30;
constexpr std::int32_t kScheduleFileSetting = 4;
constexpr std::int32_t kSeasonSetting = 5;
constexpr float kRandomScheduleLength = 518400.0f;  // Thursday to Sunday from day 0
constexpr int kLightningClass = 1;
constexpr int kLightningType = 6;
constexpr int kThunderClass = 2;
constexpr int kThunderType = 1;

// False while a replay plays, even with the role bit set, so the schedule is not stepped and no
// weather records are sent then.
bool RunsSession() {
  return (game.networkRole & 1) != 0 && Linked<ReplayService>().GetState() != ReplayService::kPlaying;
}

std::string WeatherFilePath() { return config.LogDir + "weather.txt"; }

}  // namespace

Weather::Weather() {
  SetColourDefaults();
  sun.Setup(30.0f, 0.0f, 0.5f);
}

void Weather::ClearWeekendFlags() {
  wetFlag = false;
  SetWetSession(false);
}

void Weather::Reset() {
  TRACE(2, "Entered Weather::Reset()");
  ClearSchedule();
  // The random schedule goes to the file at load; SetUpSession clears the one in memory and reads
  // the file back.
  if (WeatherSetting() == kScheduleFileSetting) {
    GenerateRandomSchedule(0.0f, kRandomScheduleLength);
    WriteScheduleFile(WeatherFilePath());
  }
  sunBrightness = 1.0f;
  lastWetLine = -1.0f;
  lastWetSoundWetness = -1.0f;
  wetFlag = false;
  wetSession = false;
  fogPoints[0] = Linked<WeatherScene>().GetFog();
  SetFogPivot(0.125f);
  // Density lies fogPivot of the way from the scene's own to 0.01: with 0.002 and a pivot of 0.125
  // it is 0.003. The scene's fog and the pivot must therefore be set first.
  fogPoints[1] = FogValues{175.0f, 675.0f, fogPoints[0].density + (0.01f - fogPoints[0].density) * fogPivot};
  fogPoints[2] = FogValues{0.0f, 150.0f, 0.01f};
  SetSkyFactors(0.5f, 0.0f);
  clouds.FindInstances();
  skyName.clear();
}

void Weather::SetUpSession() {
  TRACE(2, "Entered Weather::SetUpSession()");
  ClearSchedule();
  WeatherSession& session = Linked<WeatherSession>();
  if (RunsSession()) {
    const bool scaled = Linked<PlayerFileItems>().timeScaledWeather[kModeCurrent].value;
    const float scale = scaled ? session.RaceTimeScale() : 1.0f;
    // NaN becomes 1, the range is held to 0..60, and the rest is cut down to quarters: 7.9 becomes
    // 7.75.
    timeScale = std::floor(std::clamp(scale == scale ? scale : 1.0f, 0.0f, 60.0f) * 4.0f) / 4.0f;

    const std::int32_t setting = WeatherSetting();
    // Only 0 counts as read. A failed read, a missing season race or node, and every other setting
    // end in the one-key schedule.
    int read = -1;
    if (setting == kScheduleFileSetting) {
      read = ReadScheduleFile(WeatherFilePath());
    } else if (setting == kSeasonSetting) {
      const DataNode* race = FindSeasonRace(nullptr);
      const DataNode* node = race != nullptr ? race->FindChild("Weather") : nullptr;
      if (node != nullptr) read = ReadSchedule(*node);
    }
    if (read != 0) MakeOneKeySchedule(setting);

    // The lightning plan runs the schedule ahead; the state it leaves is
    // not the session's.
    const float kept[] = {darkness, rain, onPathWetness, offPathWetness, ambientTemperature, trackTemperature};
    PlanLightning();
    darkness = kept[0];
    rain = kept[1];
    onPathWetness = kept[2];
    offPathWetness = kept[3];
    ambientTemperature = kept[4];
    trackTemperature = kept[5];
    stepCountdown = 0.0f;
    shownDarkness = darkness;
    currentKey = 0;
    cloudNamesDue = true;
    lastRecordTime = -kNever;
    lastRecord.bytes.fill(0xFF);
    trackWasWet = offPathWetness > 0.0f;
    // Pictures are drawn anew only for another sky or when none is chosen, so sessions sharing a
    // sky keep their clouds.
    if (skyName != session.SkyName() || clouds.cloudsName.empty()) {
      skyName = session.SkyName();
      clouds.LoadTextures(true);
    }
    const float start = session.StartTimeOfDay();
    // Thirty steps of 10 s run from -300 to -10, so the session opens on a state that has had five
    // minutes to develop. This must follow the restore above, which would otherwise undo it.
    for (std::int32_t i = 0; i < kWarmUpSteps; ++i) {
      const float t = -10.0f * static_cast<float>(kWarmUpSteps - i);
      Step(10.0f, t, t + start, 1);
    }
  } else {
    trackWasWet = false;
  }
  nightLightsState = -1;
  timeOfDay = 43200.0f;
  nightLightsReference = -64.0f;
  projectionOffset = 0.05f * randomSource.NextSigned();
  BuildWetnessProfile();
  skyUpdateCountdown = 0;
  ReadTrackKeys();
  // A single fmod leaves a negative start negative; adding a day and reducing again brings it into
  // the day.
  const float start = std::fmod(std::fmod(session.StartTimeOfDay(), kDaySeconds) + kDaySeconds, kDaySeconds);
  const Vector3 position = sun.GetPosition(start);
  const float length = position.Length();
  // Night means the sun is not above the horizon. A length of zero or NaN also counts as night.
  ApplyNight(!(length > 0.0f && position.y / length > 0.0f));
}

void Weather::Update() {
  const bool replaying = Linked<ReplayService>().GetState() == ReplayService::kPlaying;
  const float sessionTime = static_cast<float>(replaying ? Linked<ReplayService>().GetTime()
                                                         : Linked<VidManService>().SessionClock());
  // A replay moves by its own step (paused, slower, faster or backwards).
  const float dt = static_cast<float>(replaying ? Linked<ReplayService>().GetTimeStep()
                                                : Linked<VidManService>().FrameTime());
  const float weatherTime = sessionTime * timeScale;
  const float day = std::fmod(weatherTime + Linked<WeatherSession>().StartTimeOfDay(), kDaySeconds);
  // A replay rewinding gives negative times: keep the time of day in a day.
  timeOfDay = std::isfinite(day) ? (day < 0.0f ? day + kDaySeconds : day) : 43200.0f;
  // The countdown runs in unscaled seconds; timeScale affects only the weather's own clock and
  // step length.
  stepCountdown -= dt;
  if (RunsSession()) StepOnHost(weatherTime, sessionTime);

  if (stepCountdown <= 0.0f) {
    shownDarkness = darkness;
  } else {
    // The share of the remaining time that this frame covers, which gives an even approach: with
    // 0.9 s left after a 0.1 s frame it is 0.1. The absolute value keeps it positive when a replay
    // rewinds.
    const float share = std::fabs(dt) / (stepCountdown + std::fabs(dt));
    shownDarkness += (darkness - shownDarkness) * share;
  }
  UpdateLightAndSky(sessionTime);
  if (offPathWetness > 0.0f) trackWasWet = true;
}

void Weather::StepOnHost(float weatherTime, float sessionTime) {
  if (stepCountdown < 0.0f) {
    // Cloud names go out once per session setup, at the first step and ahead of the state record.
    if (cloudNamesDue) {
      cloudNamesDue = false;
      clouds.SendNames(sessionTime, game.sessionType);
      lastRecordTime = -kNever;
    }
    const std::size_t keyBefore = currentKey;
    // The countdown is below zero here, and the overshoot is added so no time is lost: -0.02 with
    // a timeScale of 2 steps 2.04 s.
    Step((1.0f - stepCountdown) * timeScale, weatherTime, timeOfDay, Linked<DynManService>().ActiveSlotCount());
    if (currentKey != keyBefore)
      TRACE(2, "Weather: change point %zu of %zu reached at %.1f s", currentKey, keys.size() - 1,
            static_cast<double>(sessionTime));
    stepCountdown = 1.0f;
    if (offPathWetness > 0.0f) {
      // Stays set when the track dries; Reset and ClearWeekendFlags clear it. The session itself
      // counts as wet only from qualifying on.
      wetFlag = true;
      if (game.sessionType >= Game::kQualify1) SetWetSession(true);
    }
    SendStateRecord(sessionTime);
  }
  SendDueLightning(sessionTime);
}

void Weather::SendStateRecord(float sessionTime) {
  const WeatherState state = PackState();
  // A changed state goes out at once, an unchanged one again after more than kRecordInterval
  // seconds.
  if (state == lastRecord && !(sessionTime - lastRecordTime > kRecordInterval)) return;
  state.Write(Linked<EventBuffer>().Alloc(), sessionTime, game.sessionType);
  lastRecord = state;
  lastRecordTime = sessionTime;
}

void Weather::SendDueLightning(float sessionTime) {
  // Sends at most one event per call and looks only at the front, so the list has to be in time
  // order. Further overdue events follow on later calls.
  if (lightning.empty() || !(lightning.front().time < sessionTime)) return;
  // Copied, because the erase below would leave a reference dangling.
  const WeatherEvent event = lightning.front();
  lightning.erase(lightning.begin());
  const bool flash = event.kind == WeatherEvent::kLightning;
  VehicleMessage& record = Linked<EventBuffer>().Alloc();
  record.time = sessionTime;
  record.header = VehicleMessage::MakeHeader(flash ? kLightningClass : kThunderClass, VehicleMessage::kOrdinary,
                                             flash ? kLightningType : kThunderType, 1, VehicleMessage::kNoSlot,
                                             game.sessionType);
  // Cut, not rounded: an intensity of 0.5 is sent as 127.
  record.WriteU8(0, static_cast<std::uint8_t>(std::clamp(event.intensity, 0.0f, 1.0f) * 255.0f));
}

void Weather::Post() {
  TRACE(2, "Entered Weather::Post()");
  // This also empties the picture names, so the next SetUpSession that runs the session draws new
  // ones.
  clouds.Clear();
  ClearSchedule();
}

// Uses the shownDarkness that Update works out, so calling it before Update shows the previous
// frame's value.
void Weather::UpdateSky() {
  // A replay's frames step the sky by the same frame time.
  clouds.Update(static_cast<float>(Linked<VidManService>().FrameTime()), shownDarkness,
                Linked<PlayerFileItems>().cloudBlend.value);
}
