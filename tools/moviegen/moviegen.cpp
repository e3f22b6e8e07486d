// moviegen: writes the sample and test movies into a folder.
//
//   moviegen <folder>
//
// Each movie is an AVI file of MJPEG pictures (every frame a key frame, so
// seeks land exactly) with the frame number drawn in (moviecounter.h), some
// with a 16-bit PCM sound track, named with ".BIK" as the program names its
// movies (the reader goes by the contents). The files are bit-exact from run
// to run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "moviecounter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

struct MovieSpec {
  const char* name;
  int width;
  int height;
  int frames;
  int framesPerSecond;
  int counterCell;
  bool sound;
};

constexpr MovieSpec kMovies[] = {
    // The movie the tests play: 100 frames with sound.
    {"INTRO.BIK", 128, 128, 100, 25, 8, true},
    // A movie without a single frame.
    {"NOFRAMES.BIK", 128, 128, 0, 25, 8, false},
    // The decoding benchmark's picture size.
    {"BENCH640.BIK", 640, 480, 8, 25, 24, false},
    // A short intro: one second of 25 frames.
    {"SHORTINTRO.BIK", 64, 48, 25, 25, 4, false},
    // Kestrel Ridge's trackside screen.
    {"TRACKSCREEN.BIK", 128, 64, 50, 10, 6, false},
};

constexpr int kSoundRate = 11025;
constexpr std::uint8_t kDark = 24;
constexpr std::uint8_t kLit = 230;

// One encoder and its stream in the file.
struct Track {
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  ~Track() { avcodec_free_context(&encoder); }
};

bool OpenTrack(AVFormatContext* file, Track& track, const AVCodec* codec) {
  track.stream = avformat_new_stream(file, nullptr);
  if (track.stream == nullptr || avcodec_open2(track.encoder, codec, nullptr) < 0) return false;
  track.stream->time_base = track.encoder->time_base;
  return avcodec_parameters_from_context(track.stream->codecpar, track.encoder) >= 0;
}

// Sends a frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext* file, Track& track, const AVFrame* frame) {
  if (avcodec_send_frame(track.encoder, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  int result = 0;
  while ((result = avcodec_receive_packet(track.encoder, packet)) == 0) {
    av_packet_rescale_ts(packet, track.encoder->time_base, track.stream->time_base);
    packet->stream_index = track.stream->index;
    if (av_interleaved_write_frame(file, packet) < 0) result = -1;
    av_packet_unref(packet);
    if (result < 0) break;
  }
  av_packet_free(&packet);
  return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

void DrawPicture(AVFrame* picture, const MovieSpec& spec, int frame) {
  for (int y = 0; y < spec.height; ++y) {
    std::uint8_t* row = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
    // A busy background, as a real picture is to the decoder.
    for (int x = 0; x < spec.width; ++x) row[x] = static_cast<std::uint8_t>(kDark + ((x ^ y ^ frame) & 31));
  }
  for (int y = 0; y < spec.height / 2; ++y) {
    for (int plane = 1; plane <= 2; ++plane) {
      std::uint8_t* row = picture->data[plane] + static_cast<std::ptrdiff_t>(y) * picture->linesize[plane];
      for (int x = 0; x < spec.width / 2; ++x) row[x] = 128;
    }
  }
  using namespace moviecounter;
  const int cell = spec.counterCell;
  for (int position = 0; position < kDigits; ++position) {
    const int digit = DigitOf(frame, position);
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        if (!CellLit(digit, column, row)) continue;
        for (int y = CellTop(cell, row); y < CellTop(cell, row) + cell; ++y) {
          std::uint8_t* line = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
          for (int x = CellLeft(cell, position, column); x < CellLeft(cell, position, column) + cell; ++x) {
            line[x] = kLit;
          }
        }
      }
    }
  }
}

// A quiet tone, one video frame's worth of samples from sample first.
void FillSound(AVFrame* sound, std::int64_t first) {
  auto* samples = reinterpret_cast<std::int16_t*>(sound->data[0]);
  for (int n = 0; n < sound->nb_samples; ++n) {
    const double t = static_cast<double>(first + n) / kSoundRate;
    samples[n] = static_cast<std::int16_t>(std::lround(6000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
  }
}

bool WriteMovie(const std::string& path, const MovieSpec& spec) {
  AVFormatContext* file = nullptr;
  if (avformat_alloc_output_context2(&file, nullptr, "avi", path.c_str()) < 0) return false;
  file->flags |= AVFMT_FLAG_BITEXACT;
  Track video;
  Track sound;
  AVFrame* picture = av_frame_alloc();
  AVFrame* samples = av_frame_alloc();
  const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  bool ok = mjpeg != nullptr && pcm != nullptr && picture != nullptr && samples != nullptr;
  if (ok) {
    video.encoder = avcodec_alloc_context3(mjpeg);
    video.encoder->width = spec.width;
    video.encoder->height = spec.height;
    video.encoder->time_base = AVRational{1, spec.framesPerSecond};
    video.encoder->framerate = AVRational{spec.framesPerSecond, 1};
    video.encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    video.encoder->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    video.encoder->global_quality = FF_QP2LAMBDA * 4;
    ok = OpenTrack(file, video, mjpeg);
  }
  const int soundPerFrame = kSoundRate / spec.framesPerSecond;
  if (ok && spec.sound) {
    sound.encoder = avcodec_alloc_context3(pcm);
    sound.encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    sound.encoder->sample_rate = kSoundRate;
    sound.encoder->time_base = AVRational{1, kSoundRate};
    sound.encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    av_channel_layout_default(&sound.encoder->ch_layout, 1);
    ok = OpenTrack(file, sound, pcm);
  }
  if (ok) {
    picture->format = AV_PIX_FMT_YUVJ420P;
    picture->width = spec.width;
    picture->height = spec.height;
    samples->format = AV_SAMPLE_FMT_S16;
    samples->sample_rate = kSoundRate;
    samples->nb_samples = soundPerFrame;
    av_channel_layout_default(&samples->ch_layout, 1);
    ok = av_frame_get_buffer(picture, 0) >= 0 && (!spec.sound || av_frame_get_buffer(samples, 0) >= 0) &&
         avio_open(&file->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(file, nullptr) >= 0;
  }
  for (int frame = 0; ok && frame < spec.frames; ++frame) {
    ok = av_frame_make_writable(picture) >= 0;
    if (!ok) break;
    DrawPicture(picture, spec, frame);
    picture->pts = frame;
    ok = Encode(file, video, picture);
    if (ok && spec.sound) {
      ok = av_frame_make_writable(samples) >= 0;
      FillSound(samples, static_cast<std::int64_t>(frame) * soundPerFrame);
      samples->pts = static_cast<std::int64_t>(frame) * soundPerFrame;
      ok = ok && Encode(file, sound, samples);
    }
  }
  ok = ok && Encode(file, video, nullptr) && (!spec.sound || Encode(file, sound, nullptr));
  ok = ok && av_write_trailer(file) >= 0;
  if (file->pb != nullptr) avio_closep(&file->pb);
  av_frame_free(&picture);
  av_frame_free(&samples);
  avformat_free_context(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: moviegen <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const MovieSpec& spec : kMovies) {
    // Written under a temporary name, put in place once complete.
    const std::string path = (folder / spec.name).string();
    const std::string temporary = path + ".tmp";
    if (!WriteMovie(temporary, spec)) {
      std::fprintf(stderr, "moviegen: cannot write %s\n", path.c_str());
      std::filesystem::remove(temporary, error);
      return 1;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
      std::fprintf(stderr, "moviegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
