/*
 * Plays force feedback effects on a joystick through SDL, either with the haptic subsystem or by
 * mixing the effects down to two rumble motors. OpenHaptic picks the implementation from what the
 * joystick supports, and callers then work through HapticDevice with the integer ids that Create
 * returns. The haptic path translates each effect into an SDL structure and leaves playback to
 * SDL, while the rumble path keeps the effects itself and recomputes both motors after a change. A
 * third implementation writes its calls as text, using DescribeHapticEffect for the effect's
 * contents.
 */
#include "platform/hapticdevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/joystickdevice.h"

namespace platform {
namespace {

// Effect strengths run to 10000 at full force, SDL's signed levels to 32767.
constexpr double kFullScale = 10000.0;
constexpr double kSdlFullScale = 32767.0;

// Keeps the sign and limits the value to full scale before the cast, which could not hold more:
// 5000 gives 16383, and -20000 gives -32767.
Sint16 Level(std::int32_t value) {
  return static_cast<Sint16>(std::clamp(value / kFullScale, -1.0, 1.0) * kSdlFullScale);
}
Uint16 Magnitude(std::uint32_t value) {
  return static_cast<Uint16>(std::min(value / kFullScale, 1.0) * kSdlFullScale);
}
// SDL holds these times in 16 bits, so longer ones stop at 65535 ms instead of wrapping round.
// Parts of a millisecond are dropped.
Uint16 Milliseconds(std::uint32_t microseconds) {
  return static_cast<Uint16>(std::min<std::uint32_t>(microseconds / 1000u, 0xFFFFu));
}
// The infinite marker has to be tested before the division, or it would turn into a long but
// finite time.
Uint32 Length(std::uint32_t microseconds) {
  return microseconds == HapticEffect::kInfinite ? SDL_HAPTIC_INFINITY : microseconds / 1000u;
}

// A wave without a case of its own plays as a sine.
Uint16 WaveType(HapticWave wave) {
  switch (wave) {
    case HapticWave::kTriangle:
      return SDL_HAPTIC_TRIANGLE;
    case HapticWave::kSawtoothUp:
      return SDL_HAPTIC_SAWTOOTHUP;
    case HapticWave::kSawtoothDown:
      return SDL_HAPTIC_SAWTOOTHDOWN;
    default:
      return SDL_HAPTIC_SINE;
  }
}

// Places each direction component at its axis number, not at its position in the list: axes {1, 0}
// with directions {5, 7} give dir[0] = 7 and dir[1] = 5. SDL's vector has three slots, so axes
// outside 0 to 2 are left out.
SDL_HapticDirection Direction(const HapticEffect& effect) {
  SDL_HapticDirection direction{};
  direction.type = SDL_HAPTIC_CARTESIAN;
  for (int i = 0; i < std::min(effect.axisCount, 3); ++i) {
    const int axis = effect.axes[static_cast<std::size_t>(i)];
    if (axis >= 0 && axis < 3) direction.dir[axis] = effect.directions[static_cast<std::size_t>(i)];
  }
  return direction;
}

// SDL_HapticEffect is a union in which each member begins with its type, so a case fills just the
// member that its type selects. The rest stays zero from the initializer.
SDL_HapticEffect ToSdl(const HapticEffect& effect) {
  SDL_HapticEffect out{};
  switch (effect.kind) {
    case HapticKind::kPeriodic: {
      out.type = WaveType(effect.wave);
      SDL_HapticPeriodic& p = out.periodic;
      p.type = out.type;
      p.direction = Direction(effect);
      p.length = Length(effect.duration);
      // A period under 1000 microseconds would round down to 0, so 1 ms is the floor.
      p.period = std::max<Uint16>(1, Milliseconds(effect.period));
      // Magnitude stops at 32767, so the cast to the signed field cannot turn it negative.
      p.magnitude = static_cast<Sint16>(Magnitude(effect.magnitude));
      p.offset = Level(effect.offset);
      break;
    }
    case HapticKind::kFriction:
    case HapticKind::kDamper:
    case HapticKind::kSpring: {
      out.type = effect.kind == HapticKind::kFriction ? SDL_HAPTIC_FRICTION
                 : effect.kind == HapticKind::kDamper ? SDL_HAPTIC_DAMPER
                                                      : SDL_HAPTIC_SPRING;
      SDL_HapticCondition& c = out.condition;
      c.type = out.type;
      c.direction = Direction(effect);
      c.length = Length(effect.duration);
      // SDL keeps three entries per condition array, which caps the loop. Entries follow the order
      // of the effect's axis list; positive values go to SDL's right side and negative ones to its
      // left.
      for (int i = 0; i < std::min(effect.axisCount, 3); ++i) {
        const HapticCondition& from = effect.conditions[static_cast<std::size_t>(i)];
        c.right_sat[i] = Magnitude(static_cast<std::uint32_t>(std::abs(from.positiveSaturation)));
        c.left_sat[i] = Magnitude(static_cast<std::uint32_t>(std::abs(from.negativeSaturation)));
        c.right_coeff[i] = Level(from.positiveCoefficient);
        c.left_coeff[i] = Level(from.negativeCoefficient);
        c.deadband[i] = Magnitude(static_cast<std::uint32_t>(std::abs(from.deadBand)));
        c.center[i] = Level(from.offset);
      }
      break;
    }
    case HapticKind::kConstant: {
      out.type = SDL_HAPTIC_CONSTANT;
      SDL_HapticConstant& k = out.constant;
      k.type = out.type;
      k.direction = Direction(effect);
      k.length = Length(effect.duration);
      k.level = Level(effect.level);
      k.attack_length = Milliseconds(effect.attackTime);
      k.attack_level = Magnitude(effect.attackLevel);
      k.fade_length = Milliseconds(effect.fadeTime);
      k.fade_level = Magnitude(effect.fadeLevel);
      break;
    }
  }
  return out;
}

// Owns the opened SDL haptic handle and closes it on destruction. Ids are SDL's own effect ids,
// and Create passes on SDL's negative result when it fails.
class SdlHaptic final : public HapticDevice {
 public:
  explicit SdlHaptic(SDL_Haptic* haptic) : haptic_(haptic) {}
  ~SdlHaptic() override { SDL_HapticClose(haptic_); }
  int ActuatorAxes() const override { return std::clamp(SDL_HapticNumAxes(haptic_), 0, HapticEffect::kMaxAxes); }
  int Create(const HapticEffect& effect) override {
    SDL_HapticEffect sdl = ToSdl(effect);
    return SDL_HapticNewEffect(haptic_, &sdl);
  }
  bool Update(int id, const HapticEffect& effect) override {
    SDL_HapticEffect sdl = ToSdl(effect);
    return SDL_HapticUpdateEffect(haptic_, id, &sdl) == 0;
  }
  bool Start(int id, std::uint32_t iterations) override {
    return SDL_HapticRunEffect(haptic_, id, iterations == HapticEffect::kInfinite ? SDL_HAPTIC_INFINITY : iterations) == 0;
  }
  bool Stop(int id) override { return SDL_HapticStopEffect(haptic_, id) == 0; }
  void Destroy(int id) override { SDL_HapticDestroyEffect(haptic_, id); }
  bool SetGain(int gain) override {
    // Gain comes in as 0 to 10000 and SDL wants 0 to 100, so 7500 becomes 75. A device without
    // gain control reports success and is left alone, as SetAutocentreOff does for autocentring.
    return (SDL_HapticQuery(haptic_) & SDL_HAPTIC_GAIN) == 0 || SDL_HapticSetGain(haptic_, std::clamp(gain / 100, 0, 100)) == 0;
  }
  bool SetAutocentreOff() override {
    return (SDL_HapticQuery(haptic_) & SDL_HAPTIC_AUTOCENTER) == 0 || SDL_HapticSetAutocenter(haptic_, 0) == 0;
  }
  bool SetActuators(bool on) override {
    // Unlike gain, a missing pause feature is a failure, because the request to silence or wake
    // the motors cannot be met.
    if ((SDL_HapticQuery(haptic_) & SDL_HAPTIC_PAUSE) == 0) return false;
    return (on ? SDL_HapticUnpause(haptic_) : SDL_HapticPause(haptic_)) == 0;
  }

 private:
  SDL_Haptic* haptic_;
};

// A pad with two rumble motors and no effects: the effects' strengths on
// the first axis drive the low-frequency motor, on the second the high one.
class SdlRumble final : public HapticDevice {
 public:
  // The joystick is borrowed, not owned. It must stay open for the life of this object, since even
  // the destructor uses it to stop the motors.
  explicit SdlRumble(SDL_Joystick* joystick) : joystick_(joystick) {}
  ~SdlRumble() override { SDL_JoystickRumble(joystick_, 0, 0, 0); }
  int ActuatorAxes() const override { return 2; }
  bool RumbleOnly() const override { return true; }
  int Create(const HapticEffect& effect) override {
    // A new effect is stored silent and does not reach the motors until Start. Ids count up from 0
    // and are not reused after Destroy.
    effects_[next_] = {effect, false};
    return next_++;
  }
  bool Update(int id, const HapticEffect& effect) override {
    const auto found = effects_.find(id);
    if (found == effects_.end()) return false;
    found->second.effect = effect;
    return Apply();
  }
  // The iteration count and the effect's duration play no part here; an effect counts towards the
  // motors until Stop or Destroy.
  bool Start(int id, std::uint32_t /*iterations*/) override { return Playing(id, true); }
  bool Stop(int id) override { return Playing(id, false); }
  void Destroy(int id) override {
    effects_.erase(id);
    Apply();
  }
  bool SetGain(int gain) override {
    gain_ = std::clamp(gain, 0, 10000);
    return Apply();
  }
  bool SetAutocentreOff() override { return true; }
  bool SetActuators(bool on) override {
    on_ = on;
    return Apply();
  }

 private:
  struct Playing_ {
    HapticEffect effect;
    bool playing = false;
  };
  bool Playing(int id, bool playing) {
    const auto found = effects_.find(id);
    if (found == effects_.end()) return false;
    found->second.playing = playing;
    return Apply();
  }
  // Rebuilds both motor strengths from all playing effects, so each change to effects_, gain_ or
  // on_ has to be followed by this call. With actuators off the sums stay 0 and the motors are
  // silenced, but the playing flags survive for when they come back on.
  bool Apply() {
    double motors[2] = {0.0, 0.0};
    if (on_)
      for (const auto& [id, entry] : effects_) {
        if (!entry.playing) continue;
        const HapticEffect& e = entry.effect;
        const double strength = (std::abs(e.offset) + static_cast<double>(e.magnitude) + std::abs(e.level)) / kFullScale;
        // Axis 0 feeds the first motor and any other axis the second. Effects add up, and an
        // effect on both axes drives both motors at full strength.
        for (int i = 0; i < std::min(e.axisCount, 2); ++i) motors[e.axes[static_cast<std::size_t>(i)] == 0 ? 0 : 1] += strength;
      }
    const auto scale = [this](double v) {
      // Gain is applied to the sum before limiting it: a strength of 0.5 at gain 5000 gives 0.25,
      // or 16383 of 65535.
      return static_cast<Uint16>(std::clamp(v * gain_ / kFullScale, 0.0, 1.0) * 0xFFFF);
    };
    return SDL_JoystickRumble(joystick_, scale(motors[0]), scale(motors[1]), 0xFFFFFFFFu) == 0;
  }
  SDL_Joystick* joystick_;
  std::map<int, Playing_> effects_;
  int next_ = 0;
  int gain_ = 10000;
  bool on_ = true;
};

}  // namespace

// Returns null when there is no handle, no supported feedback or a failed open. Full haptics take
// precedence, and a haptic joystick that fails to open does not fall back to rumble. The rumble
// device keeps using the joystick's handle, so the JoystickDevice must outlive it.
std::unique_ptr<HapticDevice> OpenHaptic(JoystickDevice& joystick) {
  SDL_Joystick* handle = joystick.Handle();
  if (handle == nullptr) return nullptr;
  if (SDL_JoystickIsHaptic(handle) == 1) {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    if (SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(handle)) return std::make_unique<SdlHaptic>(haptic);
    return nullptr;
  }
  if (SDL_JoystickHasRumble(handle) == SDL_TRUE) return std::make_unique<SdlRumble>(handle);
  return nullptr;
}

std::string DescribeHapticEffect(const HapticEffect& e) {
  // Both tables are indexed by the enum's numeric value, so their order has to follow the enums
  // and a new enumerator needs its entry here.
  static constexpr const char* kKinds[] = {"periodic", "friction", "damper", "spring", "constant"};
  static constexpr const char* kWaves[] = {"sine", "square", "triangle", "sawtooth-up", "sawtooth-down"};
  std::string text = kKinds[static_cast<int>(e.kind)];
  if (e.kind == HapticKind::kPeriodic) text += std::string(" ") + kWaves[static_cast<int>(e.wave)];
  text += " axes";
  for (int i = 0; i < e.axisCount; ++i)
    text += " " + std::to_string(e.axes[static_cast<std::size_t>(i)]) + "/" +
            std::to_string(e.directions[static_cast<std::size_t>(i)]);
  switch (e.kind) {
    case HapticKind::kPeriodic:
      text += " magnitude " + std::to_string(e.magnitude) + " offset " + std::to_string(e.offset) + " period " +
              std::to_string(e.period);
      break;
    case HapticKind::kConstant:
      text += " level " + std::to_string(e.level) + " duration " + std::to_string(e.duration);
      break;
    // Friction, damper and spring are described by their first axis condition alone.
    default:
      text += " coefficient " + std::to_string(e.conditions[0].positiveCoefficient) + " saturation " +
              std::to_string(e.conditions[0].positiveSaturation);
      break;
  }
  return text;
}

// The id is written before it is advanced, so the text carries the same number the caller
// receives.
int RecordingHaptic::Create(const HapticEffect& effect) {
  Record("create " + std::to_string(next_) + " " + DescribeHapticEffect(effect));
  return next_++;
}
bool RecordingHaptic::Update(int id, const HapticEffect& effect) {
  // Skips building the description when there is no log to receive it.
  if (log_ != nullptr) Record("update " + std::to_string(id) + " " + DescribeHapticEffect(effect));
  return true;
}
bool RecordingHaptic::Start(int id, std::uint32_t iterations) {
  Record("start " + std::to_string(id) + (iterations == HapticEffect::kInfinite ? " endless" : " once"));
  return true;
}
bool RecordingHaptic::Stop(int id) {
  Record("stop " + std::to_string(id));
  return true;
}
void RecordingHaptic::Destroy(int id) { Record("destroy " + std::to_string(id)); }
bool RecordingHaptic::SetGain(int gain) {
  Record("gain " + std::to_string(gain));
  return true;
}
bool RecordingHaptic::SetAutocentreOff() {
  Record("autocentre off");
  return true;
}
bool RecordingHaptic::SetActuators(bool on) {
  Record(on ? "actuators on" : "actuators off");
  return true;
}

}  // namespace platform
