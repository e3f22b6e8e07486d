// A view's pose, lens, viewport and flags.
#include <algorithm>
#include <cmath>

#include "engine/views/viewops.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

void SetEyeAngles(View& view) { view.orientation = -view.transform.angles; }

}  // namespace

// The stored position includes the view's offset, and the eye is its negation: z 150 with no
// offset gives an eye z of -150.
void SetViewPosition(View& view, float x, float y, float z) {
  const Vector3 position = Vector3{x, y, z} + view.positionOffset;
  view.transform.SetPosition(position.x, position.y, position.z);
  view.eye = -view.transform.position;
}

void SetViewOrientation(View& view, float a, float b, float c) {
  if ((view.flags & View::kAngleOffsetActive) == 0) {
    view.transform.SetAngles(a, b, c);
    SetEyeAngles(view);
    return;
  }
  // With an offset active the two turns are combined as rotations, not added angle by angle: both
  // sets become matrices, and the angles read from their product are stored with their signs
  // flipped.
  Transform first, offset, product;
  first.SetAngles(a, b, c);
  offset.SetAngles(view.angleOffset.x, view.angleOffset.y, view.angleOffset.z);
  Matrix4::Multiply(first.m, offset.m, product.m);
  float e1 = 0.0f, e2 = 0.0f, e3 = 0.0f;
  product.GetEuler(&e1, &e2, &e3);
  view.transform.SetAngles(-e1, -e2, -e3);
  SetEyeAngles(view);
}

void SetViewPose(View& view, float x, float y, float z, float a, float b, float c) {
  SetViewOrientation(view, a, b, c);
  SetViewPosition(view, x, y, z);
}

void SetViewAngleOffset(View& view, float a, float b, float c) {
  // The old offset comes off before the new one goes on, so repeated calls do not pile up: an
  // angle of 0.5 holding an offset of 0.2 has a base of 0.3, and a new offset of 0.3 makes it 0.6.
  const Vector3 base = view.transform.angles - view.angleOffset;
  view.angleOffset = {a, b, c};
  const Vector3 turned = base + view.angleOffset;
  view.transform.SetAngles(turned.x, turned.y, turned.z);
  if (a != 0.0f || b != 0.0f || c != 0.0f) {
    view.flags |= View::kAngleOffsetActive;
  } else {
    // An all-zero offset clears the flag, which sends SetViewOrientation back to storing its
    // angles directly.
    view.flags &= ~View::kAngleOffsetActive;
  }
}

void GetViewPose(const View& view, float* x, float* y, float* z, float* a, float* b, float* c) {
  view.transform.GetPosition(x, y, z);
  view.transform.GetAngles(a, b, c);
}

// Sets the vertical angle, works out the horizontal one, then rebuilds the planes and sphere that
// depend on them and on the clip distances. SetViewRect and SetViewClip end here for that reason.
void SetViewFOV(View& view, float fovX, float fovY, std::uint32_t flags) {
  // Only the vertical angle is compared, so a call that changes just fovX needs kViewFovForce to
  // have an effect.
  if ((flags & kViewFovForce) == 0 && fovY == view.fovVertical) return;
  // The lock may come from the call or from the view, and kViewFovForce does not override it; the
  // planes and sphere then stay as they were too.
  if (((flags | view.flags) & View::kFieldsOfViewLocked) != 0) return;
  // The bit stays on the view, so later calls without it also take their fovX as given.
  if ((flags & View::kAspectFromFieldOfView) != 0) view.flags |= View::kAspectFromFieldOfView;
  view.fovVertical = fovY;
  view.fovYDegrees = fovY * kRadiansToDegrees;
  const float tv = std::tan(fovY * 0.5f);
  if ((view.flags & View::kAspectFromFieldOfView) != 0) {
    view.fovHorizontal = fovX;
  } else if (view.height > 0) {
    // The horizontal angle follows the pixel proportions: at 800 x 600 with a vertical angle of 90
    // degrees, tv is 1, the ratio 1.333, and the result about 106.3 degrees.
    view.fovHorizontal = 2.0f * std::atan(tv * static_cast<float>(view.width) / static_cast<float>(view.height));
  }
  // A view without a height keeps its horizontal angle.
  view.fovXDegrees = view.fovHorizontal * kRadiansToDegrees;
  const float th = std::tan(view.fovHorizontal * 0.5f);
  const float cx = std::cos(view.fovHorizontal * 0.5f), sx = std::sin(view.fovHorizontal * 0.5f);
  const float cy = std::cos(fovY * 0.5f), sy = std::sin(fovY * 0.5f);
  // The planes are in view space, looking along +z, with normals pointing outwards: a point inside
  // gives a negative value on each. With a near distance of 1, a point at z 5 gives -5 + 1 = -4 on
  // the near plane.
  view.viewPlanes[0] = {-cx, 0.0f, -sx, 0.0f};
  view.viewPlanes[1] = {cx, 0.0f, -sx, 0.0f};
  view.viewPlanes[2] = {0.0f, cy, -sy, 0.0f};
  view.viewPlanes[3] = {0.0f, -cy, -sy, 0.0f};
  view.viewPlanes[4] = {0.0f, 0.0f, -1.0f, view.nearDistance};
  view.viewPlanes[5] = {0.0f, 0.0f, 1.0f, -view.farDistance};
  const float depth = view.farDistance - view.nearDistance;
  view.sphereCentreView = {0.0f, 0.0f, 0.5f * depth};
  view.sphereRadius = std::max({0.5f * depth, depth * tv, depth * th});
}

void GetViewFOV(const View& view, float* fovX, float* fovY) {
  if (fovX != nullptr) *fovX = view.fovHorizontal;
  if (fovY != nullptr) *fovY = view.fovVertical;
}

// With a display or render flag the rectangle is given in fractions of that size, otherwise in
// pixels. On a display 1280 wide, a width of 0.25 becomes 320.
void SetViewRect(View& view, float x, float y, float w, float h, std::uint32_t flags) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  float sx = 1.0f, sy = 1.0f;
  if ((flags & kViewRectOfDisplay) != 0) {
    sx = static_cast<float>(device.modeWidth);
    sy = static_cast<float>(device.modeHeight);
  } else if ((flags & kViewRectOfRender) != 0) {
    sx = static_cast<float>(device.backBuffer.width);
    sy = static_cast<float>(device.backBuffer.height);
  }
  // Fractions of a pixel are cut off and negative results become 0.
  const auto pixels = [](float value, float scale) { return std::max(static_cast<std::int32_t>(value * scale), 0); };
  view.left = pixels(x, sx);
  view.top = pixels(y, sy);
  view.width = pixels(w, sx);
  view.height = pixels(h, sy);
  if ((flags & (kViewRectOfDisplay | kViewRectOfRender)) != 0) {
    const auto screenWidth = static_cast<std::int32_t>(sx), screenHeight = static_cast<std::int32_t>(sy);
    // A rectangle running over the edge is trimmed, not moved: left 960 and width 640 on a
    // 1280-wide screen leave a width of 320. Rectangles given in pixels skip this.
    if (view.left + view.width > screenWidth) view.width = screenWidth - view.left;
    if (view.top + view.height > screenHeight) view.height = screenHeight - view.top;
  }
  view.centreX = static_cast<float>((view.width >> 1) + view.left);
  view.centreY = static_cast<float>((view.height >> 1) + view.top);
  // A view without a height keeps the aspect of a square.
  view.aspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
  // The vertical angle is unchanged here, so without the force flag the call would return early
  // and the horizontal angle would keep the old proportions.
  SetViewFOV(view, view.fovHorizontal, view.fovVertical, kViewFovForce);
}

void GetViewRect(const View& view, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h) {
  if (x != nullptr) *x = view.left;
  if (y != nullptr) *y = view.top;
  if (w != nullptr) *w = view.width;
  if (h != nullptr) *h = view.height;
}

void SetViewClip(View& view, float nearDistance, float farDistance, std::uint32_t flags) {
  view.nearDistance = nearDistance;
  view.farDistance = farDistance;
  if ((flags & View::kDepthAdjust) != 0) {
    view.flags |= View::kDepthAdjust;
  } else {
    // The bit follows each call, so a caller that wants depth adjustment kept must pass it every
    // time.
    view.flags &= ~View::kDepthAdjust;
  }
  // Forced because the near and far planes and the sphere depend on the new distances. Passing the
  // view's own flags keeps its lock and aspect choice as they stand.
  SetViewFOV(view, view.fovHorizontal, view.fovVertical, view.flags | kViewFovForce);
}

void GetViewClip(const View& view, float* nearDistance, float* farDistance) {
  if (nearDistance != nullptr) *nearDistance = view.nearDistance;
  if (farDistance != nullptr) *farDistance = view.farDistance;
}

void SetViewTarget(View& view, Surface* surface) {
  // Setting the current target again leaves a rectangle chosen since then alone; a new target
  // resets it to the whole surface.
  if (surface == nullptr || surface == view.renderTarget) return;
  view.renderTarget = surface;
  SetViewRect(view, 0.0f, 0.0f, static_cast<float>(surface->width), static_cast<float>(surface->height), 0);
}

void SetViewClearColor(View& view, std::uint32_t colour) { view.clearColour = colour; }

void SetViewProjection(View& view, const Matrix4& projection) { view.projection = projection; }

void SetViewFlag(View& view, std::uint32_t bit, std::int32_t on) {
  // Only the low byte counts: 0x100 switches the bit off.
  if ((on & 0xFF) != 0) {
    view.flags |= bit;
  } else {
    view.flags &= ~bit;
  }
}

void SetViewModeBits(View& view, std::uint32_t bits) {
  // The mode bits are replaced as a group, and bits outside that mask are ignored.
  view.flags = (view.flags & ~View::kModeBits) | (bits & View::kModeBits);
}
