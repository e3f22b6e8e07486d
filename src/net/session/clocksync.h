#pragma once
// The client's game clock against the host's: what a time reply does to the
// clock, and how a pending correction is taken up frame by frame. Pure
// arithmetic; NetComm applies the results.
#include <cstdint>

namespace clocksync {

// An offset above this is jumped over at once.
constexpr double kJumpLimit = 1.0;
// Larger offsets are taken up in steps of at most this much per reply.
constexpr double kStepLimit = 0.5;
// A jump this large early in a session restarts the replay's recording.
constexpr double kReplayRestartLimit = 5.0;
constexpr double kReplayRestartBefore = 120.0;

struct Reply {
  double remote = 0.0;     // the host's clock
  double local = 0.0;      // this machine's game clock
  double roundTrip = 0.0;  // of this reply
  double bestRoundTrip = 0.0;
  double sessionTime = 0.0;
};

struct Outcome {
  enum Kind : std::uint8_t {
    kGradual,  // correction set; nothing shown
    kStep,     // clock set 0.5 s short of the host's, the rest shown in ms
    kJump,     // clock set to the host's
  };
  Kind kind = kGradual;
  double clock = 0.0;       // the new game clock (kStep, kJump)
  double correction = 0.0;  // what the clock still has to take up
  std::int32_t noticeMs = 0;
  bool setPhysicsClock = false;  // kJump forward
  bool restartReplay = false;    // kJump far, early in the session
};

Outcome Decide(const Reply& reply);

// The frame's clock advance for a real frame time; takes its share of the
// correction (at most 2 % of the frame), which it lowers toward 0.
double Absorb(double& correction, double frameTime, double sessionTime);

}  // namespace clocksync
