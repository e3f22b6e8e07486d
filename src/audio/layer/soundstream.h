#pragma once
// Sound files played one after the other from a queue of at most 16. The
// queue, the open flag and the playing flag are shared with the mixer's
// service thread, which moves to the next file when one ends; both sides
// touch them only while holding the stream's lock.
#include <array>
#include <cstdint>
#include <memory>

#include "audio/layer/namedvalue.h"
#include "audio/layer/soundstreaminterface.h"
#include "foundation/base/timedlock.h"

namespace platform {
class SoundStreamChannel;
}
class SoundSystem;

class SoundStream : public SoundStreamInterface {
 public:
  static constexpr std::int32_t kQueueSize = 16;

  explicit SoundStream(SoundSystem* owner);
  ~SoundStream() override;
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  std::int32_t Play(const NamedValue* entries, std::int32_t count, std::int32_t append) override;
  bool IsPlaying() override;
  void Close() override;
  void Pause() override;
  void Resume() override;
  void SetVolume(float v) override;

  // The files waiting, the first playing (read under the lock).
  std::int32_t QueueCount();
  // Forgets the system (it shuts down before the stream goes).
  void Detach();

 private:
  // With the lock held: opens the first entry that can be read, dropping
  // the ones that cannot; false when the queue ran out.
  bool OpenFirst();
  void DropFirst();
  void ApplyVolume();
  // The mixer finished queueing the current file.
  void OnFileEnd();

  SoundSystem* system_ = nullptr;
  std::unique_ptr<platform::SoundStreamChannel> channel_;
  bool open_ = false;
  std::int32_t queueCount_ = 0;
  std::array<NamedValue, kQueueSize> queue_{};
  // The playing flag lives in the lock's owner word.
  TimedLock lock_;
};
