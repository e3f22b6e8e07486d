// Network soak: a host and 32 client bots in one process over 127.0.0.1 at
// LAN rates (5000 kbit/s), each bot driving its car round Kestrel Ridge
// (spread evenly round the lap, at the speeds its bends allow) and sending
// its state at the interval its link allows, for 30 s of real time
// (RelaySession, as the relay tests use it). Reports what each client
// receives, how often each remote car reaches each client, the host's
// network time per frame and the processor time. Targets: under 16 KB/s
// downstream per client, every remote car at 10 Hz or more to each client,
// host network work under 1 ms per frame. Also the relay's accuracy over a
// minute of eight bots, clean and through the faulty datagram path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "net/session/bandwidthrates.h"
#include "net/session/netcommdata.h"
#include "net/transport/interface.h"
#include "net/support/kestrelridgecourse.h"
#include "net/support/relaysession.h"
#include "platform/clock.h"

namespace {

constexpr int kBots = 32;
constexpr int kLanKbps = 5000;
constexpr double kRun = 30.0;

void BM_NetSoak(benchmark::State& state) {
  const KestrelRidgeCourse course(kBots);
  if (!course.Loaded()) {
    state.SkipWithError(course.failure.c_str());
    return;
  }
  for (auto _ : state) {
    RelaySession session(kLanKbps, &course);
    if (!session.Start(kBots)) {
      state.SkipWithError(session.failure.c_str());
      return;
    }
    Flitwire::Winsock& hostWorker = session.host.Data().transport->Transport();
    const double workerBefore = hostWorker.WorkerProcessorSeconds();
    const double mainBefore = platform::ThreadProcessorSeconds();
    const std::clock_t processBefore = std::clock();
    double hostSeconds = 0.0;
    double hostWorst = 0.0;
    double hostProcessor = 0.0;
    double hostProcessorWorst = 0.0;
    std::int64_t frames = 0;
    while (session.RealElapsed() < kRun) {
      session.Frame(kRun);
      hostSeconds += session.lastHostSeconds;
      hostWorst = std::max(hostWorst, session.lastHostSeconds);
      hostProcessor += session.lastHostProcessorSeconds;
      hostProcessorWorst = std::max(hostProcessorWorst, session.lastHostProcessorSeconds);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    // Bytes against the allocator's budget per real second; updates per
    // second of game time, as the players see them.
    const double seconds = session.RealElapsed();
    const double gameSeconds = session.Elapsed();
    double bytesSum = 0.0;
    double bytesMax = 0.0;
    double ratesMin = 1e9;
    double ratesSum = 0.0;
    for (const RelaySession::Bot& bot : session.bots) {
      bytesSum += bot.bytes / seconds;
      bytesMax = std::max(bytesMax, bot.bytes / seconds);
      const double rate = static_cast<double>(bot.locations) / (kBots - 1) / gameSeconds;
      ratesMin = std::min(ratesMin, rate);
      ratesSum += rate;
    }
    const double frameCount = static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["client_bytes_per_s_mean"] = bytesSum / kBots;
    state.counters["client_bytes_per_s_max"] = bytesMax;
    state.counters["car_updates_per_s_mean"] = ratesSum / kBots;
    state.counters["car_updates_per_s_min"] = ratesMin;
    state.counters["game_seconds_per_real_second"] = gameSeconds / seconds;
    state.counters["host_net_ms_per_frame"] = 1000.0 * hostSeconds / frameCount;
    state.counters["host_net_ms_worst"] = 1000.0 * hostWorst;
    state.counters["host_net_cpu_ms_per_frame"] = 1000.0 * hostProcessor / frameCount;
    state.counters["host_net_cpu_ms_worst"] = 1000.0 * hostProcessorWorst;
    state.counters["main_thread_cpu_s"] = platform::ThreadProcessorSeconds() - mainBefore;
    state.counters["host_worker_cpu_s"] = hostWorker.WorkerProcessorSeconds() - workerBefore;
    state.counters["process_cpu_s"] = static_cast<double>(std::clock() - processBefore) / CLOCKS_PER_SEC;
  }
}

// Eight bots driving Kestrel Ridge for 60 s, as the relay test does for a
// few seconds:
// how far from each bot car's true place the host shows it (median and 99th
// percentile, metres) on a clean link (range 0) and on one that loses 10 %
// of the datagrams and delays them 80 +- 40 ms (range 1). Targets: median
// under 0.1 m and 99th percentile under 1 m clean, under 0.5 m and 3 m with
// the faults; every bot sees every other car; each client within its budget.
void BM_RelayLaps(benchmark::State& state) {
  constexpr int kLapBots = 8;
  constexpr double kLapRun = 60.0;
  constexpr double kWarmUp = 2.0;
  const bool faulty = state.range(0) == 1;
  const KestrelRidgeCourse course(kLapBots);
  if (!course.Loaded()) {
    state.SkipWithError(course.failure.c_str());
    return;
  }
  for (auto _ : state) {
    RelaySession session(kLanKbps, &course);
    if (!session.Start(kLapBots)) {
      state.SkipWithError(session.failure.c_str());
      return;
    }
    if (faulty) session.SetFaults({.loss = 0.1, .latencyMs = 80, .jitterMs = 40});
    while (session.Elapsed() < kLapRun) {
      session.Frame(kWarmUp);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = session.RealElapsed();
    int unseen = 0;
    double bytesMax = 0.0;
    for (const RelaySession::Bot& bot : session.bots) {
      for (const RelaySession::Bot& other : session.bots)
        if (&other != &bot && bot.seen.count(other.slot) == 0) ++unseen;
      bytesMax = std::max(bytesMax, bot.bytes / seconds);
    }
    state.counters["shown_error_median_m"] = RelaySession::Percentile(session.errors, 0.5f);
    state.counters["shown_error_p99_m"] = RelaySession::Percentile(session.errors, 0.99f);
    state.counters["error_samples"] = static_cast<double>(session.errors.size());
    state.counters["cars_never_seen"] = unseen;
    state.counters["client_bytes_per_s_max"] = bytesMax;
    state.counters["client_budget_bytes_per_s"] = RateToBytesPerSecond(kLanKbps);
    state.counters["game_seconds_per_real_second"] = session.Elapsed() / seconds;
    state.counters["lap_time_s"] = course.LapTime();
  }
}

}  // namespace

BENCHMARK(BM_NetSoak)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RelayLaps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
