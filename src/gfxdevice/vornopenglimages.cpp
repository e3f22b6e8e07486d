// The OpenGL device's image files: DDS files level by level through our own
// reader, other pictures through the picture decoder, and screenshots of the
// last presented frame.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/engine/enginefolders.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/ddsfile.h"
#include "gfxdevice/imagefile.h"
#include "gfxdevice/screenshotname.h"
#include "gfxdevice/vornopengl.h"
#include "platform/atomicfile.h"
#include "platform/glcontext.h"
#include "platform/windowsystem.h"

namespace {

// Fully transparent magenta: what a texture gets from a DDS file of the
// other shape (cube map against plain texture).
constexpr std::uint32_t kClearMagenta = 0x00FF00FF;
// The colour key of a keyed surface that has no key colour of its own.
constexpr std::uint32_t kOpaqueMagenta = 0xFFFF00FF;
// Used when the device has no GL to ask.
constexpr std::int32_t kFallbackMaxSide = 16384;

// Records the error and returns -1, so a caller can fail in one statement. The text goes through
// "%s", so a percent sign in it is not read as a format.
int Fail(const char* text) {
  SetError(kEngineError, "%s", text);
  return -1;
}

// Lets callers pass null for results they do not want, as LoadTextureFromMemory does for all five.
void SetOut(std::int32_t* out, std::int32_t value) {
  if (out != nullptr) *out = value;
}

// Ignores case but compares the whole string, folder included. The lambda takes unsigned char
// because std::tolower is undefined for negative values.
bool IsShadowMapName(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "shadowmap.dds";
}

}  // namespace

std::int32_t vornOpenGL::MaxTextureSide() const {
  const int maximum = gl_ ? gl_->Info().maxTextureSize : 0;
  // A reported size of 0 counts as no answer, so the readers always get a positive limit.
  return maximum > 0 ? maximum : kFallbackMaxSide;
}

bool vornOpenGL::IsDDSFile(const std::uint8_t* data, std::size_t size) const {
  return ReadDdsInfo(data, size, MaxTextureSide(), nullptr);
}

int vornOpenGL::GetImageFileInfo(const std::uint8_t* data, std::size_t size, std::int32_t* width,
                                 std::int32_t* height, std::int32_t* code, std::int32_t* levels, std::int32_t* kind) {
  // IsDdsData picks the branch. A file it accepts but whose header ReadDdsInfo refuses fails here
  // and is not tried as a picture.
  if (IsDdsData(data, size)) {
    DdsInfo info;
    if (!ReadDdsInfo(data, size, MaxTextureSide(), &info)) return Fail("Error reading image file info");
    // Set before the size check, so the caller learns the kind even when the file's size is wrong;
    // the other results are then left untouched.
    SetOut(kind, info.kind);
    if (!DdsSizeMatches(info, size)) return Fail("DDS file size error for file");
    SetOut(width, info.width);
    SetOut(height, info.height);
    SetOut(code, info.formatCode);
    // Without the kCubeMipmaps flag a cube map counts as one level, whatever the file holds: a
    // cube file of 9 levels reports 1, a plain one 9.
    SetOut(levels, info.kind == Surface::kCubeTexture && (flags & kCubeMipmaps) == 0 ? 1 : info.levels);
    return 0;
  }
  PictureInfo picture;
  if (!ReadPictureInfo(data, size, MaxTextureSide(), &picture)) return Fail("Error reading image file info");
  SetOut(kind, 0);
  SetOut(width, picture.width);
  SetOut(height, picture.height);
  // Code 8 is reported for a picture with alpha, 14 for one without.
  SetOut(code, picture.alpha ? 8 : 14);
  SetOut(levels, 1);
  return 0;
}

// The file is checked as a whole before any level is written. DDS levels then go one by one
// through LoadDDSImage, while another picture is decoded once and resampled for each level; kind
// and skipLevels matter only for DDS.
int vornOpenGL::LoadTextureFromMemory(const std::uint8_t* data, std::size_t size, Surface* surface, std::int32_t kind,
                                      std::int32_t skipLevels) {
  if (surface == nullptr) return Fail("Invalid source surface specified for GetBestSurface");
  // An unkeyed surface gives 0, a keyed one its own colour, and a keyed one whose colour is 0
  // opaque magenta. DDS files do not use the key.
  const std::uint32_t key = (surface->kind & Surface::kColourKeyed) == 0 ? 0
                            : surface->colourKey != 0                    ? surface->colourKey
                                                                         : kOpaqueMagenta;
  if (GetImageFileInfo(data, size, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) return -1;
  const bool dds = IsDdsData(data, size);
  std::vector<std::uint32_t> picture;
  PictureInfo pictureInfo;
  if (!dds && !DecodePicture(data, size, MaxTextureSide(), picture, &pictureInfo)) {
    return Fail("Error reading image file info");
  }
  if (!dds) ApplyColourKey(picture, key);
  for (std::int32_t n = 0; n < surface->Levels(); ++n) {
    if (dds) {
      // With skipLevels 2, surface level 0 takes file level 2 and level 1 takes file level 3. A
      // surface with more levels than the file has left fails at the first one missing.
      if (LoadDDSImage(data, size, surface, kind, skipLevels + n, n) != 0) return Fail("Error from LoadDDSImage");
      continue;
    }
    // Each level of the surface takes the whole picture at its own size.
    SurfaceLevel level;
    if (GetBestSurface(surface, &level, n, 0, 0) != 0) return -1;
    const std::int32_t width = level.object->LevelWidth(n);
    const std::int32_t height = level.object->LevelHeight(n);
    if (!WriteLevel(level, 0, 0, width, height,
                    ResampleArgb(picture, pictureInfo.width, pictureInfo.height, width, height))) {
      SetError(kEngineError, "Error 0x%x from D3DXLoadSurfaceFromSurface", kInvalidCall);
      return -1;
    }
  }
  // The pixels have changed, so the video copy no longer counts as current.
  surface->kind &= ~Surface::kVideoCopyCurrent;
  return 0;
}

int vornOpenGL::LoadDDSImage(const std::uint8_t* data, std::size_t size, Surface* surface, std::int32_t kind,
                             std::int32_t sourceLevel, std::int32_t destinationLevel) {
  DdsInfo info;
  if (surface == nullptr || !ReadDdsInfo(data, size, MaxTextureSide(), &info)) {
    return Fail("Error reading image file info");
  }
  // Levels count from 0: a file of 5 levels accepts 0 to 4.
  if (sourceLevel < 0 || sourceLevel >= info.levels) return Fail("Invalid MIP level request");
  const bool cubeSurface = (surface->kind & Surface::kCubeTexture) != 0;
  // A cube map for a plain texture, or the reverse, is not an error. Every face and level of the
  // system copy is filled with the clear colour and the call returns 0, so the load goes on.
  if ((info.kind == Surface::kCubeTexture) != cubeSurface) {
    SurfaceObject* system = surface->Object(Surface::kSystemTexture);
    for (std::int32_t face = 0; system != nullptr && face < system->faces; ++face) {
      for (std::int32_t level = 0; level < system->levels; ++level) {
        const std::int32_t width = system->LevelWidth(level);
        const std::int32_t height = system->LevelHeight(level);
        // Both sides are widened before the multiplication, so the pixel count is not computed in
        // 32 bits.
        WriteLevel(SurfaceLevel{system, level, face}, 0, 0, width, height,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                              kClearMagenta));
      }
    }
    return 0;
  }
  // File and surface have the same shape from here on, so one face number serves both.
  for (std::int32_t face = 0; face < info.faces; ++face) {
    DdsRange range;
    // Finds where this face and level lie in the data; a level that cannot be found ends the load
    // before anything is read from it.
    if (!FindDdsLevel(info, size, face, sourceLevel, &range)) return Fail("DDS file size error for file");
    SurfaceLevel level;
    if (GetBestSurface(surface, &level, destinationLevel, kind, face) != 0) return -1;
    const std::int32_t width = level.object->LevelWidth(destinationLevel);
    const std::int32_t height = level.object->LevelHeight(destinationLevel);
    std::vector<std::uint8_t>* pixels = level.object->Pixels(destinationLevel, level.face);
    // The bytes this level takes in the file's own format. Comparing them with the destination's
    // size below keeps the memcpy within both the level and its buffer.
    const std::uint64_t sliceBytes = DdsLevelBytes(info.formatCode, info.bitsPerPixel, range.width, range.height);
    // The file's own layout at the same size is copied as it stands; any
    // other is converted (and scaled when the sizes differ).
    if (pixels != nullptr && level.object->formatCode == info.formatCode && width == range.width &&
        height == range.height && pixels->size() == sliceBytes) {
      std::memcpy(pixels->data(), data + range.offset, pixels->size());
      continue;
    }
    std::vector<std::uint32_t> argb;
    // A face that cannot be decoded keeps the pixels it has, and the next face is tried.
    if (!DecodeDdsLevel(info, data, size, face, sourceLevel, argb)) continue;
    WriteLevel(level, 0, 0, width, height, ResampleArgb(argb, range.width, range.height, width, height));
  }
  surface->kind &= ~Surface::kVideoCopyCurrent;
  return 0;
}

// Picks the name and format, reads the whole source image, cuts out the wanted rectangle and
// encodes it. The surface argument matters only for the shadow map; other screenshots read the
// back buffer.
int vornOpenGL::SaveScreenshot(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, const char* path, std::int32_t format) {
  std::string name;
  if (path != nullptr && path[0] != '\0') {
    name = path;
    // A given path decides the format and overrides the argument.
    format = ScreenshotFormatOfPath(name);
  } else {
    // Any unknown format becomes JPG. This has to come before the name is made, as the extension
    // follows from the format.
    if (format != kScreenshotBmp && format != kScreenshotPng && format != kScreenshotDds) format = kScreenshotJpg;
    name = NextScreenshotName(engineFolders.screenshotFolder, ScreenshotExtension(format));
  }
  if (surface == nullptr) surface = &backBuffer;
  // The shadow map is saved as it is, from its own video copy.
  const bool shadowMap = IsShadowMapName(name);
  SurfaceLevel source;
  if (shadowMap) {
    if (GetBestSurface(surface, &source, 0, 0, 0) != 0) return -1;
  } else {
    // The last presented frame stays in the back buffer after Present.
    source = SurfaceLevel{backBuffer.objects[1], 0, 0};
  }
  std::vector<std::uint32_t> image;
  // Checked before ReadLevel and the size queries below, which need an object; the back buffer may
  // not have one.
  if (source.object == nullptr) return Fail("Error creating screen save surface");
  if (!ReadLevel(source, image)) return Fail("Error getting front buffer data to surface");
  const std::int32_t imageWidth = source.object->LevelWidth(0);
  const std::int32_t imageHeight = source.object->LevelHeight(0);
  // Our front buffer is the window's client area itself, so a rectangle is
  // taken in client coordinates, windowed or not.
  PixelRect rect{0, 0, imageWidth, imageHeight};
  // A width or height of 0 or less means the whole image, and the shadow map is always taken
  // whole.
  if (!shadowMap && width > 0 && height > 0) rect = PixelRect{x, y, width, height};
  // In a window the picture is no larger than the client area: with a back buffer of 1024x768 and
  // a client area of 800x600, a full screenshot is 800x600. If clipping the client area returns
  // false, this limit is not applied.
  if (!shadowMap && windowed && windows_ != nullptr) {
    const platform::ScreenRect client = windows_->ClientRect();
    PixelRect clientArea{0, 0, client.right - client.left, client.bottom - client.top};
    if (ClipRect(clientArea, imageWidth, imageHeight)) {
      rect.width = std::min(rect.width, clientArea.width);
      rect.height = std::min(rect.height, clientArea.height);
    }
  }
  // The rectangle may come straight from the caller, so it must be clipped to the image before the
  // row copies below index with it.
  if (!ClipRect(rect, imageWidth, imageHeight)) return Fail("Error creating screen save surface");
  std::vector<std::uint32_t> part(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
  for (std::int32_t row = 0; row < rect.height; ++row) {
    // In an image 1024 wide, with a rectangle at x 100, y 50 and 200 wide, row 2 is read from 52 *
    // 1024 + 100 = 53348 and written at 400.
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(rect.y + row) * imageWidth + rect.x, rect.width,
                part.begin() + static_cast<std::ptrdiff_t>(row) * rect.width);
  }
  std::vector<std::uint8_t> bytes;
  // The shadow map is written as DDS whatever the format says.
  if (shadowMap || format == kScreenshotDds) {
    DdsImage dds;
    dds.width = rect.width;
    dds.height = rect.height;
    dds.formatCode = 8;
    // Code 8 takes four bytes a pixel here: 200x100 pixels need 80000 bytes, with rows 800 bytes
    // apart.
    dds.pixels.emplace_back(part.size() * 4);
    ArgbToPixels(8, part.data(), rect.width, rect.height, dds.pixels[0].data(), static_cast<std::uint64_t>(rect.width) * 4);
    bytes = WriteDds(dds);
  } else {
    // DDS was handled above, so whatever is neither BMP nor PNG is JPG.
    bytes = EncodePicture(format == kScreenshotBmp   ? PictureFormat::kBmp
                          : format == kScreenshotPng ? PictureFormat::kPng
                                                     : PictureFormat::kJpg,
                          part, rect.width, rect.height);
  }
  // Empty bytes mean the encoding failed; testing them first keeps an empty file from being
  // written.
  if (bytes.empty() || !platform::WriteFileAtomically(name, bytes)) {
    SetError(kEngineError, "Error saving surface to file %s", name.c_str());
    return -1;
  }
  return 0;
}
