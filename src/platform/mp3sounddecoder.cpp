/*
 * Turns an MP3 file held in memory into interleaved 16-bit samples. Open takes over the bytes,
 * sets up the demuxer, codec and converter, and returns a decoder only if every step succeeds;
 * State's destructor cleans up after a failure at any step. Decode then reads packets, passes them
 * through the codec, and lets Receive append the converted samples to a pending buffer from which
 * the caller's request is served. What is left over stays there for the next call.
 */
#include "platform/mp3sounddecoder.h"

#include <algorithm>

#include "platform/avmemoryinput.h"
#include "platform/movielibrary.h"
#include "platform/soundframeconverter.h"

namespace platform {
namespace {

constexpr std::int32_t kLowestRate = 8000;
constexpr std::int32_t kHighestRate = 192000;
// Packets read for one call without any sound before the file counts as over.
constexpr int kPacketsWithoutSound = 1024;

bool Fail(std::string* problem, const char* reason) {
  if (problem != nullptr) *problem = reason;
  return false;
}

}  // namespace

struct Mp3SoundDecoder::State {
  // Without the library table nothing was allocated, so there is nothing to free. The input is
  // closed after the format context, because the context reads through it.
  ~State() {
    if (av == nullptr) return;
    converter.reset();
    av->av_frame_free(&frame);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&codec);
    av->avformat_close_input(&format);
    CloseMemoryInput(*av, io);
  }

  bool Open(std::string* problem);
  // Converts the decoder's frames into pending; false once nothing more comes.
  void Receive();

  const MovieLibrary* av = nullptr;
  // The reader points into this buffer, so it must not be changed or resized after Open.
  std::vector<std::uint8_t> bytes;
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  std::unique_ptr<SoundFrameConverter> converter;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int streamIndex = -1;
  std::int32_t channels = 0;
  std::int32_t rate = 0;
  bool ended = false;
  std::vector<std::int16_t> pending;
  // Index of the first value in pending not yet handed out; the values before it are erased when
  // more packets are needed.
  std::size_t pendingRead = 0;
};

bool Mp3SoundDecoder::State::Open(std::string* problem) {
  reader = MemoryReader{bytes.data(), static_cast<std::int64_t>(bytes.size()), 0};
  io = OpenMemoryInput(*av, &reader);
  format = av->avformat_alloc_context();
  if (io == nullptr || format == nullptr) return Fail(problem, "out of memory");
  format->pb = io;
  // Marks the input as the caller's, so closing the format context leaves it for CloseMemoryInput.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  av->av_log_set_level(AV_LOG_QUIET);
  AVDictionary* options = nullptr;
  // Only the MP3 demuxer is tried, so the bytes cannot pull in other formats.
  av->av_dict_set(&options, "format_whitelist", "mp3", 0);
  // On failure FFmpeg frees the context and sets format to null, so the destructor does not free
  // it twice.
  const int opened = av->avformat_open_input(&format, nullptr, nullptr, &options);
  av->av_dict_free(&options);
  if (opened < 0) return Fail(problem, "not an MP3 file");
  if (av->avformat_find_stream_info(format, nullptr) < 0) return Fail(problem, "no sound in the MP3 file");
  streamIndex = av->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (streamIndex < 0) return Fail(problem, "no sound in the MP3 file");
  const AVCodecParameters* parameters = format->streams[streamIndex]->codecpar;
  const AVCodec* decoder = av->avcodec_find_decoder(parameters->codec_id);
  if (decoder == nullptr) return Fail(problem, "no MP3 decoder");
  codec = av->avcodec_alloc_context3(decoder);
  if (codec == nullptr) return Fail(problem, "out of memory");
  codec->thread_count = 1;
  if (av->avcodec_parameters_to_context(codec, parameters) < 0 || av->avcodec_open2(codec, decoder, nullptr) < 0) {
    return Fail(problem, "the MP3 decoder did not open");
  }
  if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate < kLowestRate || codec->sample_rate > kHighestRate) {
    return Fail(problem, "the MP3 sound has no usable layout");
  }
  // Mono stays mono; anything wider is converted to two channels, so a six-channel source gives 2.
  channels = std::min(codec->ch_layout.nb_channels, 2);
  rate = codec->sample_rate;
  converter = std::make_unique<SoundFrameConverter>(*av);
  if (!converter->Open(*codec, channels, rate)) return Fail(problem, "the MP3 sound cannot be converted");
  frame = av->av_frame_alloc();
  packet = av->av_packet_alloc();
  if (frame == nullptr || packet == nullptr) return Fail(problem, "out of memory");
  return true;
}

void Mp3SoundDecoder::State::Receive() {
  while (av->avcodec_receive_frame(codec, frame) == 0) {
    converter->Append(*frame, pending);
    av->av_frame_unref(frame);
  }
}

Mp3SoundDecoder::Mp3SoundDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {
  rate_ = state_->rate;
  channels_ = state_->channels;
}

Mp3SoundDecoder::~Mp3SoundDecoder() = default;

std::unique_ptr<Mp3SoundDecoder> Mp3SoundDecoder::Open(std::vector<std::uint8_t> bytes, std::string* problem) {
  auto state = std::make_unique<State>();
  state->av = OpenMovieLibrary(problem);
  if (state->av == nullptr || bytes.empty()) {
    // Only when the library opened, so that its own failure reason is not overwritten.
    if (state->av != nullptr) Fail(problem, "an empty file");
    return nullptr;
  }
  state->bytes = std::move(bytes);
  if (!state->Open(problem)) return nullptr;
  return std::unique_ptr<Mp3SoundDecoder>(new Mp3SoundDecoder(std::move(state)));
}

std::int64_t Mp3SoundDecoder::Decode(std::vector<std::int16_t>& out, std::int64_t maxFrames) {
  State& s = *state_;
  // Counts single values, not frames: 1000 stereo frames are 2000 values. If pending holds 2304,
  // 2000 are handed out and 304 wait for the next call. A negative maxFrames counts as zero.
  const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(maxFrames, 0)) * s.channels;
  for (int packets = 0; !s.ended && s.pending.size() - s.pendingRead < wanted && packets < kPacketsWithoutSound;
       ++packets) {
    if (s.pendingRead > 0) {
      s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingRead));
      s.pendingRead = 0;
    }
    if (s.av->av_read_frame(s.format, s.packet) < 0) {
      // A null packet tells the codec that the input is over, so it releases the frames it still
      // holds.
      s.av->avcodec_send_packet(s.codec, nullptr);
      s.Receive();
      s.ended = true;
      break;
    }
    // Packets of other streams, such as cover art, and packets the codec refuses are skipped, and
    // reading goes on.
    if (s.packet->stream_index == s.streamIndex && s.av->avcodec_send_packet(s.codec, s.packet) >= 0) s.Receive();
    s.av->av_packet_unref(s.packet);
  }
  const std::size_t take = std::min(wanted, s.pending.size() - s.pendingRead);
  out.insert(out.end(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingRead),
             s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingRead + take));
  s.pendingRead += take;
  // Frames delivered, which may be fewer than asked for near the end.
  return static_cast<std::int64_t>(take) / s.channels;
}

}  // namespace platform
