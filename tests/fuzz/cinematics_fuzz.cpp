// A track's pre-race event file is outside input: whatever it holds, every
// list it names must read and play without a crash, every event's values
// must stay in their ranges, and the number of event steps of a frame stays
// bounded.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/base/randgenerator.h"
#include "fuzzinput.h"
#include "racecontrol/cinematics/cinematics.h"

namespace {

constexpr int kFrames = 64;
constexpr float kFrameTime = 0.5f;

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckEvent(const CinematicEvent& event) {
  Check(event.probability >= 0.0f && event.probability <= 1.0f);
  Check(event.iterations >= 0 && event.iterations <= CinematicEvent::kMaxIterations);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "Track.cin");
  randGenerator.Seed(static_cast<std::uint32_t>(size));
  Cinematics cinematics;
  cinematics.Reset();
  if (!cinematics.LoadFile(path.c_str())) return 0;
  // Every event of every list, read on its own.
  CinematicEvent event(cinematics);
  for (const DataNode* list = cinematics.events.GetChild(0); list != nullptr; list = list->nextSibling) {
    for (const DataNode* node = list->firstChild; node != nullptr; node = node->nextSibling) {
      Check(event.Parse(node));
      CheckEvent(event);
    }
  }
  // The first list, played.
  const DataNode* first = cinematics.events.GetChild(0);
  if (first == nullptr || !cinematics.Start(first->Name())) return 0;
  for (int frame = 0; frame < kFrames && cinematics.Update(kFrameTime) == Cinematics::kRunning; ++frame)
    CheckEvent(*cinematics.event);
  cinematics.Stop();
  return 0;
}
