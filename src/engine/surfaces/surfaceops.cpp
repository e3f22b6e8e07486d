// Surface creation, the surface list and image loading.
#include "engine/surfaces/surfaceops.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/engine/enginefile.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::int32_t kUnknownFormat = 255;

// Owns the listed surfaces. Each is allocated separately, so pointers given to callers stay valid
// when the list grows.
std::vector<std::unique_ptr<Surface>>& SurfaceList() {
  static std::vector<std::unique_ptr<Surface>> list;
  return list;
}

// Lists a freshly made surface with one reference, or deletes it.
int ListNewSurface(Surface** out, std::unique_ptr<Surface> surface, int initResult) {
  // On failure the surface is deleted as the pointer goes out of scope, and the caller's pointer
  // keeps the null stored before.
  if (initResult != 0) {
    SetError(-1, "Error initializing surface");
    return -1;
  }
  surface->refCount = 1;
  *out = surface.get();
  // The move empties the local pointer, so the address had to be handed out first.
  SurfaceList().push_back(std::move(surface));
  return 0;
}

// A bare surface that ends its device objects with it.
struct TemporarySurface {
  // The destructor releases the device objects on every way out of LoadThroughTemporary, including
  // its error returns. This surface never enters the list.
  Surface surface;
  TemporarySurface() { ResetSurface(surface); }
  ~TemporarySurface() { CurrentGraphicsDevice().ReleaseSurfaceObjects(&surface); }
};

}  // namespace

namespace {

// The bare record's values; the reference count is left alone.
void ClearSurfaceFields(Surface& surface) {
  // The object pointers are only forgotten here, not released, so the device has to release them
  // beforehand, as ReleaseSurfaceHW does.
  surface.kind = 0;
  surface.width = surface.height = surface.bitsPerPixel = surface.pitch = 0;
  surface.mipLevels = 1;
  surface.formatCode = kUnknownFormat;
  surface.colourKey = 0;
  for (SurfaceObject*& object : surface.objects) object = nullptr;
}

}  // namespace

// Also wipes the last error, so it must not run between a failure and the reading of its message.
void ResetSurface(Surface& surface) {
  ClearSurfaceFields(surface);
  surface.refCount = 0;
  ClearError();
}

int CreateSurface(Surface** out, std::int32_t width, std::int32_t height, std::int32_t pixelFormat) {
  if (out == nullptr) {
    SetError(-1, "Invalid surface pointer");
    return -1;
  }
  *out = nullptr;
  auto surface = std::make_unique<Surface>();
  ResetSurface(*surface);
  const int result = InitSurface(surface.get(), width, height, pixelFormat, Surface::kSystemSurface);
  return ListNewSurface(out, std::move(surface), result);
}

int CreateSurfaceFromFile(Surface** out, const char* path, std::int32_t pixelFormat, std::uint32_t flags) {
  if (out == nullptr) {
    SetError(-1, "Invalid surface pointer");
    return -1;
  }
  *out = nullptr;
  auto surface = std::make_unique<Surface>();
  ResetSurface(*surface);
  const int result = InitSurfaceFromImage(surface.get(), path, 0, 0, pixelFormat, flags, 0);
  // A load can fail after device objects were made. They are released here because deleting the
  // surface afterwards would lose the pointers to them.
  if (result != 0) CurrentGraphicsDevice().ReleaseSurfaceObjects(surface.get());
  return ListNewSurface(out, std::move(surface), result);
}

int ReleaseSurface(Surface* surface) {
  auto& list = SurfaceList();
  // The pointer is looked up by address and not followed until found, so an unlisted surface
  // yields an error. Null matches nothing.
  const auto found = std::find_if(list.begin(), list.end(),
                                  [surface](const auto& item) { return surface != nullptr && item.get() == surface; });
  if (found == list.end()) {
    SetError(-1, "Invalid surface pointer");
    return -1;
  }
  // The old count is compared: from 1 it drops to 0 and the surface goes, from 3 it drops to 2 and
  // stays.
  if (surface->refCount-- == 1) {
    // Must precede the erase, which deletes the surface.
    ReleaseSurfaceHW(surface);
    list.erase(found);
  }
  return 0;
}

// When the device fails to release the objects, the fields stay as they were. On success
// everything but the reference count is reset.
int ReleaseSurfaceHW(Surface* surface) {
  if (surface == nullptr) return -1;
  if (CurrentGraphicsDevice().ReleaseSurfaceObjects(surface) != 0) {
    SetError(-1, "Error during surface HW cleanup");
    return -1;
  }
  ClearSurfaceFields(*surface);
  return 0;
}

std::int32_t SurfaceListCount() { return static_cast<std::int32_t>(SurfaceList().size()); }

// Reference counts are ignored, so pointers still held elsewhere are invalid afterwards.
void ClearSurfaceList() {
  for (auto& surface : SurfaceList()) ReleaseSurfaceHW(surface.get());
  SurfaceList().clear();
}

std::uint64_t GetSurfaceBytes(const Surface* surface) { return vornGraphicsDevice::GetSurfaceMemory(surface); }

int InitSurface(Surface* surface, std::int32_t width, std::int32_t height, std::int32_t pixelFormat,
                std::uint32_t flags) {
  if (surface == nullptr || SetSurfacePixelFormat(surface, pixelFormat, flags) != 0) return -1;
  // A size is taken only when both sides are positive. LoadDdsLevels passes 0 by 0 to keep the
  // size it has just stored.
  if (width > 0 && height > 0) {
    surface->width = width;
    surface->height = height;
  }
  surface->kind = flags;
  // Comes last because the device gets only the surface and must find its size, format and levels
  // there. Without an object kind in the flags just the fields are set.
  if ((flags & Surface::kObjectKinds) != 0 &&
      CurrentGraphicsDevice().CreateSurfaceObjects(surface, surface->mipLevels) != 0) {
    return -1;
  }
  return 0;
}

int LoadSurfaceImage(Surface* surface, const char* path, const EngineFileData* fileData, std::int32_t skipLevels,
                     std::int32_t kind) {
  // Returns 0 without loading anything, so success does not prove that the surface has pixels.
  if (surface == nullptr || path == nullptr || !engineSwitches.pictureLoading) return 0;
  // Keeps a file opened here alive until the load is done. Data passed in by the caller is only
  // borrowed.
  std::unique_ptr<EngineFileData> opened;
  if (fileData == nullptr) {
    opened = OpenEngineFile(path);
    if (opened == nullptr) {
      SetError(-1, "Error locating bitmap file %s", path);
      return -1;
    }
    fileData = opened.get();
  }
  // Kind 0 means the object kinds the surface was initialised with.
  const std::int32_t loadKind = kind != 0 ? kind : static_cast<std::int32_t>(surface->kind & Surface::kObjectKinds);
  if (CurrentGraphicsDevice().LoadTextureFromMemory(fileData->data.get(), static_cast<std::size_t>(fileData->size),
                                                    surface, loadKind, std::max(skipLevels, 0)) != 0) {
    SetError(-1, "Error loading bitmap file %s", path);
    return -1;
  }
  return 0;
}

int GetImageFileInfo(const char* path, std::int32_t* width, std::int32_t* height, std::int32_t* pixelFormat,
                     std::int32_t* mipLevels) {
  std::unique_ptr<EngineFileData> file = path != nullptr ? OpenEngineFile(path) : nullptr;
  if (file == nullptr) {
    SetError(-1, "Error getting stats for surface %s", path != nullptr ? path : "");
    return -1;
  }
  return CurrentGraphicsDevice().GetImageFileInfo(file->data.get(), static_cast<std::size_t>(file->size), width,
                                                  height, pixelFormat, mipLevels, nullptr);
}

int GetImageFileInfo(Surface* surface, const char* path) {
  if (surface == nullptr) return -1;
  return GetImageFileInfo(path, &surface->width, &surface->height, &surface->formatCode, &surface->mipLevels);
}

// Opens the file to find out and lets go of it at once. Absence gives -2, where the other
// functions give -1.
int CheckFileExists(const char* path) {
  if (OpenEngineFile(path) != nullptr) return 0;
  SetError(-2, "File %s not found along any search paths or in any MAS file", path != nullptr ? path : "");
  return -2;
}

namespace {

int LoadDdsLevels(Surface* surface, const char* path, const EngineFileData& file, std::uint32_t flags,
                  std::int32_t skipLevels) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  std::int32_t width = 0, height = 0, code = 0, levels = 0;
  if (device.GetImageFileInfo(file.data.get(), static_cast<std::size_t>(file.size), &width, &height, &code, &levels,
                              nullptr) != 0) {
    SetError(-1, "Could not get info for image file %s", path);
    return -1;
  }
  // Turned into 14 before SetSurfacePixelFormat can see it, which would make 8 out of a 7.
  if (code == 7) code = 14;
  std::int32_t skip = std::max(skipLevels, 0);
  if (levels <= 1) {
    skip = 0;
  } else if (skip >= levels) {
    // At least one level is always left to load.
    skip = levels - 1;
  }
  // A 1024 by 256 image with 11 levels and 2 skipped becomes 256 by 64 with 9 levels. With 20
  // asked for, the skip is cut to 10, and the sides, 1 and 0 after the shift, become 1 by 1 with
  // one level.
  surface->width = std::max(width >> skip, 1);
  surface->height = std::max(height >> skip, 1);
  surface->mipLevels = std::max(levels - skip, 1);
  // A format the caller asked for wins; the file's own fills in only when none is set.
  if (surface->formatCode == kUnknownFormat || surface->formatCode == 0) surface->formatCode = code;
  if (InitSurface(surface, 0, 0, surface->formatCode, flags) != 0) {
    SetError(-1, "Error initializing image surface %s", path);
    return -1;
  }
  if (LoadSurfaceImage(surface, path, &file, skip, 0) != 0) {
    SetError(-1, "Error loading src temp surface %s", path);
    return -1;
  }
  return 0;
}

// Loads the image at its own size into a temporary system texture, then has the device copy it
// into each kind of object the flags ask for. Size and format of the destination may differ from
// the file's.
int LoadThroughTemporary(Surface* surface, const char* path, const EngineFileData& file, std::int32_t width,
                         std::int32_t height, std::int32_t pixelFormat, std::uint32_t flags) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  TemporarySurface temporary;
  Surface& source = temporary.surface;
  const bool keyed = (flags & Surface::kColourKeyed) != 0;
  // The key must be on the source before the image is loaded into it. The destination's copy is
  // zeroed after the load.
  if (keyed) source.colourKey = surface->colourKey;
  std::int32_t code = 0;
  if (device.GetImageFileInfo(file.data.get(), static_cast<std::size_t>(file.size), &source.width, &source.height,
                              &code, nullptr, nullptr) != 0) {
    SetError(-1, "Could not get info for image file %s", path);
    return -1;
  }
  const std::uint32_t sourceFlags = (flags & Surface::kColourKeyed) | Surface::kSystemTexture;
  if (InitSurface(&source, source.width, source.height, code == 7 ? 14 : code, sourceFlags) != 0) {
    SetError(-1, "Error initializing image surface %s", path);
    return -1;
  }
  if (LoadSurfaceImage(&source, path, &file, 0, 0) != 0) {
    SetError(-1, "Error loading src temp surface %s", path);
    return -1;
  }
  if (keyed) surface->colourKey = 0;
  if (SetSurfacePixelFormat(surface, pixelFormat != 0 ? pixelFormat : source.formatCode, flags) != 0) return -1;
  // The file's size is used only when both sides are 0. With 0 by 64 InitSurface ignores the pair,
  // and the surface keeps the size it had.
  const bool ownSize = width == 0 && height == 0;
  if (InitSurface(surface, ownSize ? source.width : width, ownSize ? source.height : height, surface->formatCode,
                  flags) != 0) {
    SetError(-1, "Error initializing dst surface %s", path);
    return -1;
  }
  // One copy for each requested kind, all from the same source; the first failure ends the loop.
  for (std::uint32_t kind : {Surface::kSystemSurface, Surface::kVideoSurface, Surface::kSystemTexture,
                             Surface::kVideoTexture}) {
    if ((flags & kind) == 0) continue;
    if (device.CopySurfaceLevels(&source, static_cast<std::int32_t>(Surface::kSystemTexture), surface,
                                 static_cast<std::int32_t>(kind), 0) != 0) {
      SetError(-1, "Error initializing dst surface %s", path);
      return -1;
    }
  }
  return 0;
}

}  // namespace

int InitSurfaceFromImage(Surface* surface, const char* path, std::int32_t width, std::int32_t height,
                         std::int32_t pixelFormat, std::uint32_t flags, std::int32_t skipLevels) {
  if (surface == nullptr) return -1;
  // Without an object kind, or with kNoLoad, nothing is opened and the surface stays as it was,
  // yet the result is 0.
  if ((flags & Surface::kObjectKinds) == 0 || (flags & Surface::kNoLoad) != 0) return 0;
  std::unique_ptr<EngineFileData> file = path != nullptr ? OpenEngineFile(path) : nullptr;
  if (file == nullptr) {
    SetError(-1, "Error getting stats for surface %s", path != nullptr ? path : "");
    return -1;
  }
  // Stored on the surface because LoadDdsLevels takes no format argument and looks for it there.
  if (pixelFormat != 0) surface->formatCode = pixelFormat;
  // The DDS path ignores the requested width and height, while the other path ignores skipLevels.
  if (CurrentGraphicsDevice().IsDDSFile(file->data.get(), static_cast<std::size_t>(file->size))) {
    return LoadDdsLevels(surface, path, *file, flags, skipLevels);
  }
  return LoadThroughTemporary(surface, path, *file, width, height, pixelFormat, flags);
}
