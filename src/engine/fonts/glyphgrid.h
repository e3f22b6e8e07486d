#pragma once
// The glyph grid of a bitmap font image: equal cells parted by one-pixel
// lines in the grid colour, three reference pixels on the second-to-last
// row naming the grid, background and end-marker colours, and in each
// cell's top row a marker where the glyph ends.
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
