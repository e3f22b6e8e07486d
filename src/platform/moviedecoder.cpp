/*
 * Decodes a movie from a file or from memory with the FFmpeg libraries, which are opened at run
 * time and reached through Av(). Both open paths build a State, open the container and end in
 * Finish, which sets up the decoders. DecodeNextFrame then feeds packets until one picture is
 * ready, gathering sound on the way for TakeSound. CopyPicture converts the current picture and
 * draws it as often as wanted without advancing. Seek only repositions; the next DecodeNextFrame
 * brings the picture.
 */
#include "platform/moviedecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/avmemoryinput.h"
#include "platform/movielibrary.h"
#include "platform/soundframeconverter.h"

namespace platform {
namespace {

// Set once the libraries have opened; every decoder exists only after that.
const MovieLibrary* library = nullptr;
// Valid only after LibraryReady has answered true, since the pointer is null before that.
const MovieLibrary& Av() { return *library; }

// False (and nothing opened) on a machine without the movie libraries.
bool LibraryReady() {
  // A failure is not remembered here, so the next call tries again.
  if (library == nullptr) library = OpenMovieLibrary();
  return library != nullptr;
}

// Containers a movie may come in: the engine's own movie format and the
// plain one our tools write. Nothing else is probed, so a file cannot make
// the demuxer open further files or addresses (playlists and the like).
constexpr const char* kMovieFormats = "avi,bink";
constexpr std::int32_t kLargestSide = 4096;
// Packets read for one frame before the stream counts as damaged.
constexpr int kPacketsPerFrame = 256;
constexpr int kSoundRate = 44100;
// At most this many samples of sound wait for the sound service.
constexpr std::size_t kPendingSoundLimit = 1u << 20;

// The layouts are named from the highest bits down, FFmpeg's byte formats in memory order. On a
// little-endian value blue comes first, so kR8G8B8 is BGR24.
AVPixelFormat PixelFormatOf(MoviePixelLayout layout) {
  switch (layout) {
    case MoviePixelLayout::kA1R5G5B5: return AV_PIX_FMT_RGB555LE;
    case MoviePixelLayout::kR5G6B5: return AV_PIX_FMT_RGB565LE;
    case MoviePixelLayout::kR8G8B8: return AV_PIX_FMT_BGR24;
    case MoviePixelLayout::kA8R8G8B8: return AV_PIX_FMT_BGRA;
    case MoviePixelLayout::kX8R8G8B8: return AV_PIX_FMT_BGR0;
  }
  return AV_PIX_FMT_BGRA;
}

// Must agree with PixelFormatOf: CopyPicture computes its strides and offsets from this number.
int BytesOf(MoviePixelLayout layout) {
  switch (layout) {
    case MoviePixelLayout::kA1R5G5B5:
    case MoviePixelLayout::kR5G6B5: return 2;
    case MoviePixelLayout::kR8G8B8: return 3;
    default: return 4;
  }
}

AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = Av().avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  AVCodecContext* context = Av().avcodec_alloc_context3(codec);
  if (context == nullptr) return nullptr;
  // One thread also avoids the delay of frame threading, where pictures come out several packets
  // late.
  context->thread_count = 1;
  // A damaged frame cannot make the decoder allocate beyond the largest picture.
  context->max_pixels = static_cast<std::int64_t>(kLargestSide) * kLargestSide;
  if (Av().avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      Av().avcodec_open2(context, codec, nullptr) < 0) {
    Av().avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

}  // namespace

// Owns every FFmpeg object of one movie. A failed open simply drops the State, so the destructor
// also meets half-filled ones.
struct MovieDecoder::State {
  ~State() {
    Av().sws_freeContext(scaler);
    soundConverter.reset();
    Av().av_frame_free(&picture);
    Av().av_frame_free(&decoded);
    Av().av_frame_free(&soundFrame);
    Av().av_packet_free(&packet);
    Av().avcodec_free_context(&video);
    Av().avcodec_free_context(&sound);
    // The container goes before the input it reads through. With custom input, FFmpeg leaves that
    // input to its owner, hence the separate close below.
    Av().avformat_close_input(&format);
    CloseMemoryInput(Av(), io);
  }

  // The input context holds this member's address. The State lives on the heap and only its
  // unique_ptr moves, so the address stays good.
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int videoIndex = -1;
  int soundIndex = -1;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  std::unique_ptr<SoundFrameConverter> soundConverter;
  SwsContext* scaler = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* decoded = nullptr;
  AVFrame* soundFrame = nullptr;
  AVPacket* packet = nullptr;
  // True from the first decoded picture on. A seek leaves it set, so the old picture can still be
  // copied until the next one is decoded.
  bool hasPicture = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t frameCount = 0;
  AVRational frameRate{25, 1};
  // After a seek: frames before this time stamp are decoded and dropped.
  std::int64_t skipBefore = AV_NOPTS_VALUE;
  std::int32_t soundChannels = 0;
  std::vector<std::int16_t> pendingSound;
  std::vector<std::uint8_t> converted;

  bool OpenStreams(bool withSound);
  void OpenSound();
  void DecodeSound();
  bool ReceivePicture();
};

namespace {

// Opens the container with the movie formats only; the state's format is
// null on failure (the open frees it).
bool OpenContainer(MovieDecoder::State& state, const char* url) {
  Av().av_log_set_level(AV_LOG_QUIET);
  AVDictionary* options = nullptr;
  Av().av_dict_set(&options, "format_whitelist", kMovieFormats, 0);
  Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int result = Av().avformat_open_input(&state.format, url, nullptr, &options);
  // FFmpeg leaves options it did not use in the dictionary, so it is freed on success and failure
  // alike.
  Av().av_dict_free(&options);
  return result >= 0 && Av().avformat_find_stream_info(state.format, nullptr) >= 0;
}

// Takes the container's own count, else the stream's duration, else the whole file's. 10000 ticks
// of 1/1000 second at 25 frames a second are 10 s, so 250 frames. Zero means unknown, and
// OpenStreams then refuses the movie.
std::int32_t CountFrames(const AVFormatContext* format, const AVStream* stream, AVRational rate) {
  double count = static_cast<double>(stream->nb_frames);
  if (count <= 0 && stream->duration > 0) count = static_cast<double>(stream->duration) * av_q2d(stream->time_base) * av_q2d(rate);
  if (count <= 0 && format->duration > 0) count = static_cast<double>(format->duration) / AV_TIME_BASE * av_q2d(rate);
  // Written as a negation so that NaN is caught too.
  if (!(count > 0)) return 0;
  // Capped before the cast, because converting a double beyond the integer's range is undefined.
  return static_cast<std::int32_t>(std::min(std::round(count), static_cast<double>(std::numeric_limits<std::int32_t>::max() / 2)));
}

}  // namespace

bool MovieDecoder::State::OpenStreams(bool withSound) {
  videoIndex = Av().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex < 0) return false;
  AVStream* stream = format->streams[videoIndex];
  video = OpenDecoder(stream);
  if (video == nullptr) return false;
  width = video->width;
  height = video->height;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return false;
  frameRate = Av().av_guess_frame_rate(format, stream, nullptr);
  const double fps = av_q2d(frameRate);
  // A rate outside 1 to 240, or NaN from 0/0, becomes 25. This comes before CountFrames, which
  // multiplies durations by the rate.
  if (!(fps >= 1.0 && fps <= 240.0)) frameRate = AVRational{25, 1};
  frameCount = CountFrames(format, stream, frameRate);
  if (frameCount <= 0) return false;
  picture = Av().av_frame_alloc();
  decoded = Av().av_frame_alloc();
  packet = Av().av_packet_alloc();
  if (picture == nullptr || decoded == nullptr || packet == nullptr) return false;
  if (withSound) OpenSound();
  return true;
}

// A sound track that cannot be decoded leaves the movie silent.
void MovieDecoder::State::OpenSound() {
  // Passing the video stream makes FFmpeg prefer sound that belongs to the same program.
  soundIndex = Av().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
  if (soundIndex < 0) return;
  sound = OpenDecoder(format->streams[soundIndex]);
  soundFrame = Av().av_frame_alloc();
  if (sound == nullptr || soundFrame == nullptr || sound->ch_layout.nb_channels <= 0 || sound->sample_rate <= 0) {
    // An index of -1 is what marks the movie silent: no packet matches it, and the sound getters
    // answer 0.
    soundIndex = -1;
    return;
  }
  // Mono stays mono; anything above two channels, such as six, is mixed to stereo.
  soundChannels = std::min(sound->ch_layout.nb_channels, 2);
  soundConverter = std::make_unique<SoundFrameConverter>(Av());
  if (!soundConverter->Open(*sound, soundChannels, kSoundRate)) {
    soundIndex = -1;
    soundChannels = 0;
  }
}

void MovieDecoder::State::DecodeSound() {
  if (Av().avcodec_send_packet(sound, packet) < 0) return;
  while (Av().avcodec_receive_frame(sound, soundFrame) == 0) {
    // If nobody calls TakeSound the waiting sound is thrown away whole, after about 11.9 seconds
    // of stereo (1048576 / 88200).
    if (pendingSound.size() > kPendingSoundLimit) pendingSound.clear();
    soundConverter->Append(*soundFrame, pendingSound);
    Av().av_frame_unref(soundFrame);
  }
}

// Takes a decoded frame into the picture unless a seek still skips it.
bool MovieDecoder::State::ReceivePicture() {
  while (Av().avcodec_receive_frame(video, decoded) == 0) {
    const std::int64_t stamp = decoded->best_effort_timestamp;
    // A frame without a time stamp cannot be judged, so it is accepted and ends the skipping.
    if (skipBefore != AV_NOPTS_VALUE && stamp != AV_NOPTS_VALUE && stamp < skipBefore) {
      Av().av_frame_unref(decoded);
      continue;
    }
    skipBefore = AV_NOPTS_VALUE;
    // The move overwrites its target without freeing it, so the old picture must be released
    // first. The pixels themselves are not copied.
    Av().av_frame_unref(picture);
    Av().av_frame_move_ref(picture, decoded);
    hasPicture = true;
    return true;
  }
  return false;
}

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::Finish(std::unique_ptr<State> state, bool withSound) {
  if (state->format == nullptr || !state->OpenStreams(withSound)) return nullptr;
  return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(state)));
}

std::unique_ptr<MovieDecoder> MovieDecoder::OpenFile(const std::string& path, bool withSound) {
  // Must come before the State is made, because its destructor already calls Av().
  if (!LibraryReady()) return nullptr;
  auto state = std::make_unique<State>();
  // The "file:" protocol named outright: a name never selects another one.
  if (!OpenContainer(*state, ("file:" + path).c_str())) return nullptr;
  return Finish(std::move(state), withSound);
}

std::unique_ptr<MovieDecoder> MovieDecoder::OpenMemory(const std::uint8_t* data, std::size_t size, bool withSound) {
  // The reader counts in signed 64-bit numbers, so a larger size is refused before the cast.
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())) {
    return nullptr;
  }
  if (!LibraryReady()) return nullptr;
  auto state = std::make_unique<State>();
  state->reader = MemoryReader{data, static_cast<std::int64_t>(size), 0};
  state->io = OpenMemoryInput(Av(), &state->reader);
  if (state->io == nullptr) return nullptr;
  state->format = Av().avformat_alloc_context();
  if (state->format == nullptr) return nullptr;
  state->format->pb = state->io;
  // Tells FFmpeg that the input is ours; if the open fails it frees the format but leaves io to
  // the State.
  state->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (!OpenContainer(*state, nullptr)) return nullptr;
  return Finish(std::move(state), withSound);
}

bool MovieDecoder::LibraryAvailable(std::string* problem) { return OpenMovieLibrary(problem) != nullptr; }

std::int32_t MovieDecoder::Width() const { return state_->width; }
std::int32_t MovieDecoder::Height() const { return state_->height; }
std::int32_t MovieDecoder::FrameCount() const { return state_->frameCount; }
double MovieDecoder::FramesPerSecond() const { return av_q2d(state_->frameRate); }
std::int32_t MovieDecoder::SoundChannels() const { return state_->soundIndex >= 0 ? state_->soundChannels : 0; }
std::int32_t MovieDecoder::SoundRate() const { return state_->soundIndex >= 0 ? kSoundRate : 0; }

std::vector<std::int16_t> MovieDecoder::TakeSound() {
  std::vector<std::int16_t> sound;
  // The swap leaves an empty buffer behind, so each sample is handed out once.
  sound.swap(state_->pendingSound);
  return sound;
}

bool MovieDecoder::DecodeNextFrame() {
  State& s = *state_;
  for (int packets = 0; packets < kPacketsPerFrame; ++packets) {
    // Frames still in the decoder come out before more data is read, since one packet can yield
    // several. It also empties the decoder so that it can accept the next packet.
    if (s.ReceivePicture()) return true;
    const int read = Av().av_read_frame(s.format, s.packet);
    if (read < 0) {
      // The end of the data: what the decoder still holds comes out.
      Av().avcodec_send_packet(s.video, nullptr);
      return s.ReceivePicture();
    }
    int sent = 0;
    if (s.packet->stream_index == s.videoIndex) {
      sent = Av().avcodec_send_packet(s.video, s.packet);
    } else if (s.packet->stream_index == s.soundIndex) {
      s.DecodeSound();
    }
    // Released before the error check, so no path leaves the packet's data behind.
    Av().av_packet_unref(s.packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
  }
  // Sound packets and skipped frames count towards the limit as well.
  return false;
}

bool MovieDecoder::Seek(std::int32_t frame) {
  State& s = *state_;
  if (frame < 0 || frame >= s.frameCount) return false;
  const AVStream* stream = s.format->streams[s.videoIndex];
  // Frame 50 at 25 frames a second is 2 s, or 2000 in a 1/1000 time base; a stream starting at 80
  // makes it 2080.
  std::int64_t stamp = Av().av_rescale_q(frame, av_inv_q(s.frameRate), stream->time_base);
  if (stream->start_time != AV_NOPTS_VALUE) stamp += stream->start_time;
  // Lands on a key frame at or before the wanted one; skipBefore then drops the pictures in
  // between.
  if (Av().av_seek_frame(s.format, s.videoIndex, stamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Without the flush the decoders would still give out frames from the old position.
  Av().avcodec_flush_buffers(s.video);
  if (s.sound != nullptr) Av().avcodec_flush_buffers(s.sound);
  s.pendingSound.clear();
  s.skipBefore = stamp;
  return true;
}

bool MovieDecoder::CopyPicture(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                               std::int32_t x, std::int32_t y, MoviePixelLayout layout, MovieCopyScale scale) {
  State& s = *state_;
  const int bytes = BytesOf(layout);
  // Compared in 64 bits, so a large width cannot overflow. A negative pitch fails here too.
  if (!s.hasPicture || target == nullptr || width <= 0 || height <= 0 ||
      static_cast<std::int64_t>(pitch) < static_cast<std::int64_t>(width) * bytes) {
    return false;
  }
  const AVFrame* picture = s.picture;
  if (picture->width <= 0 || picture->height <= 0 || picture->format < 0) return false;
  // The output size comes from the opening of the movie, so a frame that differs from it is scaled
  // to fit.
  const int outWidth = s.width * (scale.doubleWidth ? 2 : 1);
  const int outHeight = s.height * (scale.doubleHeight ? 2 : 1);
  // Reuses the scaler while all parameters match, else frees it and makes another; the result must
  // therefore replace the stored pointer.
  s.scaler = Av().sws_getCachedContext(s.scaler, picture->width, picture->height,
                                  static_cast<AVPixelFormat>(picture->format), outWidth, outHeight,
                                  PixelFormatOf(layout), SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) return false;
  // Rounded up to a multiple of 64: 321 pixels of 2 bytes are 642, which becomes 704.
  const int stride = (outWidth * bytes + 63) & ~63;
  s.converted.resize(static_cast<std::size_t>(stride) * outHeight + 64);
  std::uint8_t* rows[4] = {s.converted.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  if (Av().sws_scale(s.scaler, picture->data, picture->linesize, 0, picture->height, rows, strides) != outHeight) {
    return false;
  }

  // The part of the picture that falls inside the target.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t skip = left - x;
  // For a 640-wide picture and a 320-wide target, x = -10 skips 10 columns and copies 320; x = 200
  // skips none and copies 120.
  const std::int64_t count = std::min<std::int64_t>(outWidth - skip, width - left);
  // A picture wholly beside the target is no failure; there is just nothing to draw.
  if (count <= 0) return true;
  // Interlaced copying writes every second picture row and leaves the target's rows between
  // untouched.
  for (int row = 0; row < outHeight; row += scale.interlaced ? 2 : 1) {
    const std::int64_t line = static_cast<std::int64_t>(y) + row;
    if (line < 0 || line >= height) continue;
    std::uint8_t* to = target + line * pitch + left * bytes;
    const std::uint8_t* from = s.converted.data() + static_cast<std::size_t>(row) * stride + skip * bytes;
    std::memcpy(to, from, static_cast<std::size_t>(count) * bytes);
    // The 5-5-5 layout's top bit is the alpha: a movie is opaque.
    if (layout == MoviePixelLayout::kA1R5G5B5) {
      // The pixels are little-endian, so the top bit is in the second byte of each pair.
      for (std::int64_t n = 0; n < count; ++n) to[n * 2 + 1] |= 0x80;
    }
  }
  return true;
}

}  // namespace platform
