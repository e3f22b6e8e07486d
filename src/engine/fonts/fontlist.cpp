// Loading, sharing and releasing fonts.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/boundedname.h"
#include "engine/fonts/facefont.h"
#include "engine/fonts/fontops.h"
#include "engine/fonts/glyphgrid.h"
#include "engine/polygons/polygonops.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/enginefile.h"
#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/texture.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/adapterinfo.h"
#include "gfxdevice/imagefile.h"
#include "gfxdevice/pixelconvert.h"
#include "gfxdevice/pixelformat.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/fontface.h"

namespace {

constexpr std::int32_t kSmallTextureSide = 256;
constexpr std::int32_t kLargestImageSide = 8192;
constexpr std::int32_t kArgb32Code = 8;
constexpr std::int32_t kArgb16Code = 3;
constexpr std::int32_t kScreenDpi = 96;

// The list owns the fonts. Each lives in its own allocation, so the pointers handed to callers
// stay valid while the list grows.
std::vector<std::unique_ptr<Font>>& FontList() {
  static std::vector<std::unique_ptr<Font>> fonts;
  return fonts;
}

std::string Upper(const char* text) {
  std::string out = text != nullptr ? text : "";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The file part of a path up to its first '.', upper-cased.
std::string FontNameOf(const char* path) {
  // The folder is removed before the first '.' is looked for, so dots in folder names do no harm:
  // "fonts/small.v2.bmp" becomes "SMALL". Files that differ only in folder or extension therefore
  // share one name, and so one font.
  std::string name = Upper(path);
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// One small side is enough. With no adapter, or one that reports no texture width, the answer is
// false and texture mode is kept.
bool SmallTextures() {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const AdapterInfo* adapter = device.GetAdapter(device.GetCurrentAdapter());
  return adapter != nullptr && adapter->maxTextureWidth > 0 &&
         (adapter->maxTextureWidth <= kSmallTextureSide || adapter->maxTextureHeight <= kSmallTextureSide);
}

void WriteSurfacePixels(Surface& surface, std::uint32_t kind, const std::vector<std::uint32_t>& argb,
                        std::int32_t width, std::int32_t height, std::int32_t code) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const std::int32_t pitch = device.LockSurface(&surface, 0, static_cast<std::int32_t>(kind), 0);
  // A failed lock leaves the surface's pixels as they were and is not reported to the caller.
  if (pitch == 0 || surface.lockPointer == nullptr) return;
  ArgbToPixels(code, argb.data(), width, height, static_cast<std::uint8_t*>(surface.lockPointer),
               static_cast<std::uint64_t>(pitch));
  device.UnlockSurface(&surface, 0, static_cast<std::int32_t>(kind), 0);
  surface.kind &= ~Surface::kVideoCopyCurrent;
}

// The image of a bitmap font, its grid read and its glyph picture made.
int InitBitmapFont(Font& font, const char* path, std::uint32_t color, std::uint32_t flags) {
  // The bit has to be dropped before the flags are stored in the font, since DrawString chooses
  // between triangles and copies by the stored flags.
  if ((flags & fontbits::kTextureMode) != 0 && SmallTextures()) flags &= ~fontbits::kTextureMode;
  font.flags |= flags;
  const bool textureMode = (flags & fontbits::kTextureMode) != 0;
  // The 16-bit format is used for textures only; a font drawn by copying gets a 32-bit surface
  // whatever the flag says.
  const std::int32_t code = textureMode && (flags & fontbits::kSixteenBit) != 0 ? kArgb16Code : kArgb32Code;
  const std::unique_ptr<EngineFileData> file = OpenEngineFile(path);
  std::vector<std::uint32_t> argb;
  PictureInfo info;
  std::string why;
  if (file == nullptr) {
    SetError(-1, "Error loading font image %s", path);
    return -1;
  }
  if (!DecodePicture(file->data.get(), static_cast<std::size_t>(file->size), kLargestImageSide, argb, &info, &why)) {
    SetError(-1, "Error loading font image %s: %s", path, why.c_str());
    return -1;
  }
  std::uint32_t texWidth = static_cast<std::uint32_t>(info.width);
  std::uint32_t texHeight = static_cast<std::uint32_t>(info.height);
  // An image 300 wide gets a texture 512 wide. The rounding comes before the grid is read because
  // ScanGlyphGrid takes the texture's size as well as the image's.
  if (textureMode) {
    RoundUpToPowerOfTwo(texWidth);
    RoundUpToPowerOfTwo(texHeight);
  }
  if (!ScanGlyphGrid(font, argb, info.width, info.height, static_cast<std::int32_t>(texWidth),
                     static_cast<std::int32_t>(texHeight))) {
    SetError(-1, "Font image %s has no glyph grid", path);
    return -1;
  }
  const bool keyed = (flags & fontbits::kVideoMemory) != 0 && (flags & fontbits::kColourKey) != 0;
  if (!textureMode) {
    Surface* surface = nullptr;
    if (CreateSurface(&surface, info.width, info.height, code) != 0) return -1;
    WriteSurfacePixels(*surface, Surface::kSystemSurface, argb, info.width, info.height, code);
    surface->kind |= Surface::kColourKeyed;
    // The surface takes the font's key colour first; only then is the font's own value replaced
    // when no colour key was asked for. DrawGlyph passes that font value to each copy, so the
    // order must stay.
    surface->colourKey = font.keyColor;
    font.glyphSurface = surface;
    if ((flags & fontbits::kColourKey) == 0) font.keyColor = 0xFFFFFFFFu;
    return 0;
  }
  Texture* texture = nullptr;
  const std::string textureName = std::string(font.name) + "TEX";
  if (CreateTexture(&texture, textureName.c_str(), static_cast<std::int32_t>(texWidth),
                    static_cast<std::int32_t>(texHeight), code, 1, Surface::kSystemTexture, 0) != 0) {
    return -1;
  }
  // The image goes into the texture's top-left corner; the rest is clear.
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(texWidth) * texHeight, 0u);
  // Rows are copied one by one because the strides differ: with a 300-wide image in a 512-wide
  // texture, the second row moves from offset 300 to 512.
  for (std::int32_t row = 0; row < info.height; ++row) {
    std::copy_n(argb.begin() + static_cast<std::ptrdiff_t>(row) * info.width, info.width,
                texels.begin() + static_cast<std::ptrdiff_t>(row) * static_cast<std::ptrdiff_t>(texWidth));
  }
  WriteSurfacePixels(*texture, Surface::kSystemTexture, texels, static_cast<std::int32_t>(texWidth),
                     static_cast<std::int32_t>(texHeight), code);
  // One texture under two pointers, which FreeFontObjects relies on when it releases just the
  // first.
  font.glyphTexture = texture;
  font.glyphSurface = texture;
  if (!keyed) font.stateFlags &= ~0x80u;
  font.color = color;
  // Any alpha in the colour turns blending on: 0xFFFFFFFF does, while the 0x00FFFFFF of
  // LoadFontSimple does not.
  font.drawFlags = (color >> 24) != 0 ? Font::kBlended : 0;
  return 0;
}

// The family asked for is font.name, so InitFont must have set it already. The open face lasts
// only for this call; what remains is the font's own texture and records.
int InitFaceFont(Font& font, const char* path, std::int32_t pointSize, std::int32_t weight, std::uint32_t color,
                 std::uint32_t keyColor, std::uint32_t flags) {
  platform::FaceRequest request;
  request.family = font.name;
  // Character height in pixels at the screen's resolution times the scale.
  const auto dpi = static_cast<std::int64_t>(static_cast<float>(kScreenDpi) * font.scaleY);
  // A point is 1/72 inch, so at 96 dots and a scaleY of 1, 12 points give 12 x 96 / 72 = 16
  // pixels. The scale is read here once; setting it later does not rasterise the face again.
  request.pixelHeight = static_cast<std::int32_t>(std::llround(static_cast<double>(pointSize) * dpi / 72.0));
  request.weight = weight;
  request.italic = (flags & fontbits::kItalic) != 0;
  request.underline = (flags & fontbits::kUnderline) != 0;
  request.strikeOut = (flags & fontbits::kStrikeOut) != 0;
  const std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(request);
  if (!face) {
    SetError(-1, "Win32 error creating font %s", font.name);
    return -1;
  }
  // Face fonts are always in texture mode and proportional, whatever the caller passed. The flags
  // and colours must be stored before the calls below, which read them from the font.
  font.flags |= flags | Font::kTextureMode | Font::kProportional;
  font.color = color;
  font.keyColor = keyColor;
  font.pointSize = pointSize;
  // With the export bit, path is the file to be written, and the font is left without a glyph
  // texture or records.
  if ((flags & fontbits::kExport) != 0) {
    ExportGdiFont(font, *face, path);
  } else {
    RenderGdiFont(font, *face);
  }
  // Blending needs both the colour key bit and some alpha in the colour; for a bitmap font in
  // texture mode the alpha alone is enough.
  if ((flags & fontbits::kColourKey) != 0 && (color >> 24) != 0) font.drawFlags |= Font::kBlended;
  if ((flags & fontbits::kShadowState) != 0) font.stateFlags |= 0x40;
  if ((flags & fontbits::kColourKey) != 0) font.stateFlags |= 0x80;
  // The first bit found wins, so 191 goes before 127 and 127 before 63. Without any of them the
  // level is 1.
  font.alphaLevel = (flags & fontbits::kAlpha191) != 0   ? 191
                    : (flags & fontbits::kAlpha127) != 0 ? 127
                    : (flags & fontbits::kAlpha63) != 0  ? 63
                                                         : 1;
  return 0;
}

// Looks for the extension anywhere in the path and ignores case, so "a.bmp.old" is also taken for
// an image.
bool IsBitmapFontPath(const char* path) {
  const std::string upper = Upper(path);
  return upper.find(".BMP") != std::string::npos || upper.find(".TGA") != std::string::npos;
}

int InitFont(Font& font, const char* path, std::int32_t pointSize, std::int32_t weight, std::uint32_t color,
             std::uint32_t keyColor, std::uint32_t flags) {
  // The name comes first because both kinds of font use it: a face font as the family to open, a
  // bitmap font for its texture's name.
  CopyBoundedName(font.name, FontNameOf(path).c_str());
  font.shader = CurrentGraphicsDevice().FindShader("L0SCREENT0");
  if (IsBitmapFontPath(path)) return InitBitmapFont(font, path, color, flags);
  return InitFaceFont(font, path, pointSize, weight, color, keyColor, flags);
}

// A texture font holds the same object in both fields, so the surface is released only when there
// is no texture. The pointers are cleared afterwards, which makes a second call harmless.
void FreeFontObjects(Font& font) {
  if (font.glyphTexture != nullptr) {
    ReleaseTexture(font.glyphTexture);
  } else if (font.glyphSurface != nullptr) {
    ReleaseSurface(font.glyphSurface);
  }
  font.glyphTexture = nullptr;
  font.glyphSurface = nullptr;
  if (font.stringPolygon != nullptr) DestroyPolygon(font.stringPolygon);
  font.stringPolygon = nullptr;
}

}  // namespace

int LoadFont(const char* path, std::int32_t pointSize, std::int32_t weight, std::uint32_t color,
             std::uint32_t keyColor, std::uint32_t flags, Font** out) {
  if (out == nullptr || path == nullptr) {
    SetError(-1, "Invalid font name");
    return -1;
  }
  // A font already loaded is shared as it is: the size, weight, colours and flags of this call are
  // ignored, and only the user count goes up.
  if (Font* shared = FindFont(FontNameOf(path).c_str()); shared != nullptr) {
    ++shared->refCount;
    *out = shared;
    return 0;
  }
  // Cleared only when a real load begins, so that an error found afterwards belongs to this load.
  ClearError();
  auto font = std::make_unique<Font>();
  // A failed load may already have made some objects, so they are released here. The font enters
  // the list only after success, so FindFont cannot return a half-made one.
  if (InitFont(*font, path, pointSize, weight, color, keyColor, flags) != 0) {
    FreeFontObjects(*font);
    *out = nullptr;
    return -1;
  }
  font->refCount = 1;
  *out = font.get();
  FontList().push_back(std::move(font));
  return 0;
}

int LoadFontSimple(const char* path, std::uint32_t flags, Font** out) {
  return LoadFont(path, 0, 0, 0x00FFFFFFu, 0, flags, out);
}

// Compares the whole name without regard to case and does not strip a folder or extension, so
// callers with a path need FontNameOf first. It adds no user, and a name that is merely not loaded
// sets no error.
Font* FindFont(const char* name) {
  if (name == nullptr) {
    SetError(-1, "Invalid font name");
    return nullptr;
  }
  const std::string wanted = Upper(name);
  for (const std::unique_ptr<Font>& font : FontList()) {
    if (wanted == font->name) return font.get();
  }
  return nullptr;
}

void ReleaseFont(Font* font) {
  if (font == nullptr) return;
  // Each successful LoadFont needs one release. The last one frees the glyph objects and then
  // removes the font from the list, which destroys it, so the pointer must not be used afterwards.
  if (--font->refCount > 0) return;
  FreeFontObjects(*font);
  auto& fonts = FontList();
  fonts.erase(std::remove_if(fonts.begin(), fonts.end(),
                             [font](const std::unique_ptr<Font>& held) { return held.get() == font; }),
              fonts.end());
}

// User counts are ignored here, so every Font pointer still held elsewhere becomes invalid.
void ReleaseAllFonts() {
  for (std::unique_ptr<Font>& font : FontList()) FreeFontObjects(*font);
  FontList().clear();
}

std::int32_t FontListCount() { return static_cast<std::int32_t>(FontList().size()); }

// A font found here gains no user, so callers should not release it; the single count comes from
// the first load. The point size matters only for that load, and later calls with another size get
// the same font.
Font* FindOrLoadScreenFont(const char* name, std::int32_t pointSize) {
  if (name == nullptr) return FindFont(name);
  if (Font* font = FindFont(FontNameOf(name).c_str()); font != nullptr) return font;
  Font* font = nullptr;
  constexpr std::uint32_t kScreenFontBits = fontbits::kColourKey | fontbits::kWhiteOnClear;
  if (LoadFont(name, pointSize, 0, 0xFFFFFFFFu, 0, kScreenFontBits, &font) != 0) return nullptr;
  return font;
}
