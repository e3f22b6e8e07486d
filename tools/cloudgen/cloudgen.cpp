// cloudgen <folder>: writes the sky's cloud pictures of the sample content
// into the folder: fair-weather clouds (CLOUDS1.TGA, CLOUDS2.TGA) and rain
// clouds (CLOUDR1.TGA, CLOUDR2.TGA), 128 x 128 uncompressed 32-bit TGA
// pictures whose alpha is the cloud. Each picture is smooth value noise of
// its own seed, so a build always makes the same files.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;

struct Cloud {
  const char* name;
  std::uint32_t seed;
  float cover;     // how much of the sky the cloud covers, 0..1
  std::uint8_t grey;  // the cloud's colour
};

constexpr std::array<Cloud, 4> kClouds{{{"CLOUDS1.TGA", 11u, 0.35f, 250},
                                        {"CLOUDS2.TGA", 23u, 0.5f, 240},
                                        {"CLOUDR1.TGA", 37u, 0.8f, 120},
                                        {"CLOUDR2.TGA", 41u, 0.9f, 96}}};

// A repeatable value 0..1 for a lattice point.
float Lattice(std::uint32_t seed, int x, int y) {
  std::uint32_t h = seed * 374761393u + static_cast<std::uint32_t>(x) * 668265263u + static_cast<std::uint32_t>(y) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth noise that wraps at `period` lattice cells, so the picture tiles.
float Noise(std::uint32_t seed, float x, float y, int period) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  const auto at = [&](int i, int j) { return Lattice(seed, (x0 + i) % period, (y0 + j) % period); };
  const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * smooth(fx);
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * smooth(fx);
  return top + (bottom - top) * smooth(fy);
}

std::vector<std::uint8_t> Picture(const Cloud& cloud) {
  std::vector<std::uint8_t> bytes(18, 0);
  bytes[2] = 2;  // uncompressed true colour
  bytes[12] = kSize & 0xFF;
  bytes[13] = kSize >> 8;
  bytes[14] = kSize & 0xFF;
  bytes[15] = kSize >> 8;
  bytes[16] = 32;
  bytes[17] = 8;  // eight alpha bits, rows from the bottom
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float value = 0.0f;
      float weight = 0.5f;
      for (int octave = 0; octave < 4; ++octave) {
        const int period = 4 << octave;
        const float scale = static_cast<float>(period) / kSize;
        value += weight * Noise(cloud.seed + static_cast<std::uint32_t>(octave), x * scale, y * scale, period);
        weight *= 0.5f;
      }
      const float alpha = std::fmin(1.0f, std::fmax(0.0f, (value - (1.0f - cloud.cover)) * 3.0f));
      const std::uint8_t grey = cloud.grey;
      bytes.insert(bytes.end(), {grey, grey, grey, static_cast<std::uint8_t>(std::lround(alpha * 255.0f))});
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cloudgen <folder>\n");
    return 2;
  }
  for (const Cloud& cloud : kClouds) {
    const std::vector<std::uint8_t> bytes = Picture(cloud);
    const std::string path = std::string(argv[1]) + "/" + cloud.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cloudgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
