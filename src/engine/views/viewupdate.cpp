// Making a view current on the device, and projecting through it.
#include <cmath>
#include <limits>

#include "engine/views/viewops.h"
#include "foundation/math/enginematrix.h"
#include "foundation/math/projecttoview.h"
#include "gfxdevice/vorngraphicsdevice.h"

void UpdateView(View& view, std::uint32_t what) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if ((what & kUpdatePose) != 0) {
    EngineMatrix camera;
    Matrix4::FromTransform(camera, view.transform);
    view.cameraMatrix = camera.m;
    view.viewMatrix = view.transform.m;
    EngineMatrix frame;
    frame.m = view.transform.m;
    Matrix4 transposed;
    Matrix4::Transpose(frame, transposed);
    for (int n = 0; n < 6; ++n) Matrix4::TransformPlane(view.worldPlanes[n], view.viewPlanes[n], transposed);
    view.eye = -view.transform.position;
    Matrix4::TransformPoint(view.sphereCentreView, view.sphereCentre, view.cameraMatrix);
  }
  if ((what & kUpdateProjection) != 0) {
    if ((what & kUpdateOrthographic) != 0) {
      Matrix4::OrthoLH(2.0f * view.sphereRadius, 2.0f * view.sphereRadius, view.nearDistance, view.farDistance,
                       view.projection);
    } else {
      view.BuildProjection(view.projection);
    }
  }
  if ((what & kUpdateTarget) != 0) device.SetRenderTarget(view.renderTarget, &view);
  if ((what & kUpdateViewport) != 0) device.SetViewViewport(&view);
  if ((what & (kUpdatePose | kUpdateProjection)) != 0) {
    Matrix4::Multiply(view.viewMatrix, view.projection, view.viewProjection);
  }
  // The device draws through this view from now on: its transforms with an
  // identity world.
  const auto flagged = [](const Matrix4& matrix) {
    EngineMatrix value;
    value.flags = 0;
    value.m = matrix;
    return value;
  };
  device.SetTransform(1, flagged(Matrix4::Identity()));
  device.SetTransform(2, flagged(view.viewMatrix));
  device.SetTransform(4, flagged(view.projection));
  if ((what & kUpdateConstants) != 0 && device.constants.scene != nullptr) {
    device.SetSceneConstants(device.constants.scene, &view);
  }
}

void ProjectToScreen(const View& view, const Vector3& point, std::int32_t& x, std::int32_t& y) {
  Vector3 viewPoint;
  Matrix4::TransformPoint(point, viewPoint, view.transform.m);
  // On the eye plane the point lies infinitely far out: it goes to the edge
  // its side gives (the centre when it has none).
  if (viewPoint.z == 0.0f) viewPoint.z = std::numeric_limits<float>::min();
  float pixelX = 0.0f, pixelY = 0.0f;
  ProjectViewPoint(view, viewPoint, pixelX, pixelY);
  x = static_cast<std::int32_t>(pixelX);
  y = static_cast<std::int32_t>(pixelY);
}
