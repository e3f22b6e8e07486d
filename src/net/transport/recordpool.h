#pragma once
// A pool of records that grows in blocks and never gives memory back before
// it is destroyed. Records come out reset (T::Reset) and are reset again
// when they are returned.
#include <memory>
#include <mutex>
#include <vector>

namespace Flitwire {

template <typename T>
class RecordPool {
 public:
  RecordPool(int firstBlock, int laterBlock) : firstBlock_(firstBlock), laterBlock_(laterBlock) {}
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  T* Take() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (free_.empty()) {
      const int count = blocks_.empty() ? firstBlock_ : laterBlock_;
      blocks_.push_back(std::make_unique<T[]>(static_cast<std::size_t>(count)));
      for (int i = count - 1; i >= 0; --i) free_.push_back(&blocks_.back()[static_cast<std::size_t>(i)]);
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
  int firstBlock_;
  int laterBlock_;
};

}  // namespace Flitwire
