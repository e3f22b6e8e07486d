// The message queues' frame: a full local queue (1023 records) allocated,
// filled and drained through the dispatcher to a receipt, goal under 100 µs;
// and the compaction and expansion of a vehicle state for the network.
#include <benchmark/benchmark.h>

#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"

namespace {

void BM_FullQueueThroughDispatcher(benchmark::State& state) {
  EventBuffer events;
  MessageDispatcher dispatcher;
  LocalEventsFeed feed(events, dispatcher);
  std::int64_t handled = 0;
  dispatcher.Add({2, 0, ~0u, 0, 16, [&handled](const VehicleMessage& m, std::uint32_t) { handled += m.Length(); }});
  for (auto _ : state) {
    for (int n = 0; n < EventBuffer::kCapacity; ++n) {
      VehicleMessage& record = events.Alloc();
      record.time = static_cast<float>(n);
      record.header = VehicleMessage::MakeHeader(2, 0, 0, 12, n % 104, 10);
      record.WriteU32(0, static_cast<std::uint32_t>(n));
    }
    events.Dispatch();
  }
  benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_FullQueueThroughDispatcher)->Unit(benchmark::kMicrosecond);

void BM_CompactAndExpand(benchmark::State& state) {
  VehicleMessage full;
  full.header = VehicleMessage::MakeHeader(0, 0, 10, VehicleStateMessage::kFullLength, 3, 10);
  VehicleStateMessage::SetPosition(full, {1234.5f, 12.25f, -876.0f});
  VehicleStateMessage::SetOrientation(full, {0.05f, 2.1f, -0.02f});
  for (auto _ : state) {
    VehicleMessage m = full;
    VehicleStateMessage::Compact(m);
    VehicleStateMessage::Expand(m);
    benchmark::DoNotOptimize(m.payload[30]);
  }
}
BENCHMARK(BM_CompactAndExpand);

}  // namespace
