/*
 * Times a flag; a clear-to-set change zeroes the timer.
 */
#include "vehicle/safetycar/timedflag.h"

void TimedFlag::Set(bool on) {
  if (on && !flag) timer = 0.0f;
  flag = on;
}

void TimedFlag::Advance(float seconds) {
  if (flag) timer += seconds;
}
