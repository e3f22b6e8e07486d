// One movie frame decoded and converted: a 640 x 480 MJPEG picture into an
// A8R8G8B8 target of its size (target under 2 ms a frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/moviedecoder.h"

namespace {

void BM_DecodeAndConvertFrame(benchmark::State& state) {
  auto decoder = platform::MovieDecoder::OpenFile(VELORA_MOVIE_DIR "BENCH640.BIK", false);
  if (!decoder) {
    state.SkipWithError("BENCH640.BIK cannot be opened");
    return;
  }
  const std::int32_t width = decoder->Width();
  const std::int32_t height = decoder->Height();
  std::vector<std::uint8_t> target(static_cast<std::size_t>(width) * height * 4);
  for (auto _ : state) {
    // Past the last frame the movie starts again (a seek: rare, counted in).
    if (!decoder->DecodeNextFrame() && !(decoder->Seek(0) && decoder->DecodeNextFrame())) {
      state.SkipWithError("no frame");
      return;
    }
    decoder->CopyPicture(target.data(), width * 4, width, height, 0, 0, platform::MoviePixelLayout::kA8R8G8B8, {});
    benchmark::DoNotOptimize(target.data());
  }
  state.counters["width"] = width;
  state.counters["height"] = height;
}
BENCHMARK(BM_DecodeAndConvertFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
