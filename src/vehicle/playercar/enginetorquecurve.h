#pragma once
// EngineTorqueCurve: the player engine's torque, sampled by the set-up into
// pairs (closed-throttle torque a, full-minus-closed b) every 8 rad/s, with
// the boost multipliers the driver's boost mapping sets.
#include <vector>

struct EngineTorqueCurve {
  static constexpr double kSpacing = 8.0;  // rad/s between two pairs

  struct Pair {
    double closed = 0.0;  // a: torque at closed throttle
    double range = 0.0;   // b: full-throttle torque minus a
  };

  // Torque at engine speed s and throttle th; c is the third input (ram
  // pressure). Speeds outside the table take its first or last pair; an
  // empty table gives 0.
  double Evaluate(double s, double th, double c);
  // The highest speed the table covers.
  double TopSpeed() const { return table.empty() ? 0.0 : kSpacing * static_cast<double>(table.size() - 1); }

  std::vector<Pair> table;
  double lastClosed = 0.0;  // a of the last evaluation
  double lastRange = 0.0;   // b of the last evaluation, boost applied
  double fullTorqueMult = 1.0;   // m_t
  double speedTermBase = 0.0;    // k_s
  double ramTorqueMult = 0.0;    // k_c
  double ramSpeedMult = 0.0;     // k_d
};
