#pragma once
// Views of the engine: made into a scene's lists or the engine's global
// ones, posed (as world-to-view transforms), given a lens and a viewport,
// made current on the device, and projecting world points to pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/scenerecords.h"

using ViewList = std::vector<std::unique_ptr<View>>;

// Creation flags.
inline constexpr std::uint32_t kViewAtHead = 0x20000;
// Rectangle flags: fractions of the display, of the render size.
inline constexpr std::uint32_t kViewRectOfDisplay = 0x4000;
inline constexpr std::uint32_t kViewRectOfRender = 0x10000;
// Lens flags beside the view flags 0x4 and 0x100000: recompute even when
// the vertical field of view is unchanged.
inline constexpr std::uint32_t kViewFovForce = 0x200;
// What UpdateView recomputes.
inline constexpr std::uint32_t kUpdatePose = 0x2;
inline constexpr std::uint32_t kUpdateProjection = 0x4;
inline constexpr std::uint32_t kUpdateViewport = 0x8;
inline constexpr std::uint32_t kUpdateTarget = 0x10;
inline constexpr std::uint32_t kUpdateOrthographic = 0x20;
inline constexpr std::uint32_t kUpdateConstants = 0x100;

// The engine's two lists of views without a scene.
ViewList& GlobalViews();
ViewList& SecondGlobalViews();

void InitView(View& view, const char* name, Scene* scene);
int CreateView(Scene* scene, View** out, const char* name, std::uint32_t flags);
int CreateGlobalView(View** out, const char* name, std::uint32_t flags);
// Deletes the view with its sub-views from the list that holds it.
void DestroyView(Scene* scene, View* view);
void DestroyGlobalView(View* view);
void DestroyAllGlobalViews();
void AttachSubView(View& parent, View& child);
// Depth first: a view's sub-views before the view itself; case ignored.
View* FindView(Scene* scene, const char* name, View* under);
void SetSubViewOrder(View& view, bool before);

void SetViewPosition(View& view, float x, float y, float z);
void SetViewOrientation(View& view, float a, float b, float c);
void SetViewPose(View& view, float x, float y, float z, float a, float b, float c);
void SetViewAngleOffset(View& view, float a, float b, float c);
void GetViewPose(const View& view, float* x, float* y, float* z, float* a, float* b, float* c);

void SetViewFOV(View& view, float fovX, float fovY, std::uint32_t flags);
void GetViewFOV(const View& view, float* fovX, float* fovY);
void SetViewRect(View& view, float x, float y, float w, float h, std::uint32_t flags);
void GetViewRect(const View& view, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h);
void SetViewClip(View& view, float nearDistance, float farDistance, std::uint32_t flags);
void GetViewClip(const View& view, float* nearDistance, float* farDistance);
void SetViewTarget(View& view, Surface* surface);
void SetViewClearColor(View& view, std::uint32_t colour);
void SetViewProjection(View& view, const Matrix4& projection);
// SetViewFlag turns `bit` on when on's lowest byte holds anything, off when
// that byte is zero.
void SetViewFlag(View& view, std::uint32_t bit, std::int32_t on);
void SetViewModeBits(View& view, std::uint32_t bits);

void UpdateView(View& view, std::uint32_t what);
void AddViewCallback(View& view, ViewCallbackFunction function, void* context);
void RunViewPreCallbacks(View& view);
void RunViewPostCallbacks(View& view);
// The point's pixel in the view's rectangle (border included); a point on
// the eye plane lands on the rectangle's edge.
void ProjectToScreen(const View& view, const Vector3& point, std::int32_t& x, std::int32_t& y);
