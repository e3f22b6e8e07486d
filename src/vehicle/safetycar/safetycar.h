#pragma once
// SafetyCar: the safety-car controller as the drivers reach it. The plain
// form stands for a session without one: a push does nothing.
class SafetyCar {
 public:
  virtual ~SafetyCar() = default;
  // The safety car gives way for two seconds from session time `now`.
  virtual void Push(float /*now*/) {}
};
