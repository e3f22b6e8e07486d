// A replay file is outside input (downloaded, shared, damaged): whatever it
// holds, reading it and playing it back must neither crash, read past its
// end nor loop, and the range it gives must be numbers.
#include <cmath>
#include <cstdint>

#include "camera/replay/vcr.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = WriteMemoryInput(data, size, "replay.Vcr");
  Vcr vcr;
  if (vcr.OpenPlayback(name)) {
    Require(std::isfinite(vcr.start) && std::isfinite(vcr.end), "the range is numbers");
    Require(vcr.Index().size() <= vcr.Header().blockCount, "no more blocks than announced");
    const float times[] = {vcr.start, vcr.end, (vcr.start + vcr.end) * 0.5f, vcr.start - 100.0f, vcr.end + 1e30f};
    VehicleMessage state;
    for (const float t : times) {
      vcr.SeekTo(t);
      vcr.ApplyPlaybackTime();
      Require(std::isfinite(vcr.currentTime), "the playback time is a number");
      for (std::int32_t slot = 0; slot < Vcr::kSlots; ++slot) {
        vcr.SlotStateAt(slot, static_cast<float>(vcr.currentTime), state);
        vcr.GetTimingAt(slot, static_cast<float>(vcr.currentTime));
      }
    }
    vcr.Close(false);
  }
  return 0;
}
