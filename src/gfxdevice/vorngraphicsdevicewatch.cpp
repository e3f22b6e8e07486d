// The debug overlay's state and the device query list (shared by both
// devices; the GL device adds the watch and the query objects).
#include <algorithm>
#include <cstring>

#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/paths.h"

void vornGraphicsDevice::LayoutDebugOverlay() {
  overlayLayout = LayoutDebugOverlayRects(0, 0, backBuffer.width, backBuffer.height, overlayX, overlayY);
}

// Values outside 0 to 1 are clamped, so 1.5 is stored as 1, and the rectangles are laid out again
// at once to match.
void vornGraphicsDevice::SetDebugOverlayPosition(float x, float y) {
  overlayX = std::clamp(x, 0.0f, 1.0f);
  overlayY = std::clamp(y, 0.0f, 1.0f);
  LayoutDebugOverlay();
}

// This form always fails, so a CreateQuery that reaches it returns -1, frees the new query and
// leaves both the list and the out pointer untouched.
int vornGraphicsDevice::InitQuery(DeviceQuery& /*query*/, const char* /*name*/, std::int32_t /*type*/) {
  SetError(kEngineError, "No HW device available for creating device query");
  return -1;
}

void vornGraphicsDevice::ReleaseQuery(DeviceQuery& query) {
  query.object = 0;
  query.issued = 0;
}

// The list owns the query; the pointer handed out is only borrowed and dies with DestroyQuery.
int vornGraphicsDevice::CreateQuery(const char* name, std::int32_t type, DeviceQuery** out) {
  auto query = std::make_unique<DeviceQuery>();
  if (InitQuery(*query, name, type) != 0) return -1;
  if (out != nullptr) *out = query.get();
  queries.push_back(std::move(query));
  return 0;
}

DeviceQuery* vornGraphicsDevice::FindQuery(const char* name) const {
  if (name == nullptr) return nullptr;
  // Names compare without regard to case and may repeat, in which case the oldest query wins.
  for (const auto& query : queries) {
    if (platform::EqualsIgnoringCase(query->name, name)) return query.get();
  }
  return nullptr;
}

void vornGraphicsDevice::DestroyQuery(DeviceQuery* query) {
  // Only addresses are compared, so a null pointer or one already destroyed is never dereferenced,
  // merely not found.
  auto found = std::find_if(queries.begin(), queries.end(), [query](const auto& q) { return q.get() == query; });
  if (found == queries.end()) return;
  ReleaseQuery(**found);
  queries.erase(found);
}

void vornGraphicsDevice::DestroyQueryByName(const char* name) {
  if (DeviceQuery* query = FindQuery(name)) DestroyQuery(query);
}
