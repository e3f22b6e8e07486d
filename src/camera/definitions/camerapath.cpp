#include "camera/definitions/camerapath.h"

int CameraPath::SetPoints(std::span<const ControlPoint> source) {
  if (source.size() < kMinPoints) return 1;
  points.assign(source.begin(), source.end());
  float distance = 0.0f;
  points[0].distance = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    distance += (points[i].point - points[i - 1].point).Length();
    points[i].distance = distance;
  }
  length = points[points.size() - 3].distance;
  return 0;
}

const ControlPoint* CameraPath::GetControlPoint(std::int32_t i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return &points[static_cast<std::size_t>(i)];
}

// Stretch i runs from point i + 1 to point i + 2 over the distance from
// point i to point i + 1. A stretch of no length is never chosen, so two
// points in one place cannot divide by zero.
const Vector3* CameraPath::PointAt(float s) {
  if (points.empty()) return nullptr;
  evaluated = 1;
  const std::size_t n = points.size();
  if (n < kMinPoints || s < 0.0f) {
    lastParameter = 0.0f;
    lastPoint = points[n < 2 ? 0 : 1].point;
    return &lastPoint;
  }
  if (!(s < length)) {
    lastParameter = length;
    lastPoint = points[n - 2].point;
    return &lastPoint;
  }
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    const float start = points[i].distance;
    const float end = points[i + 1].distance;
    if (!(start <= s && s < end)) continue;
    const float t = (s - start) / (end - start);
    const float t2 = t * t;
    const float t3 = t2 * t;
    lastPoint = 0.5f * ((2.0f * t2 - t3 - t) * points[i].point + (3.0f * t3 - 5.0f * t2 + 2.0f) * points[i + 1].point +
                        (t + 4.0f * t2 - 3.0f * t3) * points[i + 2].point + (t3 - t2) * points[i + 3].point);
    lastParameter = s;
    return &lastPoint;
  }
  lastParameter = length;
  lastPoint = points[n - 2].point;
  return &lastPoint;
}

void CameraPath::Clear() {
  points.clear();
  length = 0.0f;
}
