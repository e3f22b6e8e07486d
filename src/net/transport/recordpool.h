#pragma once
// A pool of records that grows in blocks and never gives memory back before
// it is destroyed. Records come out reset (T::Reset) and are reset again
// when they are returned.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Flitwire {

template <typename T>
class RecordPool {
 public:
  RecordPool(std::size_t firstBlock, std::size_t laterBlock) : firstBlock_(firstBlock), laterBlock_(laterBlock) {}
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  T* Take() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (free_.empty()) {
      const std::size_t count = blocks_.empty() ? firstBlock_ : laterBlock_;
      blocks_.push_back(std::make_unique<T[]>(count));
      for (std::size_t i = count; i > 0; --i) free_.push_back(&blocks_.back()[i - 1]);
    }
    T* record = free_.back();
    free_.pop_back();
    return record;
  }

  void Give(T* record) {
    if (record == nullptr) return;
    record->Reset();
    std::lock_guard<std::mutex> hold(mutex_);
    free_.push_back(record);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::vector<T*> free_;
  std::size_t firstBlock_;
  std::size_t laterBlock_;
};

}  // namespace Flitwire
