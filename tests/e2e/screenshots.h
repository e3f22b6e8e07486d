#pragma once
// The pictures a run of the program saved with the screenshot control, and
// the colour tests the picture checks share.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Near-neutral colours: the road's asphalt.
inline bool Greyish(std::uint32_t argb) {
  const int r = static_cast<int>((argb >> 16) & 0xFF);
  const int g = static_cast<int>((argb >> 8) & 0xFF);
  const int b = static_cast<int>(argb & 0xFF);
  return std::abs(r - g) < 16 && std::abs(g - b) < 16 && std::abs(r - b) < 16;
}

// Sky: the pale blue of the clear colour and the fogged sky box. Deep blue
// or teal team paint is not sky: its red is low.
inline bool Skyish(std::uint32_t argb) {
  const int r = static_cast<int>((argb >> 16) & 0xFF);
  const int b = static_cast<int>(argb & 0xFF);
  return r > 96 && b > r + 20;
}

// Every "GRAB_…" PNG under the folder, in the order they were taken.
inline std::vector<std::string> Screenshots(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png" && entry.path().filename().string().rfind("GRAB_", 0) == 0)
      found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}
