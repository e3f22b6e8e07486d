#pragma once
// The engine's torque at a speed, from its rpm-torque curve and its torque,
// power, ram-air and boost values.
struct EngineDefinition;

namespace TorqueCurve {

// The closed-throttle (brake) and full-throttle torques at speed (rad/s) with
// the ram-air factor ram and the boost level boost. A curve of one point
// gives that point's torques at every speed, with no other effect. The
// results are always finite (0 where the arithmetic would not be).
void Evaluate(const EngineDefinition& engine, double speed, double ram, double boost, double& brakeTorque,
              double& throttleTorque);

}  // namespace TorqueCurve
