// The light of the day: the sun's place, the blend of the sunrise, day,
// sunset and night colours, the sky frames, shadows, night lights and fog.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/trackeffects.h"
#include "world/weather/weather.h"
#include "world/weather/weatherscene.h"

namespace {

// Turns the time of day into what the scene shows. ReadTrackKeys first restores the defaults and
// lays the race's keys over them, giving the colours, blend range and sun that each frame reads.
// UpdateLightAndSky then finds the sun's height, weights the four periods by it, sums their
// colours, and from these and the weather conditions drives the night lights, sky frame, shadows,
// fog and wet line. The night lights keep a reference time between calls, so their switching plays
// out over several frames.
constexpr float kDegrees = 0.017453292f;
// Compared with sunBrightness, which is a vector length and not a 0..1 share: the default night
// light gives 0.35, the default sunset 1.11.
constexpr float kNightLightSun = 0.825f;
// Each night light waits its delay, then flickers by its pattern.
constexpr std::array<float, 8> kLightDelays{2.3f, 1.3f, 4.4f, 0.8f, 2.6f, 4.0f, 2.0f, 0.0f};
// Seconds after the light's delay, latest first. The first pattern is on from 0 to 0.05, off to
// 0.35, on to 0.5, off to 0.65 and then on for good.
constexpr std::array<std::array<float, 5>, 3> kFlickers{{{0.65f, 0.5f, 0.35f, 0.05f, 0.0f},
                                                         {0.55f, 0.5f, 0.3f, 0.15f, 0.0f},
                                                         {0.6f, 0.5f, 0.4f, 0.1f, 0.0f}}};
constexpr std::array<std::uint32_t, 5> kShadowBits{0, 0x10000, 0x20000, 0x30000, 0x70000};

struct MonthOffset {
  const char* month;
  float days;
};
constexpr MonthOffset kMonths[] = {{"JAN", 0.5f},    {"FEB", 31.5f},  {"MAR", 59.75f},  {"APR", 89.75f},
                                   {"MAY", 119.75f}, {"JUN", 150.75f}, {"JUL", 180.75f}, {"AUG", 211.75f},
                                   {"SEP", 242.75f}, {"OCT", 272.75f}, {"NOV", 303.75f}, {"DEC", 333.75f}};

// Rounds each channel and clamps it to 0..255 before packing as 0xRRGGBB, so a track colour out of
// range cannot spill into its neighbour.
std::uint32_t Packed(const Weather::Rgb& c) {
  const auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
  return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// Up to `count` numbers of a "(a, b, ...)" text; how many were read.
int ReadNumbers(const char* text, float* out, int count) {
  // A null text or one without the opening bracket counts as no numbers. The closing bracket is
  // not checked, so callers judge a text by the count alone.
  if (text == nullptr) return 0;
  const char* at = text;
  while (*at == ' ' || *at == '\t') ++at;
  if (*at != '(') return 0;
  ++at;
  int read = 0;
  while (read < count) {
    char* end = nullptr;
    const float value = std::strtof(at, &end);
    if (end == at || !std::isfinite(value)) break;
    out[read++] = value;
    at = end;
    while (*at == ' ' || *at == '\t') ++at;
    if (*at != ',') break;
    ++at;
  }
  return read;
}

float YearFraction(const char* date) {
  constexpr float kDefault = 0.22f;
  if (date == nullptr) return kDefault;
  char month[4] = {};
  int day = 0;
  // A missing or unreadable date, or an unknown month, gives the default. "Mar 21" gives 21 +
  // 59.75 = 80.75 days, or about 0.221 of the year.
  if (std::sscanf(date, "%3s %d", month, &day) != 2) return kDefault;
  for (const MonthOffset& m : kMonths) {
    if (StrIEqual(m.month, month)) {
      const float days = static_cast<float>(std::clamp(day, -1000, 1000)) + m.days;
      return std::clamp(days * 0.0027378509f, 0.0f, 1.0f);
    }
  }
  return kDefault;
}

}  // namespace

// Runs before every read of the track keys, so nothing from an earlier track survives where the
// new one lacks a key. Fog colours start black.
void Weather::SetColourDefaults() {
  colours[kSunrise] = {{76.5f, 51.0f, 51.0f}, {229.5f, 204.0f, 178.5f}, {}};
  colours[kDay] = {{76.5f, 76.5f, 76.5f}, {255.0f, 255.0f, 255.0f}, {}};
  colours[kSunset] = {{76.5f, 51.0f, 51.0f}, {178.5f, 178.5f, 127.5f}, {}};
  colours[kNight] = {{25.5f, 25.5f, 25.5f}, {51.0f, 51.0f, 51.0f}, {}};
  skyFrames = {{{0, 3, 5, 6}, {0, 3, 5, 6}}};
  skyBlend = {-0.35f, -0.05f, 0.05f, 0.35f};
  shadowSine = 0.325f;
}

void Weather::ReadTrackKeys() {
  SetColourDefaults();
  const DataNode* race = FindSeasonRace(nullptr);
  const auto value = [race](const char* key) -> const char* { return race != nullptr ? race->GetValue(key) : nullptr; };
  const auto number = [&value](const char* key, float absent) {
    const char* text = value(key);
    const float read = text != nullptr ? std::strtof(text, nullptr) : absent;
    // Text that is not a number reads as 0; the absent value serves only a missing key or a
    // non-finite number.
    return std::isfinite(read) ? read : absent;
  };
  const float latitude = std::clamp(number("Latitude", 0.0f), -90.0f, 90.0f);
  const float north = number("NorthDirection", 0.0f);
  static constexpr const char* kPeriodNames[] = {"Sunrise", "Day", "Sunset", "Night"};
  for (int p = 0; p < kPeriods; ++p) {
    PeriodColours& c = colours[static_cast<std::size_t>(p)];
    const std::pair<const char*, Rgb*> kinds[] = {{"Ambient", &c.ambient}, {"Directional", &c.directional},
                                                  {"Fog", &c.fog}};
    for (const auto& [kind, colour] : kinds) {
      float rgb[3];
      const std::string key = std::string(kPeriodNames[p]) + kind + "RGB";
      // All three channels or none: a partly readable colour leaves the default whole.
      if (ReadNumbers(value(key.c_str()), rgb, 3) == 3) *colour = Rgb{rgb[0], rgb[1], rgb[2]};
    }
  }
  const auto blendRange = [&](const char* key, bool angles) {
    const char* text = value(key);
    if (text == nullptr) return;
    float s[4];
    const int read = ReadNumbers(text, s, 4);
    if (angles && read == 4) {
      for (float& each : s) each = std::sin(each * kDegrees);
    }
    // PeriodWeights divides by s[1] - s[0] and s[3] - s[2], so these pairs must differ; the middle
    // two may be equal. A range that fails keeps the one already set.
    if (read == 4 && s[0] < s[1] && s[1] <= s[2] && s[2] < s[3]) {
      skyBlend = {s[0], s[1], s[2], s[3]};
    } else {
      TRACE(1, "Could not read all four SkyBlendRange parameters in GDB or values were out of order");
    }
  };
  blendRange("SkyBlendRange", false);
  // Read second, so valid angles override SkyBlendRange. They are in degrees and stored as sines,
  // the unit of the sun height they are compared with.
  blendRange("SkyBlendSunAngles", true);
  if (const char* text = value("ShadowMinSunAngle")) {
    const float angle = std::strtof(text, nullptr);
    if (std::isfinite(angle)) shadowSine = std::sin(angle * kDegrees);
  }
  sun.Setup(latitude, north, YearFraction(value("RaceDate") != nullptr ? value("RaceDate") : "March 21"));
}

void Weather::ApplyNight(bool isNight) {
  night = isNight;
  Linked<WeatherScene>().SetNight(isNight);
}

// Ramps over two hours at each end: 05:00 gives (18000 - 14400) / 7200 = 0.5, and so does 19:00.
float Weather::DaylightFactor(float t) {
  if (t < 14400.0f || t > 72000.0f) return 0.0f;
  if (t < 21600.0f) return (t - 14400.0f) / 7200.0f;
  if (t > 64800.0f) return (72000.0f - t) / 7200.0f;
  return 1.0f;
}

// Here e is the sine of the sun's height and t the time of day. With the default range, a morning
// e of 0.2 gives day (0.2 - 0.05) / 0.3 = 0.5 and sunrise the other 0.5; sunset and night stay at
// -1.
std::array<float, Weather::kPeriods> Weather::PeriodWeights(float e, float t) const {
  const float s0 = skyBlend[0];
  const float s1 = skyBlend[1];
  const float s2 = skyBlend[2];
  const float s3 = skyBlend[3];
  std::array<float, kPeriods> w{-1.0f, -1.0f, -1.0f, -1.0f};
  // Full between s1 and s2, falling to 0 at s0 and s3. Day and night rise over the same outer
  // stretches, so the two weights there add up to 1.
  const auto twilight = [&]() {
    if (e > s2) return 1.0f - (e - s2) / (s3 - s2);
    if (e >= s1) return 1.0f;
    return (e - s0) / (s1 - s0);
  };
  // Noon tells sunrise from sunset, as the height alone is the same for both. At exactly 43200
  // neither is set.
  if (s0 < e && e < s3) {
    if (t < 43200.0f) w[kSunrise] = twilight();
    if (t > 43200.0f) w[kSunset] = twilight();
  }
  if (e > s2) w[kDay] = e > s3 ? 1.0f : (e - s2) / (s3 - s2);
  if (e < s1) w[kNight] = e < s0 ? 1.0f : 1.0f - (e - s0) / (s1 - s0);
  return w;
}

// While the wanted state is already reached, the reference follows the session time. Once they
// differ it stands still, so g is the time since the change, until every light has settled. The
// starting state of -1 matches neither value, and the starting reference of -64 puts g past all
// delays, so the first call of a session at time 0 or later sets the lights without flicker.
void Weather::UpdateNightLights(bool wanted, float sessionTime) {
  WeatherScene& scene = Linked<WeatherScene>();
  const std::int32_t wantedState = wanted ? 1 : 0;
  if (wantedState == nightLightsState) {
    nightLightsReference = sessionTime;
    return;
  }
  const float g = std::fabs(sessionTime - nightLightsReference);
  const std::int32_t count = std::max(scene.NightLightCount(), 0);
  nightLightOn.resize(static_cast<std::size_t>(count));
  bool settled = true;
  for (std::int32_t k = 0; k < count; ++k) {
    const float d = kLightDelays[static_cast<std::size_t>(k) % kLightDelays.size()];
    bool on = false;
    if (wanted) {
      const auto& p = kFlickers[static_cast<std::size_t>(k) % kFlickers.size()];
      // Light 0, with a delay of 2.3, is on from 2.3 to 2.35, from 2.65 to 2.8, and steadily after
      // 2.95.
      on = g > d + p[0] || (!(g > d + p[1]) && (g > d + p[2] || (!(g > d + p[3]) && g > d + p[4])));
      settled = settled && g > d + p[0];
    } else {
      // Switching off has no flicker: each light stays on until its delay has passed.
      on = !(g > d);
      settled = settled && g > d;
    }
    nightLightOn[static_cast<std::size_t>(k)] = on;
    scene.SetNightLight(k, on);
    // Skips the prefix's length in the light's name, which must therefore be at least that long,
    // and keeps the rest: NIGHTLIGHT03 leads to NIGHTLIGHT03GLOW.
    const std::string glow = std::string("NIGHTLIGHT") + (scene.NightLightName(k) + std::strlen("NIGHTLIGHT")) + "GLOW";
    SceneEngineService& engine = Linked<SceneEngineService>();
    if (SceneInstance* instance = engine.FindTrackInstance(glow.c_str())) engine.ShowInstance(instance, on);
  }
  if (settled) nightLightsState = wantedState;
}

FogValues Weather::FogAt(float murk) const {
  const auto mix = [](const FogValues& a, const FogValues& b, float f) {
    return FogValues{a.start + (b.start - a.start) * f, a.end + (b.end - a.end) * f,
                     a.density + (b.density - a.density) * f};
  };
  // The two inverses must match fogPivot, or the fog jumps at the pivot. With 0.125, a murk of
  // 0.0625 is halfway from the first point to the middle one, and 0.5625 halfway from there to the
  // last.
  FogValues fog = murk < fogPivot ? mix(fogPoints[0], fogPoints[1], murk * inversePivot)
                                  : mix(fogPoints[1], fogPoints[2], (murk - fogPivot) * inverseRest);
  fog.end = std::max(fog.end, fog.start);
  fog.density = std::clamp(fog.density, 0.0f, 1.0f);
  return fog;
}

void Weather::UpdateLightAndSky(float sessionTime) {
  WeatherScene& scene = Linked<WeatherScene>();
  clouds.SetDaylight(DaylightFactor(timeOfDay));

  const Vector3 position = sun.GetPosition(timeOfDay);
  Vector3 s = position;
  s.NormaliseSafe();
  // The vector has unit length, so its y is the sine of the sun's height that PeriodWeights
  // expects.
  const float e = s.y;
  const std::array<float, kPeriods> w = PeriodWeights(e, timeOfDay);
  ambientColour = directionalColour = fogColour = Rgb{};
  for (int p = 0; p < kPeriods; ++p) {
    const float weight = w[static_cast<std::size_t>(p)];
    // Weights of -1 mark periods that do not apply; adding them would subtract their colours.
    if (!(weight >= 0.0f)) continue;
    const PeriodColours& c = colours[static_cast<std::size_t>(p)];
    const auto add = [weight](Rgb& sum, const Rgb& colour) {
      sum.r += weight * colour.r;
      sum.g += weight * colour.g;
      sum.b += weight * colour.b;
    };
    add(ambientColour, c.ambient);
    add(directionalColour, c.directional);
    add(fogColour, c.fog);
  }
  sunBrightness = std::sqrt(directionalColour.r * directionalColour.r + directionalColour.g * directionalColour.g +
                            directionalColour.b * directionalColour.b) / 255.0f;
  UpdateNightLights(sunBrightness < kNightLightSun, sessionTime);

  bool updateFrame = false;
  if (skyUpdateCountdown > 0) {
    --skyUpdateCountdown;
  } else if (skyUpdateCountdown == 0) {
    updateFrame = true;
    const PlayerFileItems& items = Linked<PlayerFileItems>();
    // A count of 3 refreshes the shadows on every fourth frame. With a time scale of 0 the
    // countdown parks at -1, and no refresh comes until ResetRefreshCounter sets it to 0.
    skyUpdateCountdown = items.raceTimeScale[kModeCurrent].value == 0 ? -1 : items.skyUpdateFrames.value;
  }

  // The sky frame: the latest period that applies, drawn over the next.
  const auto& frames = skyFrames[GetSkyLevel() == 1 ? 1 : 0];
  std::int32_t frame = -1;
  for (int p = 0; p < kPeriods; ++p) {
    const float weight = w[static_cast<std::size_t>(p)];
    // Passes over a period whose direct predecessor was just chosen. At sunrise 0.5 and day 0.5
    // the sunrise frame stays, with an opacity of 0.5; night is still taken after sunrise, as the
    // two are not neighbours in the list.
    const bool follows = p == 0 || frame != frames[static_cast<std::size_t>(p - 1)];
    if (weight >= 0.0f && follows) {
      frame = frames[static_cast<std::size_t>(p)];
      skyOpacity = 1.0f - weight;
    }
  }
  // Between the periods the last frame stays.
  if (frame >= 0) skyFrame = frame;
  scene.SetSkyFrame(skyFrame, skyOpacity);
  scene.SetAmbientColor(Packed(ambientColour));

  // The sun light always falls from above; the night follows the sun.
  if ((s.y > 0.0f) == night) ApplyNight(!(s.y > 0.0f));
  scene.SetSunLight(Vector3{s.x, -std::fabs(s.y), s.z}, Packed(directionalColour));
  Vector3 shadow{s.x, -std::fabs(s.y), s.z};
  shadowStrength = 1.0f;
  if (s.y < 0.0f) {
    // With the sun below the horizon, shadows fall straight down.
    shadow = Vector3{0.0f, -1.0f, 0.0f};
  } else if (std::fabs(s.y) < shadowSine && shadowSine > 0.0f) {
    // A low sun fades the shadows: a height of 0.13 against 0.325 gives a strength of 0.4.
    shadowStrength = std::fabs(s.y) / shadowSine;
    const float flat = std::sqrt(shadow.x * shadow.x + shadow.z * shadow.z);
    const float across = std::sqrt(std::max(0.0f, 1.0f - shadowSine * shadowSine));
    const float scale = flat > 0.0f ? across / flat : 0.0f;
    // Holds the shadow at the lowest allowed angle, which limits its length, and rescales x and z
    // so the direction keeps unit length. A zero horizontal part is left at zero.
    shadow = Vector3{shadow.x * scale, -shadowSine, shadow.z * scale};
  }
  scene.SetShadows(shadow, shadowStrength, updateFrame);
  const std::int32_t shadows = std::clamp(Linked<PlayerFileItems>().shadows.value, 0, 4);
  const bool lit = Packed(directionalColour) != Packed(ambientColour);
  if (lit || shadows > 0) scene.SetStaticShadowBits(lit ? kShadowBits[static_cast<std::size_t>(shadows)] : 0u);
  scene.SetFogColor(Packed(fogColour));

  const float wetLine = std::clamp((offPathWetness - onPathWetness) * 4.0f, 0.0f, 1.0f);
  // Skips changes too small to see; the starting value of -1 makes the first frame send.
  if (std::fabs(wetLine - lastWetLine) > 0.003f) {
    lastWetLine = wetLine;
    Linked<SpecialFX>().SetReactionAlpha(SpecialFX::kWetLineReaction, wetLine);
  }
  // The three shares add up to 1. Darkness alone reaches only 0.075, below the default fog pivot,
  // so thick fog needs rain or a wet track.
  const float murk = std::clamp(0.45f * (onPathWetness + offPathWetness) * 0.5f + 0.475f * rain + 0.075f * shownDarkness,
                                0.0f, 1.0f);
  scene.SetFog(FogAt(murk));
  // The 0.03 switch is looked at only after a change of more than 0.01, so a rise from 0.025 to
  // 0.034 does not yet start the sounds.
  if (std::fabs(onPathWetness - lastWetSoundWetness) > 0.01f) {
    lastWetSoundWetness = onPathWetness;
    Linked<SpecialFX>().SetWetSounds(onPathWetness > 0.03f);
  }
}
