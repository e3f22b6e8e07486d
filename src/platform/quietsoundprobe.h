#pragma once
// While one of these lives, the ALSA library (which the mixer's card back
// end opens on its own) keeps its error messages off the standard error.
// Looking for a sound card on a machine without one makes it print a page of
// them; the mixer reports the outcome itself. Nothing happens where the
// library is not installed.
namespace platform {

class QuietSoundProbe {
 public:
  QuietSoundProbe();
  ~QuietSoundProbe();
  QuietSoundProbe(const QuietSoundProbe&) = delete;
  QuietSoundProbe& operator=(const QuietSoundProbe&) = delete;

 private:
  void* library_ = nullptr;
};

}  // namespace platform
