#pragma once
// Which cars are drawn in full detail: the nearest ones in front of the
// viewed car, as many as the detail setting allows.
#include <cstdint>
#include <vector>

#include "scene/vehicledrawlink.h"

inline constexpr int kMaxDrawListCars = 105;
inline constexpr int kMinVisibleVehicles = 6;

// The cap (with the extra cars when asked, at most 105) scaled by the detail
// factor, at least the least "Max Visible Vehicles".
int FullDetailCount(int maxVisible, int extraVisible, bool withExtra, double detailFactor);
// The viewed car's forward direction from the view's angles.
Vector3 DrawListForward(const Vector3& viewAngles);
// The full-detail choice of every car: all when there are at most `full`;
// otherwise those strictly nearer than the `full`-th smallest distance, where
// a car behind the viewer counts its height a quarter, a car in its garage
// spot three times as far and a car in full detail already 5 nearer.
std::vector<bool> ChooseFullDetail(const std::vector<DrawListCar>& cars, int viewed, const Vector3& forward,
                                   int full, const std::vector<std::uint8_t>& fullDetail);
