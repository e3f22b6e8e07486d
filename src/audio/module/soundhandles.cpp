/*
 * Keeps samples in a map that owns them: Add moves ownership in, while Remove and Clear destroy
 * the samples, so a pointer from Find lasts only as long as its entry.
 */
#include "audio/module/soundhandles.h"

#include "audio/layer/soundsample.h"

SoundHandles::SoundHandles() = default;

SoundHandles::~SoundHandles() = default;

std::int32_t SoundHandles::Add(std::unique_ptr<SoundSample> sample) {
  // A null sample gets 0 and uses up no number.
  if (sample == nullptr) return 0;
  const std::int32_t handle = next_++;
  if (next_ <= 0) next_ = 1;
  samples_[handle] = std::move(sample);
  return handle;
}

SoundSample* SoundHandles::Find(std::int32_t handle) const {
  const auto found = samples_.find(handle);
  return found != samples_.end() ? found->second.get() : nullptr;
}

void SoundHandles::Remove(std::int32_t handle) { samples_.erase(handle); }

void SoundHandles::Clear() { samples_.clear(); }
