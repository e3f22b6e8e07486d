#pragma once
// YawFactor: how an aerodynamic surface's lift changes when the air meets
// the car at a yaw angle: a rise to the peak multiplier at the peak yaw and
// back by twice that, and a loss for air from the side.
struct YawFactor {
  // s: the sideways loss; peakYaw in radians; m: the peak multiplier.
  void Setup(double s, double peakYaw, double m);
  // The multiplier for lateral speed a and longitudinal speed b (forward
  // motion has b < 0).
  double Evaluate(double a, double b) const;

  double sideways = 0.0;
  double twicePeak = 0.0;
  double piOverPeak = 0.0;  // 0 when the peak yaw is not positive
  double halfRise = 0.0;    // (m - 1) / 2
};
