#pragma once
// The engine's fonts: loaded from bitmap font images (".BMP", ".TGA") or
// from type faces (any other name; its file part names the face), shared by
// name with a count of users, measured and drawn as one textured triangle
// list per string (or glyph copies on devices with small textures).
// Creation failures write the last-error store and return -1.
#include <cstdint>

#include "foundation/engine/font.h"

struct View;

// Creation bits of LoadFont.
namespace fontbits {
inline constexpr std::uint32_t kTextureMode = 0x1;
inline constexpr std::uint32_t kShadowState = 0x8;
inline constexpr std::uint32_t kColourKey = 0x10;
inline constexpr std::uint32_t kVideoMemory = 0x20;
inline constexpr std::uint32_t kItalic = 0x100;
inline constexpr std::uint32_t kUnderline = 0x200;
inline constexpr std::uint32_t kStrikeOut = 0x400;
inline constexpr std::uint32_t kAlpha191 = 0x1000;
inline constexpr std::uint32_t kAlpha127 = 0x2000;
inline constexpr std::uint32_t kAlpha63 = 0x4000;
inline constexpr std::uint32_t kWhiteOnClear = 0x8000;
inline constexpr std::uint32_t kBlackOnClear = 0x10000;
inline constexpr std::uint32_t kExport = 0x40000;
inline constexpr std::uint32_t kDigitsOnly = 0x80000;
inline constexpr std::uint32_t kSixteenBit = 0x100000;
}  // namespace fontbits

// Draw and measure flags.
inline constexpr std::int32_t kFontUnscaled = 0x40;
inline constexpr std::int32_t kFontUnscaledHeight = 0x80;

int LoadFont(const char* path, std::int32_t pointSize, std::int32_t weight, std::uint32_t color,
             std::uint32_t keyColor, std::uint32_t flags, Font** out);
int LoadFontSimple(const char* path, std::uint32_t flags, Font** out);
// Null (with "Invalid font name" for a null name) when not loaded.
Font* FindFont(const char* name);
void ReleaseFont(Font* font);
// Frees every font still loaded (engine shutdown).
void ReleaseAllFonts();
std::int32_t FontListCount();

void SetFontColor(Font* font, std::uint32_t color);
void SetFontShadow(Font* font, std::uint32_t blendWord, std::int32_t level);
void GetFontShadow(const Font* font, std::uint32_t* blendWord, std::int32_t* alphaLevel);
// 0 when the font is not found.
int SetFontShadowByName(const char* name, std::int32_t ignored, std::uint32_t drawFlags, std::uint32_t stateFlags,
                        std::uint32_t blendWord, std::int32_t level);
void SetFontScale(const char* name, float scaleX, float scaleY);
void GetGlyphSize(const Font* font, std::int32_t character, std::int32_t* width, std::int32_t* height);
std::int32_t MeasureString(const Font* font, const char* text, std::int32_t* width, std::int32_t* height,
                           std::int32_t measureFlags);
// Draws into a surface (null: the screen) through a view (null: the
// screen view): -2 for an empty text, -1 when it cannot be drawn, 0.
int DrawString(Font* font, const char* text, std::int32_t x, std::int32_t y, Surface* target, View* view,
               std::int32_t drawFlags);
int DrawStringFraction(Font* font, const char* text, float fx, float fy, Surface* target, std::int32_t drawFlags);
void ReleaseFontVideoTexture(Font* font);
void ReleaseFontVertexBuffer(Font* font);

// A screen font by name for callers that find fonts rather than load them
// (the shell's texts, the frame counter, the device's overlay line): the
// font of that name (its file part before the first '.') when loaded, else
// the type face of that name loaded once at the given point size, drawing
// white on clear; null when no face can be opened.
Font* FindOrLoadScreenFont(const char* name, std::int32_t pointSize);
