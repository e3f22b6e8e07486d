#pragma once
// Reads where the glyphs sit in a bitmap font picture. The picture is cut
// into same-sized cells by single-pixel grid lines; three sample pixels near
// the bottom tell which colours mean grid, background and glyph end; each
// cell marks its glyph's right edge in its first row.
#include <cstdint>
#include <vector>

struct Font;

// Reads the grid of an image of ARGB words (top row first) into the font's
// glyph records, pitch, cell counts and colours; texture coordinates are
// taken of a picture of textureWidth x textureHeight. The grid, background
// and marker pixels become 0 and keyColor the background's alpha bits. false
// (nothing changed) when the image is too small or its first row or column
// has no grid pixel.
bool ScanGlyphGrid(Font& font, std::vector<std::uint32_t>& argb, std::int32_t width, std::int32_t height,
                   std::int32_t textureWidth, std::int32_t textureHeight);
