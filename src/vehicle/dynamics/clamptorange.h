#pragma once
// Holds value inside low..high; below low wins when the range is empty.
inline void ClampToRange(double& value, double low, double high) {
  if (value < low) {
    value = low;
  } else if (value > high) {
    value = high;
  }
}
