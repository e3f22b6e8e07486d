/*
 * Float samples become 16-bit values through ToPcm and leave by one of two routes. WriteWav builds
 * the whole file in memory and writes it in one go, while WriteMp3 feeds an FFmpeg encoder frame
 * by frame and lets Encode pass the packets to the muxer. Both take their length and rate from the
 * left signal, so a right signal must have at least as many samples. Both create the target folder
 * first.
 */
#include "soundfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace soundgen {

namespace {

// Clamping comes before the conversion because a sample beyond full scale would not fit 16 bits.
// The range is symmetric: -1 gives -32767.
std::int16_t ToPcm(float x) {
  return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

// Shifting fixes the byte order whatever the host uses: 22050 in four bytes is 22 56 00 00 in
// hexadecimal.
void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A bare file name has no parent and needs no folder. Failure to create one throws instead of
// returning false.
void MakeFolder(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
}

// Sends a frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext* file, AVCodecContext* encoder, AVStream* stream, const AVFrame* frame) {
  if (avcodec_send_frame(encoder, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  int result = 0;
  while ((result = avcodec_receive_packet(encoder, packet)) == 0) {
    // The encoder counts in samples, but writing the header may have given the stream another time
    // base.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(file, packet) < 0) result = -1;
    av_packet_unref(packet);
    if (result < 0) break;
  }
  av_packet_free(&packet);
  // Both codes are normal ends: the encoder wants more input, or it is drained after the null
  // frame. Anything else is a failure.
  return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

}  // namespace

bool WriteWav(const std::string& path, const Signal& left, const Signal* right) {
  const std::uint32_t channels = right != nullptr ? 2 : 1;
  const std::size_t frames = left.samples.size();
  const auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  // The size leaves out the first 8 bytes of the file. One mono second at 22050 Hz has 44100 data
  // bytes, so 44136 goes here.
  PutLittle(bytes, 36 + dataBytes, 4);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittle(bytes, 16, 4);
  PutLittle(bytes, 1, 2);  // PCM
  PutLittle(bytes, channels, 2);
  PutLittle(bytes, static_cast<std::uint32_t>(left.rate), 4);
  PutLittle(bytes, static_cast<std::uint32_t>(left.rate) * channels * 2, 4);
  PutLittle(bytes, channels * 2, 2);
  PutLittle(bytes, 16, 2);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  PutLittle(bytes, dataBytes, 4);
  for (std::size_t i = 0; i < frames; ++i) {
    PutLittle(bytes, static_cast<std::uint16_t>(ToPcm(left.samples[i])), 2);
    if (right != nullptr) PutLittle(bytes, static_cast<std::uint16_t>(ToPcm(right->samples[i])), 2);
  }
  MakeFolder(path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close comes first so that it happens even after a short write, and its result counts
  // because buffered data may fail only then.
  return std::fclose(file) == 0 && written;
}

bool WriteMp3(const std::string& path, const Signal& left, const Signal* right) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
  if (codec == nullptr) {
    std::fprintf(stderr, "soundgen: this FFmpeg has no MP3 encoder\n");
    return false;
  }
  MakeFolder(path);
  AVFormatContext* file = nullptr;
  if (avformat_alloc_output_context2(&file, nullptr, "mp3", path.c_str()) < 0) return false;
  // With the codec flag below, this keeps library version text out of the file, so its bytes can
  // repeat.
  file->flags |= AVFMT_FLAG_BITEXACT;
  const int channels = right != nullptr ? 2 : 1;
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->sample_fmt = AV_SAMPLE_FMT_S16P;
  encoder->sample_rate = left.rate;
  encoder->bit_rate = 64000 * channels;
  // One tick per sample, so a frame's timestamp is simply the number of samples already sent.
  encoder->time_base = AVRational{1, left.rate};
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  av_channel_layout_default(&encoder->ch_layout, channels);
  AVStream* stream = avformat_new_stream(file, nullptr);
  bool ok = stream != nullptr && avcodec_open2(encoder, codec, nullptr) >= 0;
  if (ok) {
    stream->time_base = encoder->time_base;
    ok = avcodec_parameters_from_context(stream->codecpar, encoder) >= 0 &&
         avio_open(&file->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(file, nullptr) >= 0;
  }
  AVFrame* frame = av_frame_alloc();
  const std::size_t total = left.samples.size();
  for (std::size_t done = 0; ok && done < total;) {
    // The encoder's frame size is known once it is open. The last frame takes what remains: 3000
    // samples at 1152 a frame go as 1152, 1152 and 696.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(encoder->frame_size), total - done);
    // The encoder may still hold the previous buffer, so each round drops this reference and gets
    // a new one.
    av_frame_unref(frame);
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    frame->nb_samples = static_cast<int>(count);
    av_channel_layout_default(&frame->ch_layout, channels);
    ok = av_frame_get_buffer(frame, 0) >= 0;
    for (int c = 0; ok && c < channels; ++c) {
      const Signal& source = c == 0 ? left : *right;
      auto* out = reinterpret_cast<std::int16_t*>(frame->data[c]);
      for (std::size_t i = 0; i < count; ++i) out[i] = ToPcm(source.samples[done + i]);
    }
    frame->pts = static_cast<std::int64_t>(done);
    ok = ok && Encode(file, encoder, stream, frame);
    done += count;
  }
  // The encoder holds samples back; without this flush the end of the sound would be lost. It must
  // come before the trailer.
  ok = ok && Encode(file, encoder, stream, nullptr);
  ok = ok && av_write_trailer(file) >= 0;
  // Failed steps fall through to here, so everything is released on one path. The output is open
  // only if avio_open succeeded.
  if (file->pb != nullptr) avio_closep(&file->pb);
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  avformat_free_context(file);
  return ok;
}

}  // namespace soundgen
