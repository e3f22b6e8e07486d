// The network transport on 127.0.0.1: user messages through bundles to 40
// clients, the latency of a bundled message, bytes per datagram and the
// worker's processor time per tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "net/transport/datagramlink.h"
#include "net/transport/interface.h"
#include "net/transport/sessionrecord.h"
#include "net/transport/targetlist.h"
#include "net/transport/winsock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sends at once and counts what it sent.
class CountingLink : public Flitwire::DatagramLink {
 public:
  // The counters go up before SendTo is called, so a send that fails is counted too, and its
  // status goes back to the caller unchanged.
  platform::SocketStatus Send(platform::NetSocket& socket, std::span<const std::uint8_t> bytes,
                              platform::SocketAddress to) override {
    ++datagrams;
    bytesSent += static_cast<long>(bytes.size());
    std::size_t sent = 0;
    return socket.SendTo(bytes.data(), bytes.size(), to, &sent);
  }
  // Atomic, so the benchmark thread can read the totals while a send on another thread adds to
  // them.
  std::atomic<long> datagrams{0};
  std::atomic<long> bytesSent{0};
};

// One host and its clients in this process, joined over loopback. The constructor returns once
// every client has joined or the wait runs out, so a benchmark must check AllJoined before it
// measures.
struct Session {
  explicit Session(int clientCount) {
    // The process id picks one of 200 port bases, 100 apart, so runs side by side seldom collide:
    // id 12345 gives 145, hence 54500. The highest base is 59900, which still fits 16 bits.
    const auto base = static_cast<std::uint16_t>(40000 + (getpid() % 200) * 100);
    Flitwire::CreationRecord record;
    record.basePort = base;
    record.identity = "Velora Circuit 1.700";
    // The host keeps sending through this member, so the link has to outlive it.
    record.link = &link;
    host = Flitwire::Interface::Create(record);
    Flitwire::SessionRecord description;
    description.maxNodes = 64;
    host->Host(description, "");
    host->SetAdmission(2);
    // The port is asked of the running host rather than taken from the base port in the record.
    const std::string address = "127.0.0.1:" + std::to_string(host->Transport().DatagramPort());
    // Clients are created without the counting link, so the totals hold the host's datagrams only.
    record.link = nullptr;
    for (int i = 0; i < clientCount; ++i) {
      clients.push_back(Flitwire::Interface::Create(record));
      clients.back()->Join(address.c_str(), "", true);
    }
    // Joining is polled every 5 ms for at most 20 seconds, so a failed join ends in a skipped
    // benchmark and not in a hang.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && !AllJoined()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Destroys the interfaces in the body, clients first. The members, the link among them, are
  // destroyed only after that.
  ~Session() {
    for (Flitwire::Interface*& client : clients) Flitwire::Interface::Destroy(client);
    Flitwire::Interface::Destroy(host);
  }
  bool AllJoined() {
    for (Flitwire::Interface* client : clients)
      if (client->GetState() != Flitwire::Winsock::kJoined) return false;
    return true;
  }
  // Takes everything waiting at every client; the number taken.
  long Drain() {
    long taken = 0;
    std::uint8_t buffer[512];
    for (Flitwire::Interface* client : clients) {
      std::size_t length = sizeof buffer;
      while (client->Receive(buffer, &length, nullptr) != Flitwire::Interface::kNothingWaiting) {
        ++taken;
        // Receive gets the length through a pointer and may change it, so the full buffer size is
        // put back before the next call.
        length = sizeof buffer;
      }
    }
    return taken;
  }

  CountingLink link;
  Flitwire::Interface* host = nullptr;
  std::vector<Flitwire::Interface*> clients;
};

// Small user messages from the host to all 40 clients, bundled per client
// and flushed each frame as the game does (threshold 256).
void BM_BundledMessagesToFortyClients(benchmark::State& state) {
  Session session(40);
  if (!session.AllJoined()) {
    state.SkipWithError("the clients did not join");
    return;
  }
  const std::uint8_t body[24] = {};
  long delivered = 0;
  // The starting values are read after the join, which keeps the traffic and worker time of
  // joining out of the results.
  const double workerStart = session.host->Transport().WorkerProcessorSeconds();
  const long ticksStart = session.host->Transport().WorkerTicks();
  const long datagramsStart = session.link.datagrams, bytesStart = session.link.bytesSent;
  for (auto _ : state) {
    // Twenty bodies of 24 bytes make 480 bytes of payload per client and frame, more than the
    // flush threshold of 256.
    for (int i = 0; i < 20; ++i) session.host->Send(body, sizeof body, nullptr, false, 0, -1, false);
    session.host->Flush(256);
    // Takes only what has arrived by now; later messages are picked up by a following frame or by
    // the wait after the loop.
    delivered += session.Drain();
  }
  // Threshold 0 pushes out what the last frame's flush may have held back. This and the wait below
  // are outside the timed loop.
  session.host->Flush(0);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  // Each iteration should deliver 20 * 40 = 800 messages, so 100 iterations wait for 80,000. Lost
  // messages end the wait after 5 seconds.
  while (Clock::now() < deadline && delivered < static_cast<long>(state.iterations()) * 20 * 40) {
    delivered += session.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The rate is based on messages due, not received; compare it with the "delivered" counter.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 20 * 40);
  state.counters["delivered"] = static_cast<double>(delivered);
  const long datagrams = session.link.datagrams - datagramsStart;
  state.counters["bytes_per_datagram"] =
      datagrams > 0 ? static_cast<double>(session.link.bytesSent - bytesStart) / static_cast<double>(datagrams) : 0.0;
  const long ticks = session.host->Transport().WorkerTicks() - ticksStart;
  // Seconds become microseconds per tick: 0.012 s over 600 ticks gives 20.
  state.counters["worker_us_per_tick"] =
      ticks > 0 ? (session.host->Transport().WorkerProcessorSeconds() - workerStart) * 1e6 / static_cast<double>(ticks)
                : 0.0;
}
BENCHMARK(BM_BundledMessagesToFortyClients)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// One bundled message from the host to one client, flushed at once: the
// time until the client has it.
void BM_BundledMessageLatency(benchmark::State& state) {
  Session session(1);
  if (!session.AllJoined()) {
    state.SkipWithError("the client did not join");
    return;
  }
  Flitwire::Interface& client = *session.clients[0];
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto sent = Clock::now();
    const std::uint8_t body[32] = {};
    session.host->Send(body, sizeof body, nullptr, false, 0, -1, false);
    session.host->Flush(0);
    std::uint8_t buffer[64];
    std::size_t length = sizeof buffer;
    const auto deadline = sent + std::chrono::seconds(2);
    // Polls with a sleep of 100 microseconds, so the result includes up to about one sleep of
    // delay. A message that never comes is recorded as about 2,000 ms.
    while (client.Receive(buffer, &length, nullptr) == Flitwire::Interface::kNothingWaiting && Clock::now() < deadline) {
      length = sizeof buffer;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  std::sort(latencies.begin(), latencies.end());
  // With the 300 fixed iterations the sorted samples are read at index 150 here and at 300 * 99 /
  // 100 = 297 for p99.
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
}
BENCHMARK(BM_BundledMessageLatency)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace
