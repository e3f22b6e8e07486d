#pragma once
// Compares a picture with an expected one: each channel of a pixel may
// differ by `tolerance`, and a share of the pixels (0..1) may differ by
// more. Pictures are ARGB words, top row first. A reference picture is a PNG
// file; setting VELORA_UPDATE_REFERENCE_PICTURES=1 (see
// scripts/update-reference-pictures.sh) writes the actual picture as the new
// reference instead of comparing, and nothing else ever does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfxdevice/imagefile.h"

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> argb;
};

// A PNG (or any picture the decoder reads) from a file; empty when unreadable.
inline Picture ReadPictureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture picture;
  PictureInfo info;
  if (DecodePicture(bytes.data(), bytes.size(), 1 << 14, picture.argb, &info)) {
    picture.width = info.width;
    picture.height = info.height;
  }
  return picture;
}

inline ::testing::AssertionResult PicturesMatch(const Picture& actual, const Picture& expected, int tolerance,
                                                double allowedShare) {
  if (actual.width != expected.width || actual.height != expected.height || actual.argb.size() != expected.argb.size()) {
    return ::testing::AssertionFailure() << "sizes differ: " << actual.width << " x " << actual.height << " against "
                                         << expected.width << " x " << expected.height;
  }
  std::size_t differing = 0;
  std::size_t first = actual.argb.size();
  for (std::size_t n = 0; n < actual.argb.size(); ++n) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((actual.argb[n] >> shift) & 0xFF);
      const int b = static_cast<int>((expected.argb[n] >> shift) & 0xFF);
      if (std::abs(a - b) > tolerance) {
        if (first == actual.argb.size()) first = n;
        ++differing;
        break;
      }
    }
  }
  const double share = actual.argb.empty() ? 0.0 : static_cast<double>(differing) / actual.argb.size();
  if (share <= allowedShare) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ (share " << share << ", allowed "
                                       << allowedShare << "); first at " << first % actual.width << ", "
                                       << first / actual.width << ": " << std::hex << actual.argb[first]
                                       << " against " << expected.argb[first];
}

// Compares with a reference PNG, or rewrites the reference when asked.
inline ::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& referencePath,
                                                   int tolerance, double allowedShare) {
  const char* update = std::getenv("VELORA_UPDATE_REFERENCE_PICTURES");
  if (update != nullptr && std::string(update) == "1") {
    const std::vector<std::uint8_t> png = EncodePicture(PictureFormat::kPng, actual.argb, actual.width, actual.height);
    std::ofstream(referencePath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return ::testing::AssertionSuccess() << "reference rewritten";
  }
  const Picture expected = ReadPictureFile(referencePath);
  if (expected.argb.empty()) return ::testing::AssertionFailure() << "no reference picture " << referencePath;
  return PicturesMatch(actual, expected, tolerance, allowedShare);
}
