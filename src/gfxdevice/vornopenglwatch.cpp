// The OpenGL device's texture-memory watch, debug overlay and GL queries.
#include <cstring>

#include "foundation/engine/videodriver.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

namespace {

// Each low-memory trigger raises textureReduction by one step, and this is where it stops.
constexpr std::int32_t kHighestReduction = 2;
constexpr std::int32_t kEvictionsBeforeReduction = 3;
// The overlay's colours are opaque: our back buffer keeps alpha.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Writes *kind only when it returns true, so callers must test the result before using it.
bool GlQueryOfType(std::int32_t type, platform::GlQuery* kind) {
  switch (type) {
    case DeviceQuery::kOcclusion: *kind = platform::GlQuery::kSamplesPassed; return true;
    case DeviceQuery::kTimestamp: *kind = platform::GlQuery::kTimestamp; return true;
    case DeviceQuery::kEvent: *kind = platform::GlQuery::kFence; return true;
    default: return false;
  }
}

}  // namespace

// The memory check comes before the overlayShown test, so textures are reduced even while the
// overlay is hidden.
void vornOpenGL::DrawDebugOverlay() {
  const std::uint64_t free = GetTextureMemory();
  if ((free <= lowTextureMemory || evictionCreations >= kEvictionsBeforeReduction) && created_ && !deviceLost) {
    if (textureReduction < kHighestReduction) {
      // The new level is set before the resources are released and restored below.
      ++textureReduction;
      EvictTextures(false, 0);
      ReleaseDeviceResources(true, false, false, false);
      RestoreDeviceResources();
    }
    // This also runs at the highest reduction; otherwise three evictions would keep the condition
    // true on each later call. The text line below then shows zeros for this call.
    evictionCreations = textureUploads = geometryCopies = createdSurfaces = 0;
  }
  if (!overlayShown) return;
  const std::int32_t width = backBuffer.width;
  if (overlayBars) {
    DebugOverlayLayout& layout = overlayLayout;
    // With no total known the bar stays empty.
    const std::uint64_t total = currentDriver != nullptr ? currentDriver->textureMemory : 0;
    // With half the memory free and a width of 1920, 0.5 * 0.08 * 1920 = 76.8, so the bar ends 76
    // pixels right of its left edge.
    layout.memoryBar.right =
        layout.memoryBar.left +
        (total != 0 ? static_cast<std::int32_t>(static_cast<double>(free) / static_cast<double>(total) * 0.08 * width)
                    : 0);
    ClearRect(1, &layout.background, kOpaque | 0x000000);
    ClearRect(1, &layout.frameBar, kOpaque | 0xFFFFFF);
    if (layout.memoryBar.right > layout.memoryBar.left) {
      ClearRect(1, &layout.memoryBar, kOpaque | DebugOverlayColour(textureReduction, 0x00FF00));
    }
    if (createdSurfaces > 0) {
      ClearRect(1, &layout.creationMark, kOpaque | 0xFF0000);
      // Clearing the count makes the mark last one draw per burst of creations.
      createdSurfaces = 0;
    }
    return;
  }
  if (debugTextDrawer) {
    debugTextDrawer(FormatDebugOverlayLine(free, evictionCreations, textureUploads, geometryCopies, createdSurfaces),
                    DebugOverlayColour(textureReduction, 0xFFFFFF), 4, 4);
  }
}

int vornOpenGL::InitQuery(DeviceQuery& query, const char* name, std::int32_t type) {
  if (!created_) return vornGraphicsDevice::InitQuery(query, name, type);
  // Stored first because both error messages below print it; long names are cut to fit.
  std::snprintf(query.name, sizeof query.name, "%s", name != nullptr && name[0] != '\0' ? name : "UnnamedQuery");
  // ReleaseQuery maps this type again to choose the kind to delete, so it must stay unchanged
  // while the object lives.
  query.type = type;
  query.issued = 0;
  platform::GlQuery kind;
  if (!GlQueryOfType(type, &kind)) {
    SetError(kEngineError, "Query type for %s not available", query.name);
    return -1;
  }
  query.object = gl_->CreateQuery(kind);
  if (query.object == 0) {
    SetError(kEngineError, "Error creating device query %s", query.name);
    return -1;
  }
  return 0;
}

void vornOpenGL::ReleaseQuery(DeviceQuery& query) {
  platform::GlQuery kind;
  // Needs the handle and type still in query, so it precedes the base release, which runs in every
  // case.
  if (gl_ && query.object != 0 && GlQueryOfType(query.type, &kind)) gl_->DeleteQuery(kind, query.object);
  vornGraphicsDevice::ReleaseQuery(query);
}
