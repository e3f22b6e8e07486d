// The Steward's lights: the caution lights found by name, their states from
// the phase and the yellow, the lights message and the start-light sounds.
#include <cctype>
#include <string>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/steward.h"

namespace {

constexpr const char* kCautionLight = "CAUTIONLIGHT";
constexpr const char* kCautionGlow = "CAUTIONGLOW";
constexpr const char* kRedSample = "Ambient\\startlight_red.wav";
constexpr const char* kGreenSample = "Ambient\\startlight_greenGO.wav";

std::string Upper(const char* text) {
  std::string out(text);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Packs two states into a byte: low 1 and high 2 give 0x21. A state must fit in 0 to 15, since
// higher bits are cut off.
std::uint8_t Nibbles(std::int32_t low, std::int32_t high) {
  return static_cast<std::uint8_t>((low & 0xF) | ((high & 0xF) << 4));
}

}  // namespace

void Steward::FindCautionLights() {
  cautionLights.clear();
  SceneEngineService& scene = Linked<SceneEngineService>();
  const std::int32_t count = scene.TrackInstanceCount();
  for (std::int32_t n = 0; n < count; ++n) {
    const char* name = scene.InstanceName(scene.TrackInstance(n));
    const std::string upper = Upper(name);
    const std::size_t at = upper.find(kCautionLight);
    if (at == std::string::npos) continue;
    // The glow's name takes over whatever follows the light's name, so "CautionLight_T1" looks for
    // "CAUTIONGLOW_T1". Text in front of the match is dropped, while the light itself is attached
    // under its unchanged name.
    const std::string glow = kCautionGlow + upper.substr(at + std::char_traits<char>::length(kCautionLight));
    auto light = std::make_unique<StewardLight>(*this);
    light->Attach(name, glow.c_str());
    cautionLights.push_back(std::move(light));
  }
}

void Steward::SetCautionLights(std::int32_t state) {
  for (const std::unique_ptr<StewardLight>& light : cautionLights) light->SetState(state);
}

void Steward::UpdateCautionLights() {
  const std::int32_t phase = game.sessionPhase;
  // State 0 stands for the remaining cases: phases outside green flag to session over, and yellow
  // states such as 0 or 6 within them.
  std::int32_t state = 0;
  if (phase == kSessionStopped) {
    state = 2;
  } else if (phase >= kGreenFlag && phase <= kSessionOver) {
    if (yellowState >= 1 && yellowState <= 5) state = 1;
    if (yellowState == 7) state = 2;
  }
  SetCautionLights(state);
}

// SetCautionLights gives the lights one common state and starts with the first, so the first can
// speak for them, even in a message raised while the others still wait for their turn.
std::int32_t Steward::GetCautionLightState() const {
  return cautionLights.empty() ? 0 : cautionLights.front()->sentState;
}

void Steward::ShowLights(const std::int32_t (&states)[4]) {
  // The order start, pit in, pit out, caution is the one ApplyLightsMessage uses for its states. A
  // negative entry leaves that light as it is.
  StewardLight* lights[3] = {&startLight, &pitInLight, &pitOutLight};
  for (std::size_t n = 0; n < 3; ++n)
    if (states[n] >= 0) lights[n]->SetState(states[n]);
  if (states[3] >= 0) SetCautionLights(states[3]);
}

void Steward::ShowLiveLights() {
  startLight.ShowLive();
  pitInLight.ShowLive();
  pitOutLight.ShowLive();
  for (const std::unique_ptr<StewardLight>& light : cautionLights) light->ShowLive();
}

void Steward::SendLightsMessage() {
  VehicleMessage& record = RaiseRaceMessage(racemessages::kLights, racemessages::kLightsDelivery);
  // Byte 0 holds the start light in its low half and the pit-in light in its high half; byte 1
  // holds pit out and caution likewise. ApplyLightsMessage must unpack the same layout.
  record.WriteU8(0, Nibbles(startLight.sentState, pitInLight.sentState));
  record.WriteU8(1, Nibbles(pitOutLight.sentState, GetCautionLightState()));
}

void Steward::ApplyLightsMessage(const VehicleMessage& message) {
  const std::int32_t states[4] = {message.ReadU8(0) & 0xF, message.ReadU8(0) >> 4, message.ReadU8(1) & 0xF,
                                  message.ReadU8(1) >> 4};
  startLight.SetState(states[0]);
  pitInLight.SetState(states[1]);
  pitOutLight.SetState(states[2]);
  SetCautionLights(states[3]);
  // The replay gets the states as received, in the order ShowLights expects.
  Linked<ReplayService>().StoreLightRecord(states);
}

void Steward::PlayStartLightSound(std::int32_t state) {
  if (startLightSoundLevel >= state) return;
  // Raised before the checks below, so each state gets one attempt only: a light without a
  // position or a missing sample is not tried again while the level stands.
  startLightSoundLevel = state;
  float position[3] = {};
  if (startLight.light == nullptr || !Linked<SceneEngineService>().FirstMeshPosition(startLight.light, position))
    return;
  // With a lightCount of 5, state 6 plays the green sample and states 1 to 5 the red one.
  const std::int32_t sample = state == lightCount + 1 ? greenSample : redSample;
  if (sample == 0) return;
  Linked<SoundService>().PlaySample(sample, position, Linked<PlayerFileItems>().soundFXVolume.value);
}

void Steward::CreateStartLightSamples() {
  SoundService& sound = Linked<SoundService>();
  const std::string folder = sound.SoundFolder();
  const float gain = Linked<PlayerFileItems>().soundFXVolume.value;
  redSample = sound.CreateSample((folder + kRedSample).c_str(), gain, 0);
  greenSample = sound.CreateSample((folder + kGreenSample).c_str(), gain, 0);
}

void Steward::ReleaseStartLightSamples() {
  SoundService& sound = Linked<SoundService>();
  // Each handle returns to 0 once destroyed, so a second call finds nothing to release.
  for (std::int32_t* sample : {&redSample, &greenSample}) {
    if (*sample == 0) continue;
    sound.StopSample(*sample);
    sound.DestroySample(*sample);
    *sample = 0;
  }
}
