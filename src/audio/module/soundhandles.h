#pragma once
// The samples the rest of the program holds by number (the screenshot, the
// start lights, the cars' sound instances, the helicopter): each number
// owns one sample of the sound system; 0 is never handed out.
#include <cstdint>
#include <map>
#include <memory>

class SoundSample;

class SoundHandles {
 public:
  SoundHandles();
  ~SoundHandles();
  // Takes the sample and answers its number.
  std::int32_t Add(std::unique_ptr<SoundSample> sample);
  // The sample of a number; null for 0 and unknown numbers.
  SoundSample* Find(std::int32_t handle) const;
  void Remove(std::int32_t handle);
  void Clear();
  std::size_t Count() const { return samples_.size(); }

 private:
  std::map<std::int32_t, std::unique_ptr<SoundSample>> samples_;
  std::int32_t next_ = 1;
};
