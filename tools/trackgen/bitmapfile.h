#pragma once
// Small generated pictures as 32-bit BMP files (bottom-up, no compression,
// blue, green, red and alpha per pixel), the form the program's texture
// reader takes for the circuits' effect and logo pictures.
#include <cstdint>
#include <functional>
#include <string>

// The picture of width x height pixels; pixel(x, y) answers 0xAARRGGBB with
// y = 0 the top row.
std::string BitmapFile(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel);
