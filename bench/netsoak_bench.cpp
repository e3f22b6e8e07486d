// Network soak: a host and 32 client bots in one process over 127.0.0.1 at
// LAN rates (5000 kbit/s), each bot driving its car round a circle and
// sending its state at the interval its link allows, for 30 s of real time
// (RelaySession, as the relay tests use it). Reports what each client
// receives, how often each remote car reaches each client, the host's
// network time per frame and the processor time. Targets: under 16 KB/s
// downstream per client, every remote car at 10 Hz or more to each client,
// host network work under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "net/support/relaysession.h"
#include "platform/clock.h"

namespace {

constexpr int kBots = 32;
constexpr int kLanKbps = 5000;
constexpr double kRun = 30.0;

void BM_NetSoak(benchmark::State& state) {
  for (auto _ : state) {
    RelaySession session(kLanKbps);
    if (!session.Start(kBots)) {
      state.SkipWithError(session.failure.c_str());
      return;
    }
    const double mainBefore = platform::ThreadProcessorSeconds();
    const std::clock_t processBefore = std::clock();
    double hostSeconds = 0.0;
    double hostWorst = 0.0;
    std::int64_t frames = 0;
    while (session.Elapsed() < kRun) {
      session.Frame(kRun);
      hostSeconds += session.lastHostSeconds;
      hostWorst = std::max(hostWorst, session.lastHostSeconds);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    const double seconds = session.Elapsed();
    double bytesSum = 0.0;
    double bytesMax = 0.0;
    double ratesMin = 1e9;
    double ratesSum = 0.0;
    for (const RelaySession::Bot& bot : session.bots) {
      bytesSum += bot.bytes / seconds;
      bytesMax = std::max(bytesMax, bot.bytes / seconds);
      const double rate = static_cast<double>(bot.locations) / (kBots - 1) / seconds;
      ratesMin = std::min(ratesMin, rate);
      ratesSum += rate;
    }
    state.counters["client_bytes_per_s_mean"] = bytesSum / kBots;
    state.counters["client_bytes_per_s_max"] = bytesMax;
    state.counters["car_updates_per_s_mean"] = ratesSum / kBots;
    state.counters["car_updates_per_s_min"] = ratesMin;
    state.counters["host_net_ms_per_frame"] = 1000.0 * hostSeconds / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["host_net_ms_worst"] = 1000.0 * hostWorst;
    state.counters["main_thread_cpu_s"] = platform::ThreadProcessorSeconds() - mainBefore;
    state.counters["process_cpu_s"] = static_cast<double>(std::clock() - processBefore) / CLOCKS_PER_SEC;
  }
}

}  // namespace

BENCHMARK(BM_NetSoak)->Iterations(1)->Unit(benchmark::kSecond);
