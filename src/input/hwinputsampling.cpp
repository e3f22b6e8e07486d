// The input module's sampling: the samples the thread (or a request of the
// physics) takes, and the driver's inputs at a physics time.
#include <algorithm>
#include <cmath>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "input/hwinput.h"

namespace {

// Indices into the controls. GetInputsAt subtracts kReverseGear to get a gear number, so the gear
// controls from 30 to 37 must stay consecutive and in order.
enum Control : int {
  kThrottle = 0,
  kBrake = 1,
  kSteerLeft = 2,
  kSteerRight = 3,
  kShiftUp = 4,
  kShiftDown = 5,
  kNeutral = 6,
  kClutch = 7,
  kTcOverride = 17,
  kLaunchControl = 18,
  kReverseGear = 30,
  kSeventhGear = 37,
  kHandbrake = 44,
};

// The controls each sample records, in the order it records them.
constexpr int kSampledControls[] = {0, 1, 2, 3, 4, 5, 6, 7, 17, 18, 30, 31, 32, 33, 34, 35, 36, 37, 44};

// The order of the analog values and of the filter's histories.
enum Analog : std::size_t { kThrottleValue, kBrakeValue, kHandbrakeValue, kSteeringValue, kClutchValue };

}  // namespace

// The controllers are read before the controls because the bindings point to the input records
// that the slots fill.
void HWInput::SampleDevices() {
  for (int slot = 0; slot < kControllerCount; ++slot) UpdateSlotInputs(slot, true);
  for (int control : kSampledControls)
    controls[static_cast<std::size_t>(control)].EvaluateSample(sampler.latest, keyboard);
}

void HWInput::TakeSample() {
  sampler.Advance();
  SampleDevices();
}

// Samples of 0.2 and 0.6 at fraction 0.25 give 0.3.
float HWInput::InterpolateControl(int control, int older, int newer, float fraction) const {
  const ControlState& state = controls[static_cast<std::size_t>(control)];
  const float a = state.sampleValue[static_cast<std::size_t>(older)];
  const float b = state.sampleValue[static_cast<std::size_t>(newer)];
  return std::clamp(a + (b - a) * fraction, 0.0f, 1.0f);
}

// Returns the values in the order of the Analog enum. Steering is right minus left, so 0.7 right
// and 0.1 left give 0.6, and equal values cancel.
AnalogFilter::Values HWInput::SampledAnalog(int older, int newer, float fraction) const {
  const auto at = [&](int control) { return InterpolateControl(control, older, newer, fraction); };
  return {at(kThrottle), at(kBrake), at(kHandbrake), at(kSteerRight) - at(kSteerLeft), at(kClutch)};
}

AnalogFilter::Values HWInput::FrameAnalog() const {
  const auto at = [&](int control) { return controls[static_cast<std::size_t>(control)].value; };
  return {at(kThrottle), at(kBrake), at(kHandbrake), at(kSteerRight) - at(kSteerLeft), at(kClutch)};
}

// Feeds the filter with frame values for the path without sampling; while sampling is on,
// GetInputsAt rebuilds the histories from the ring before it applies the filter.
void HWInput::PushFilterHistory() { filter.Push(FrameAnalog(), controllerFile_.filterSamples.value); }

// Collects analog values and presses under the input mutex, then turns them into a gear request
// and ramped pedals and steering. Each call advances the ramps by frameStep, so asking twice for
// one step would move keyboard inputs twice.
void HWInput::GetInputsAt(float frameStep, DriverInputs& out, double time) {
  AnalogFilter::Values analog{};
  // A control's press at the nearer sample (or in this frame).
  std::array<bool, kControlCount> pressed{};
  {
    auto lock = LockInput();
    const int filterMask = controllerFile_.analogControlFilter.value;
    const int n = controllerFile_.filterSamples.value;
    if (sampler.On()) {
      double offset = 0.0;
      if (time != kNewestSample) {
        // Places the requested time relative to the newest sample: age 0.004 plus lag 0.002, less
        // the 0.005 the clock is past the requested time, gives 0.001. Without lag, a positive
        // offset means the time lies after that sample.
        const auto offsetNow = [&] {
          const double lag = inputLag ? inputLag() : 0.0;
          const double clock = gameClock ? gameClock() : Linked<VidManService>().SessionClock();
          return static_cast<double>(static_cast<float>(sampler.Age() + lag)) - (clock - time);
        };
        offset = offsetNow();
        // The newest sample is too old for this time, so another is taken here under the lock
        // already held. The offset is then worked out again because the sample's age has changed.
        if (offset > InputSampler::kMinimumAge && sampler.Age() > InputSampler::kRequestAge) {
          TakeSample();
          offset = offsetNow();
        }
      }
      const InputSampler::Position at = sampler.Locate(offset);
      analog = SampledAnalog(at.older, at.newer, at.fraction);
      TRACE(3, "Inputs at %.4f s: samples %d-%d at %.3f: throttle %.3f brake %.3f steering %.3f", time, at.older,
            at.newer, static_cast<double>(at.fraction), static_cast<double>(analog[kThrottleValue]),
            static_cast<double>(analog[kBrakeValue]), static_cast<double>(analog[kSteeringValue]));
      // A press cannot be interpolated, so the nearer sample decides; a tie at 0.5 goes to the
      // newer.
      const auto digital = static_cast<std::size_t>(at.fraction >= 0.5f ? at.newer : at.older);
      for (int control : kSampledControls)
        pressed[static_cast<std::size_t>(control)] = controls[static_cast<std::size_t>(control)].samplePressed[digital];
      if (filterMask > 0) {
        // Each history entry is interpolated at the same fraction as the current value, so the
        // entries keep the samples' spacing. The modulo carries a pair across the end of the ring.
        const int first = sampler.FilterStart(at.newer, n);
        for (int i = 0; i < std::clamp(n, AnalogFilter::kMinSamples, AnalogFilter::kMaxSamples); ++i) {
          const int older = (first + i) % InputSampler::kRingSize;
          const AnalogFilter::Values v = SampledAnalog(older, (older + 1) % InputSampler::kRingSize, at.fraction);
          for (std::size_t q = 0; q < v.size(); ++q) filter.histories[q][static_cast<std::size_t>(i)] = v[q];
        }
      }
    } else {
      analog = FrameAnalog();
      for (int control : kSampledControls)
        pressed[static_cast<std::size_t>(control)] = controls[static_cast<std::size_t>(control)].pressed;
    }
    if (filterMask > 0) filter.Apply(filterMask, n, analog);
  }

  out = DriverInputs{};
  out.shiftUp = pressed[kShiftUp] ? 1 : 0;
  out.shiftDown = pressed[kShiftDown] ? 1 : 0;
  out.neutral = pressed[kNeutral] ? 1 : 0;
  out.tcOverride = pressed[kTcOverride] ? 1 : 0;
  out.launchControl = pressed[kLaunchControl] ? 1 : 0;
  out.gearRequest = -2;
  if (gearsBound) {
    // Counts down so that the highest pressed gear wins and reverse counts only when no other is
    // pressed: control 33 gives 3, control 30 gives -1. A request still at -2 means that no gear
    // was asked for.
    for (int gear = kSeventhGear; gear >= kReverseGear && out.gearRequest == -2; --gear)
      if (pressed[static_cast<std::size_t>(gear)]) out.gearRequest = gear == kReverseGear ? -1 : gear - kReverseGear;
    // With button hold on, letting go of the gear buttons asks for gear 0 instead of leaving the
    // request open.
    if (out.gearRequest == -2 && controllerFile_.gearSelectButtonHold.value != 0) out.gearRequest = 0;
  }

  InputRamps::Settings& rates = ramps.settings;
  rates.weighted = controllerFile_.keyboardWeighted.value != 0;
  rates.damping = controllerFile_.keyboardDamping.value;
  rates.steering = controllerFile_.keyboardSteering.value;
  rates.throttle = controllerFile_.keyboardThrottle.value;
  rates.brake = controllerFile_.keyboardBrake.value;
  rates.clutch = controllerFile_.keyboardClutch.value;
  const auto onAxis = [this](int control) {
    return controls[static_cast<std::size_t>(control)].kind == ControlState::kAxisBound;
  };
  const auto pedal = [&](InputRamps::Pedal which, int control, Analog value) {
    return ramps.StepPedal(which, onAxis(control), analog[value], pressed[static_cast<std::size_t>(control)],
                           pressed[kBrake], frameStep);
  };
  out.throttle = pedal(InputRamps::Pedal::kThrottle, kThrottle, kThrottleValue);
  out.brake = pedal(InputRamps::Pedal::kBrake, kBrake, kBrakeValue);
  out.handbrake = pedal(InputRamps::Pedal::kHandbrake, kHandbrake, kHandbrakeValue);
  out.clutch = pedal(InputRamps::Pedal::kClutch, kClutch, kClutchValue);
  // Both halves must be on axes; with one on a key, steering ramps from the presses and ignores
  // the analog value.
  out.steering = ramps.StepSteering(onAxis(kSteerLeft) && onAxis(kSteerRight), analog[kSteeringValue],
                                    pressed[kSteerLeft], pressed[kSteerRight], frameStep);
}
