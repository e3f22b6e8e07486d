/*
 * Plays queued files one after another through a single channel. Play fills the queue and opens
 * its first readable entry; from then on the channel's end notice drives it, dropping the finished
 * entry and opening the next. The current file stays at the front of the queue while it plays, so
 * it counts towards the queue's limit.
 */
#include "audio/layer/soundstream.h"

#include "audio/layer/soundsystem.h"
#include "platform/sounddecoder.h"
#include "platform/sounddevice.h"
#include "platform/soundstreamchannel.h"

SoundStream::SoundStream(SoundSystem* owner) : system_(owner) {
  if (owner != nullptr && owner->Device() != nullptr) {
    channel_ = owner->Device()->CreateStreamChannel();
    channel_->SetEndNotice([this] { OnFileEnd(); });
  }
}

SoundStream::~SoundStream() {
  Close();
  // Outside the lock: destroying the voice waits for a notice in progress,
  // and the notice takes the lock.
  channel_.reset();
  if (system_ != nullptr) system_->Unlink(this);
}

// Unlike the destructor, this does not unlink the stream: the system calls it while walking its
// stream list, which must not change under the loop.
void SoundStream::Detach() {
  Close();
  channel_.reset();
  system_ = nullptr;
}

std::int32_t SoundStream::Play(const NamedValue* entries, std::int32_t count, std::int32_t append) {
  if (append == 0 && QueueCount() > 0) Close();
  if (lock_.Acquire() == nullptr) return 0;
  for (std::int32_t i = 0; entries != nullptr && i < count && queueCount_ < kQueueSize; ++i) {
    queue_[queueCount_++] = entries[i];
  }
  // A file already playing is left alone, and the new entries wait for OnFileEnd to reach them.
  // Those that did not fit in the queue are not kept.
  if (lock_.ownerWord == 0 && OpenFirst()) lock_.ownerWord = 1;
  return lock_.Release() ? 1 : 0;
}

bool SoundStream::IsPlaying() {
  TimedLockHold hold(lock_);
  return hold.Held() && lock_.ownerWord != 0;
}

std::int32_t SoundStream::QueueCount() {
  TimedLockHold hold(lock_);
  return hold.Held() ? queueCount_ : 0;
}

void SoundStream::Close() {
  TimedLockHold hold(lock_);
  if (!hold.Held()) return;
  if (channel_ != nullptr) channel_->Close();
  open_ = false;
  for (NamedValue& entry : queue_) entry = NamedValue{};
  queueCount_ = 0;
  lock_.ownerWord = 0;
}

void SoundStream::Pause() {
  TimedLockHold hold(lock_);
  if (hold.Held() && open_ && channel_ != nullptr) channel_->Pause(true);
}

void SoundStream::Resume() {
  TimedLockHold hold(lock_);
  if (hold.Held() && open_ && channel_ != nullptr) channel_->Pause(false);
}

void SoundStream::SetVolume(float v) {
  TimedLockHold hold(lock_);
  if (!hold.Held()) return;
  volume = v;
  ApplyVolume();
}

void SoundStream::ApplyVolume() {
  if (channel_ != nullptr) channel_->SetVolume(volume);
}

void SoundStream::DropFirst() {
  for (std::int32_t i = 1; i < queueCount_; ++i) queue_[i - 1] = std::move(queue_[i]);
  if (queueCount_ > 0) queue_[--queueCount_] = NamedValue{};
}

// An unreadable entry costs only itself: with a missing file ahead of a good one, the first is
// dropped and the second opens.
bool SoundStream::OpenFirst() {
  while (queueCount_ > 0) {
    SoundLocation location;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<platform::SoundDecoder> decoder;
    if (system_ != nullptr && channel_ != nullptr && system_->ResolveFile(queue_[0].name, location) &&
        system_->ReadFile(location, bytes)) {
      decoder = platform::SoundDecoder::Open(std::move(bytes));
    }
    if (decoder != nullptr) {
      open_ = true;
      // The file's level goes with its sound, the stream's on the voice:
      // together the entry's volume times the stream's.
      channel_->Open(std::move(decoder), queue_[0].value);
      ApplyVolume();
      return true;
    }
    DropFirst();
  }
  open_ = false;
  return false;
}

void SoundStream::OnFileEnd() {
  TimedLockHold hold(lock_);
  // A notice that arrives after Close finds open_ false and must neither drop an entry nor start
  // another file.
  if (!hold.Held() || !open_) return;
  open_ = false;
  DropFirst();
  lock_.ownerWord = OpenFirst() ? 1 : 0;
}
