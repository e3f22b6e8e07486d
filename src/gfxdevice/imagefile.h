#pragma once
// Image files other than DDS (BMP, PNG, JPG and TGA), decoded from memory
// into ARGB words, and screenshots encoded as BMP, PNG or JPG. Sides are
// checked before any pixel is decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the header of a picture says: its sides and whether it has alpha.
struct PictureInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool alpha = false;
};

// false with the reader's reason when the data is no picture it knows or a
// side lies outside 1..maxSide.
bool ReadPictureInfo(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, PictureInfo* info,
                     std::string* why = nullptr);
// The pixels, top row first, as ARGB words (opaque where the file has no
// alpha); false with the reader's reason.
bool DecodePicture(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, std::vector<std::uint32_t>& argb,
                   PictureInfo* info, std::string* why = nullptr);

// Screenshot encodings: BMP (24 bits), PNG (32 bits, opaque) and JPG.
enum class PictureFormat { kBmp, kPng, kJpg };
// The file bytes of width x height ARGB words; empty on failure.
std::vector<std::uint8_t> EncodePicture(PictureFormat format, const std::vector<std::uint32_t>& argb,
                                        std::int32_t width, std::int32_t height);
