/*
 * Turns decoded FFmpeg frames into interleaved 16-bit samples through one resampler context. Open
 * builds the context and records the shape it was built for; Append checks each frame against that
 * record, so before a successful Open, or after a failed one, it adds nothing.
 */
#include "platform/soundframeconverter.h"

#include <algorithm>

namespace platform {

SoundFrameConverter::~SoundFrameConverter() { av_.swr_free(&resampler_); }

bool SoundFrameConverter::Open(AVCodecContext& codec, std::int32_t outChannels, std::int32_t outRate) {
  // swr_free also nulls the pointer, so a repeated Open starts from a fresh context.
  av_.swr_free(&resampler_);
  AVChannelLayout out{};
  av_.av_channel_layout_default(&out, outChannels);
  const bool opened = av_.swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, outRate, &codec.ch_layout,
                                              codec.sample_fmt, codec.sample_rate, 0, nullptr) >= 0 &&
                      av_.swr_init(resampler_) >= 0;
  av_.av_channel_layout_uninit(&out);
  if (!opened) {
    av_.swr_free(&resampler_);
    return false;
  }
  outChannels_ = outChannels;
  inputChannels_ = codec.ch_layout.nb_channels;
  inputFormat_ = codec.sample_fmt;
  inputRate_ = codec.sample_rate;
  return true;
}

void SoundFrameConverter::Append(const AVFrame& frame, std::vector<std::int16_t>& out) const {
  const bool sameShape = resampler_ != nullptr && frame.format == inputFormat_ && frame.sample_rate == inputRate_ &&
                         frame.ch_layout.nb_channels == inputChannels_ && frame.extended_data != nullptr;
  const int room = sameShape ? av_.swr_get_out_samples(resampler_, frame.nb_samples) : 0;
  if (room <= 0) return;
  const std::size_t before = out.size();
  // Room is an upper bound, so out grows first and is trimmed afterwards: with stereo, room 1200
  // and 1152 frames made, 2400 samples are added and 2304 kept. A failed conversion restores the
  // old size.
  out.resize(before + static_cast<std::size_t>(room) * outChannels_);
  auto* target = reinterpret_cast<std::uint8_t*>(out.data() + before);
  const int made = av_.swr_convert(resampler_, &target, room, const_cast<const std::uint8_t**>(frame.extended_data),
                                   frame.nb_samples);
  out.resize(before + static_cast<std::size_t>(std::max(made, 0)) * outChannels_);
}

}  // namespace platform
