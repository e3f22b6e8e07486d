// Views in their lists: creation, destruction, sub-views and lookup.
#include <algorithm>
#include <cstring>

#include "engine/boundedname.h"
#include "engine/views/viewops.h"
#include "foundation/text/textutil.h"

namespace {

constexpr float kDegreesToRadians = 0.01745433f;

// Four lists are possible: the scene's two, or the two global ones when there is no scene.
ViewList& ListFor(Scene* scene, std::uint32_t flags) {
  if (scene != nullptr) return (flags & View::kSecondList) != 0 ? scene->secondViews : scene->views;
  return (flags & View::kSecondList) != 0 ? SecondGlobalViews() : GlobalViews();
}

// Takes the view out of the list, handing back its ownership (null when
// the list does not hold it).
std::unique_ptr<View> TakeFrom(ViewList& list, const View* view) {
  const auto found = std::find_if(list.begin(), list.end(), [view](const auto& item) { return item.get() == view; });
  if (found == list.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise destroy the view along with its
  // entry.
  std::unique_ptr<View> taken = std::move(*found);
  list.erase(found);
  return taken;
}

std::unique_ptr<View> TakeView(Scene* scene, View* view) {
  // A sub-view is owned by its parent, so the scene and the list flag play no part in finding it.
  if (view->parent != nullptr) {
    std::unique_ptr<View> taken = TakeFrom(view->parent->subViews, view);
    if (taken != nullptr) taken->parent = nullptr;
    return taken;
  }
  // The view's kSecondList bit must still match the list it was filed in; otherwise it is not
  // found and stays where it is.
  return TakeFrom(ListFor(scene, view->flags), view);
}

int MakeView(Scene* scene, View** out, const char* name, std::uint32_t flags) {
  auto view = std::make_unique<View>();
  InitView(*view, name, scene);
  // InitView does not settle this bit, and it has to be right before ListFor reads it, since later
  // removal relies on it as well.
  if ((flags & View::kSecondList) != 0) {
    view->flags |= View::kSecondList;
  } else {
    view->flags &= ~View::kSecondList;
  }
  // The raw pointer is taken before the move below empties the unique_ptr. The list owns the view,
  // so the caller must not delete it.
  if (out != nullptr) *out = view.get();
  ViewList& list = ListFor(scene, view->flags);
  if ((flags & kViewAtHead) != 0) {
    list.insert(list.begin(), std::move(view));
  } else {
    list.push_back(std::move(view));
  }
  return 0;
}

bool SameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (AsciiToUpper(*a) != AsciiToUpper(*b)) return false;
  }
  // The loop stops at the end of the shorter name, so this is true only when both ended together:
  // "Main" does not match "MAINMAP".
  return *a == *b;
}

// Searches depth first, with sub-views tested before the view that holds them; of two views
// sharing a name, a child is found ahead of its parent.
View* FindIn(const ViewList& list, const char* name) {
  for (const auto& view : list) {
    if (View* below = FindIn(view->subViews, name)) return below;
    if (SameName(view->name, name)) return view.get();
  }
  return nullptr;
}

}  // namespace

ViewList& GlobalViews() {
  static ViewList list;
  return list;
}

ViewList& SecondGlobalViews() {
  static ViewList list;
  return list;
}

void InitView(View& view, const char* name, Scene* scene) {
  CopyBoundedName(view.name, name);
  view.nearDistance = 1.0f;
  view.farDistance = 1000.0f;
  // Flags are added to those already set, not replaced.
  view.flags |= View::kClearTarget | View::kRunCallbacks | View::kDrawShadows | View::kSubViewsBefore;
  view.fovXDegrees = view.fovYDegrees = 0.0f;
  view.positionOffset = view.angleOffset = Vector3{};
  view.left = view.top = view.width = view.height = 0;
  view.centreX = view.centreY = 0.0f;
  // The planes, sphere and degree figures stay zero until SetViewFOV runs through, directly or by
  // way of SetViewRect or SetViewClip.
  for (int n = 0; n < 6; ++n) view.viewPlanes[n] = view.worldPlanes[n] = Plane{};
  view.sphereCentreView = view.sphereCentre = Vector3{};
  view.sphereRadius = 0.0f;
  view.fovHorizontal = 90.0f * kDegreesToRadians;
  view.fovVertical = 75.0f * kDegreesToRadians;
  view.aspect = 1.0f;
  view.clearColour = 0x484848;
  view.groupMask = 0xFFFFFFFFu;
  view.lodMultiplier = 1.0f;
  view.scene = scene;
  view.renderTarget = nullptr;
  view.cubeFace = 0;
  view.transform.mode = Transform::kViewFrame;
}

int CreateView(Scene* scene, View** out, const char* name, std::uint32_t flags) {
  return MakeView(scene, out, name, flags);
}

int CreateGlobalView(View** out, const char* name, std::uint32_t flags) {
  return MakeView(nullptr, out, name, flags);
}

void DestroyView(Scene* scene, View* view) {
  // The returned owner is dropped at once, which frees the view and the sub-views it owns. A view
  // that is not in the expected list is left untouched.
  if (view != nullptr) TakeView(scene, view);
}

void DestroyGlobalView(View* view) { DestroyView(nullptr, view); }

void DestroyAllGlobalViews() {
  GlobalViews().clear();
  SecondGlobalViews().clear();
}

void AttachSubView(View& parent, View& child) {
  if (&parent == &child) return;
  // The child is sought under its present parent or, without one, in the lists of the new parent's
  // scene; a top-level view of another scene is not found, and nothing changes.
  std::unique_ptr<View> taken = TakeView(parent.scene, &child);
  if (taken == nullptr) return;
  child.parent = &parent;
  parent.subViews.push_back(std::move(taken));
}

View* FindView(Scene* scene, const char* name, View* under) {
  if (name == nullptr) return nullptr;
  // Given a view to search under, only its descendants are considered, and the scene is ignored.
  if (under != nullptr) return FindIn(under->subViews, name);
  if (View* found = FindIn(ListFor(scene, 0), name)) return found;
  return FindIn(ListFor(scene, View::kSecondList), name);
}

void SetSubViewOrder(View& view, bool before) {
  // Both bits are cleared first so that exactly one of them is set afterwards.
  view.flags &= ~(View::kSubViewsBefore | View::kSubViewsAfter);
  view.flags |= before ? View::kSubViewsBefore : View::kSubViewsAfter;
}

void AddViewCallback(View& view, ViewCallbackFunction function, void* context) {
  if (function == nullptr) return;
  for (const auto& callback : view.preCallbacks) {
    // The function alone identifies a callback: adding it again with another context changes
    // nothing, and the first context stays in use.
    if (callback != nullptr && callback->function == function) return;
  }
  view.preCallbacks.push_back(std::make_unique<ViewCallback>(ViewCallback{function, context}));
}

namespace {

void RunCallbacks(View& view, const OwnedList<ViewCallback>& list) {
  for (const auto& callback : list) {
    if (callback != nullptr && callback->function != nullptr) callback->function(&view, callback->context);
  }
}

}  // namespace

void RunViewPreCallbacks(View& view) { RunCallbacks(view, view.preCallbacks); }
void RunViewPostCallbacks(View& view) { RunCallbacks(view, view.postCallbacks); }
