#include "foundation/files/filechecksum.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace {

constexpr std::uint8_t kRangeOffset = 0x5B;
constexpr int kMinimumRange = 16;
constexpr int kBlockSize = 384;

constexpr std::string_view kMemoryFilePrefix = "?|";

// Read by the caller right after its own FileChecksum; atomic so that a sum
// computed on another thread never tears them.
std::atomic<std::int64_t> lastTotal = 0;
std::atomic<std::int32_t> lastSum = 0;

// Sums blocks handed in one after another.
class WeightedSum {
 public:
  WeightedSum(std::uint8_t rangeParameter, int startWeight, std::int32_t* capture)
      : range_(std::max<int>(static_cast<std::uint8_t>(rangeParameter + kRangeOffset), kMinimumRange)),
        weight_(static_cast<std::uint8_t>(startWeight)),
        capture_(capture),
        captureOffset_(capture != nullptr ? *capture : -1) {}

  void AddBlock(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++offset_) {
      sum_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum_) +
                                       static_cast<std::uint32_t>(static_cast<signed char>(bytes[i]) * weight_));
      if (++weight_ > range_) weight_ -= range_;
      if (offset_ == captureOffset_) *capture_ = sum_;
    }
    weight_ = (weight_ + range_ / 4) % range_;
  }

  std::int32_t sum() const { return sum_; }
  std::int64_t total() const { return offset_; }

 private:
  int range_;
  int weight_;
  std::int32_t* capture_;
  std::int64_t captureOffset_;
  std::int64_t offset_ = 0;
  std::int32_t sum_ = 0;
};

}  // namespace

bool FileChecksum(const void* source, std::uint8_t rangeParameter, int startWeight, std::int32_t& sum,
                  std::int64_t length, std::int32_t* capture) {
  sum = 0;
  lastTotal = 0;
  if (source == nullptr) return false;
  WeightedSum weighted(rangeParameter, startWeight, capture);
  if (length == -1) {
    const std::string_view name(static_cast<const char*>(source));
    // Memory files are read through the file streams, not as plain files.
    if (name.starts_with(kMemoryFilePrefix)) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(platform::ResolvePath(name).c_str(), "rb"),
                                                          &std::fclose);
    if (!file) return false;
    unsigned char block[kBlockSize];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) weighted.AddBlock(block, got);
    // A read error (or a folder, which opens but cannot be read) is no sum.
    if (std::ferror(file.get()) != 0) return false;
  } else {
    const auto* bytes = static_cast<const unsigned char*>(source);
    for (std::int64_t at = 0; at < length; at += kBlockSize)
      weighted.AddBlock(bytes + at, static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, length - at)));
  }
  sum = weighted.sum();
  lastTotal = weighted.total();
  lastSum = sum;
  return true;
}

std::int64_t ChecksumTotal() { return lastTotal; }
std::int32_t ChecksumLast() { return lastSum; }
