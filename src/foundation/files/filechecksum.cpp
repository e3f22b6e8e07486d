#include "foundation/files/filechecksum.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace {

constexpr std::uint8_t kRangeOffset = 0x5B;
constexpr int kMinimumRange = 16;
constexpr int kBlockSize = 384;
constexpr int kBlocksPerRead = 256;

constexpr std::string_view kMemoryFilePrefix = "?|";

// Read by the caller right after its own FileChecksum; atomic so that a sum
// computed on another thread never tears them.
std::atomic<std::int64_t> lastTotal = 0;
std::atomic<std::int32_t> lastSum = 0;

// Sums blocks handed in one after another. Each byte's weight is the one
// before it plus one, wrapping from the range back to 1; the run of weights of
// a block is read from a table of 1..range laid out twice, so the sum of a
// block is a plain loop without branches.
class WeightedSum {
 public:
  WeightedSum(std::uint8_t rangeParameter, int startWeight, std::int32_t* capture)
      : range_(std::max<int>(static_cast<std::uint8_t>(rangeParameter + kRangeOffset), kMinimumRange)),
        weight_(static_cast<std::uint8_t>(startWeight)),
        capture_(capture),
        captureOffset_(capture != nullptr ? *capture : -1) {
    for (std::size_t k = 0; k < cycle_.size(); ++k) cycle_[k] = static_cast<int>(k % range_) + 1;
  }

  void AddBlock(const unsigned char* bytes, std::size_t count) {
    std::size_t i = 0;
    const bool captured = captureOffset_ >= offset_ && captureOffset_ < offset_ + static_cast<std::int64_t>(count);
    // Byte by byte while the weight lies outside 1..range (a start weight
    // above it, or 0 after a block), and through the captured offset.
    while (i < count && (captured || weight_ < 1 || weight_ > range_)) AddByte(bytes[i++]);
    const std::size_t rest = count - i;
    if (rest > 0) {
      const int* weights = cycle_.data() + (weight_ - 1);
      std::uint32_t sum = static_cast<std::uint32_t>(sum_);
      for (std::size_t j = 0; j < rest; ++j)
        sum += static_cast<std::uint32_t>(static_cast<signed char>(bytes[i + j]) * weights[j]);
      sum_ = static_cast<std::int32_t>(sum);
      offset_ += static_cast<std::int64_t>(rest);
      weight_ = static_cast<int>((static_cast<std::size_t>(weight_ - 1) + rest) % static_cast<std::size_t>(range_)) + 1;
    }
    weight_ = (weight_ + range_ / 4) % range_;
  }

  std::int32_t sum() const { return sum_; }
  std::int64_t total() const { return offset_; }

 private:
  void AddByte(unsigned char byte) {
    sum_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum_) +
                                     static_cast<std::uint32_t>(static_cast<signed char>(byte) * weight_));
    if (++weight_ > range_) weight_ -= range_;
    if (offset_ == captureOffset_) *capture_ = sum_;
    ++offset_;
  }

  int range_;
  int weight_;
  std::int32_t* capture_;
  std::int64_t captureOffset_;
  std::int64_t offset_ = 0;
  std::int32_t sum_ = 0;
  // Weights 1..range from any start in that range, for a whole block.
  std::array<int, 255 + kBlockSize> cycle_{};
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
    // Read many blocks at a time; a short read happens only at the end.
    std::vector<unsigned char> blocks(static_cast<std::size_t>(kBlockSize) * kBlocksPerRead);
    std::size_t got = 0;
    while ((got = std::fread(blocks.data(), 1, blocks.size(), file.get())) > 0) {
      for (std::size_t at = 0; at < got; at += kBlockSize)
        weighted.AddBlock(blocks.data() + at, std::min<std::size_t>(kBlockSize, got - at));
    }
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
