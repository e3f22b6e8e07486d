/*
 * Hands each block of movie samples straight on to the linked sound service, every argument
 * unchanged and nothing kept here.
 */
#include "scene/videosound.h"

#include "app/services/audio.h"
#include "foundation/base/link.h"

void VideoSound::PlayVideoSound(std::intptr_t soundHandle, const std::int16_t* samples, std::int32_t frames,
                                std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) {
  Linked<SoundService>().StreamVideoSound(soundHandle, samples, frames, channels, sampleRate, volume);
}
