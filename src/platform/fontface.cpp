/*
 * Finds an installed font file with fontconfig, then measures and draws its characters with
 * FreeType. FontFace::Open asks MatchFile for a path and hands it to a FreeTypeFace, which returns
 * to the caller only if its own Open succeeded. Metrics and Draw both go through Load, which
 * applies the same thickening and slant, so measured and drawn shapes agree. Load overwrites the
 * face's single glyph slot, so a glyph's data must be used before the next Load.
 */
#include "platform/fontface.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

// The font configuration, loaded on first use and freed with the program.
class FontConfiguration {
 public:
  ~FontConfiguration() {
    if (config_ != nullptr) {
      FcConfigDestroy(config_);
      FcFini();
    }
  }
  FcConfig* Get() {
    // A failed load leaves the pointer null, so the next request tries again.
    if (config_ == nullptr) config_ = FcInitLoadConfigAndFonts();
    return config_;
  }

 private:
  FcConfig* config_ = nullptr;
};

FcConfig* Configuration() {
  static FontConfiguration configuration;
  return configuration.Get();
}

// The file of the best installed match for the request; the fallback
// family follows the asked one, so an unknown name lands on it.
std::string MatchFile(const FaceRequest& request) {
  FcConfig* config = Configuration();
  if (config == nullptr) return {};
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  if (!request.family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily));
  // A weight of 0 or less means unspecified and becomes 400; others are held in range, so 50
  // becomes 100 and 1200 becomes 900.
  const std::int32_t weight = request.weight > 0 ? std::clamp(request.weight, 100, 900) : 400;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig expects the configured substitutions first and then the defaults, both before the
  // match is made.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
    // The path belongs to the match pattern, so it is copied before that pattern is destroyed.
    file = reinterpret_cast<const char*>(path);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Mixes the three colour bytes separately; the top byte of the result is zero, whatever `under`
// held there.
std::uint32_t Blend(std::uint32_t under, std::uint32_t ink, std::uint32_t coverage) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const std::uint32_t a = (under >> shift) & 0xFFu;
    const std::uint32_t b = (ink >> shift) & 0xFFu;
    // Adding 127 rounds to the nearest value: 100 under 200 at coverage 128 is (12700 + 25600 +
    // 127) / 255 = 150. Coverage 255 gives exactly the ink.
    out |= ((a * (255u - coverage) + b * coverage + 127u) / 255u) << shift;
  }
  return out;
}

class FreeTypeFace final : public FontFace {
 public:
  ~FreeTypeFace() override {
    // The face must go before the library it was made from. The null checks cover an Open that
    // stopped half-way.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  bool Open(const FaceRequest& request, const std::string& file) {
    file_ = file;
    request_ = request;
    if (FT_Init_FreeType(&library_) != 0) return false;
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) return false;
    // A width of 0 means the same as the height. Heights below 1 are raised to 1.
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::max(1, request.pixelHeight))) != 0) return false;
    // FreeType's sizes are in 1/64 pixel. An ascender of 832 gives 13, and with a descender of
    // -192, which lies below the baseline, the line is 1024 / 64 = 16 pixels high.
    ascent_ = static_cast<std::int32_t>(face_->size->metrics.ascender >> 6);
    lineHeight_ = static_cast<std::int32_t>((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6);
    // A bold asked of a face that has none is made by thickening.
    emboldened_ = request.weight >= 600 && (face_->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    slanted_ = request.italic && (face_->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    return true;
  }

  const std::string& File() const override { return file_; }

  CharacterMetrics Metrics(std::uint8_t character) override {
    CharacterMetrics metrics;
    metrics.lineHeight = lineHeight_;
    if (!Load(character, false)) {
      // A character that cannot be loaded has no ink width but still reports the line height.
      metrics.b = 0.0f;
      return metrics;
    }
    const FT_Glyph_Metrics& glyph = face_->glyph->metrics;
    const float advance = static_cast<float>(face_->glyph->advance.x) / 64.0f;
    metrics.advance = static_cast<std::int32_t>(std::lround(advance));
    // Rounding the left edge down and the width up gives whole pixels, and c takes the rest so
    // that a + b + c is the advance. A bearing of 0.75, width of 7.25 and advance of 9.25 give 0,
    // 8 and 1. c is negative when the shape reaches past its advance.
    metrics.a = std::floor(static_cast<float>(glyph.horiBearingX) / 64.0f);
    metrics.b = std::ceil(static_cast<float>(glyph.width) / 64.0f);
    metrics.c = static_cast<float>(metrics.advance) - metrics.a - metrics.b;
    return metrics;
  }

  // x and y are the left end and the top of the text line, not the baseline. The pitch counts
  // pixels, not bytes. The clip's right and bottom are exclusive, and it must lie inside the pixel
  // buffer, as it is the only bound plot applies.
  void Draw(std::uint8_t character, std::uint32_t* pixels, std::int32_t pitch, std::int32_t x, std::int32_t y,
            std::int32_t clipLeft, std::int32_t clipTop, std::int32_t clipRight, std::int32_t clipBottom,
            std::uint32_t colour) override {
    const auto plot = [&](std::int32_t px, std::int32_t py, std::uint32_t coverage) {
      if (coverage == 0 || px < clipLeft || py < clipTop || px >= clipRight || py >= clipBottom) return;
      std::uint32_t& pixel = pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(pitch) +
                                    static_cast<std::size_t>(px)];
      pixel = Blend(pixel, colour, coverage);
    };
    std::int32_t advance = 0;
    if (Load(character, true)) {
      const FT_Bitmap& bitmap = face_->glyph->bitmap;
      const std::int32_t left = x + face_->glyph->bitmap_left;
      // bitmap_top is the height of the bitmap's first row above the baseline. With y = 10, an
      // ascent of 13 and a bitmap_top of 9, drawing starts at row 14.
      const std::int32_t top = y + ascent_ - face_->glyph->bitmap_top;
      for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
        // Rows are stepped by the bitmap's own signed pitch in bytes, which can differ from its
        // width.
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (std::uint32_t col = 0; col < bitmap.width; ++col) {
          plot(left + static_cast<std::int32_t>(col), top + static_cast<std::int32_t>(row), line[col]);
        }
      }
      // If the glyph fails to load the advance stays 0, and the lines below draw nothing.
      advance = static_cast<std::int32_t>(std::lround(static_cast<float>(face_->glyph->advance.x) / 64.0f));
    }
    // Underline and strike-out run across the whole advance.
    const std::int32_t thickness = std::max(1, lineHeight_ / 16);
    for (std::int32_t line = 0; line < 2; ++line) {
      if (!(line == 0 ? request_.underline : request_.strikeOut)) continue;
      // With an ascent of 13 and a thickness of 1, the underline is at y + 14 and the strike-out
      // at y + 13 - 4 = y + 9.
      const std::int32_t rowY = line == 0 ? y + ascent_ + thickness : y + ascent_ - ascent_ / 3;
      for (std::int32_t t = 0; t < thickness; ++t) {
        for (std::int32_t px = x; px < x + advance; ++px) plot(px, rowY + t, 255);
      }
    }
  }

 private:
  // Leaves the glyph in the face's slot, as an outline for measuring or a coverage bitmap for
  // drawing. A character the font lacks has index 0, the font's missing-glyph shape.
  bool Load(std::uint8_t character, bool render) {
    const FT_UInt index = FT_Get_Char_Index(face_, character);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // The strength is in 1/64 pixel: at least one pixel, growing above 32 pixels per em, so 48
      // gives 96, or one and a half.
      if (emboldened_) FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(64, face_->size->metrics.y_ppem * 2));
      if (slanted_) {
        // The entries are 16.16 fixed point: 0x366A is about 0.21, so a point 10 pixels above the
        // baseline moves right by about 2 and the baseline stays put.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
      }
    }
    if (!render) {
      // The metrics follow the changed outline.
      if (emboldened_ || slanted_) {
        // Changing the outline does not update the slot's metrics, so the left edge and width are
        // taken again from its box. The advance is left as the font gave it.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        slot->metrics.horiBearingX = box.xMin;
        slot->metrics.width = box.xMax - box.xMin;
      }
      return true;
    }
    // Rendering replaces the outline with a bitmap of one coverage byte per pixel, so the
    // reshaping has to come first.
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  }

  std::string file_;
  FaceRequest request_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::int32_t ascent_ = 0;
  std::int32_t lineHeight_ = 0;
  bool emboldened_ = false;
  bool slanted_ = false;
};

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const FaceRequest& request) {
  const std::string file = MatchFile(request);
  if (file.empty()) return nullptr;
  auto face = std::make_unique<FreeTypeFace>();
  // On failure the unique_ptr destroys the face, which releases whatever its Open had acquired.
  if (!face->Open(request, file)) return nullptr;
  return face;
}

}  // namespace platform
