/*
 * Puts the configured faults on outgoing datagrams. Send draws random numbers to decide whether a
 * datagram is lost, repeated or delayed, then passes it to the socket or queues a copy with a due
 * time; Poll later sends the copies that have come due. One mutex guards the faults, the generator
 * and the queue across these calls.
 */
#include "net/transport/faultylink.h"

#include <algorithm>
#include <cerrno>

namespace Flitwire {

void FaultyLink::SetFaults(const LinkFaults& faults) {
  std::lock_guard<std::mutex> hold(mutex_);
  faults_ = faults;
}

double FaultyLink::Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

platform::SocketStatus FaultyLink::Send(platform::NetSocket& socket, std::span<const std::uint8_t> bytes,
                                        platform::SocketAddress to) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (refuseNext > 0) {
    --refuseNext;
    return platform::SocketStatusFromErrno(ENOBUFS);
  }
  ++sent;
  if (Uniform() < faults_.loss) {
    ++lost;
    return {};  // a lost datagram left the sender as far as it can tell
  }
  const int copies = Uniform() < faults_.duplicate ? 2 : 1;
  if (copies == 2) ++repeated;
  for (int copy = 0; copy < copies; ++copy) {
    // Latency 60 with jitter 30 gives 30 to 90 ms. A copy picked for reordering waits another 60,
    // so datagrams sent after it can overtake it.
    double delayMs = faults_.latencyMs + (Uniform() * 2.0 - 1.0) * faults_.jitterMs;
    if (Uniform() < faults_.reorder) delayMs += faults_.latencyMs;
    if (delayMs <= 0.0) {
      std::size_t done = 0;
      const platform::SocketStatus status = socket.SendTo(bytes.data(), bytes.size(), to, &done);
      if (!status.Ok()) return status;
      continue;
    }
    held_.push_back({Clock::now() + std::chrono::microseconds(static_cast<long>(delayMs * 1000.0)), to,
                     std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
  return {};
}

void FaultyLink::Poll(platform::NetSocket& socket) {
  std::lock_guard<std::mutex> hold(mutex_);
  const Clock::time_point now = Clock::now();
  // Copies not yet due move to the front; the due ones behind them keep the order in which they
  // were queued.
  auto due = std::stable_partition(held_.begin(), held_.end(), [&](const Held& held) { return held.due > now; });
  for (auto it = due; it != held_.end(); ++it) {
    std::size_t done = 0;
    socket.SendTo(it->bytes.data(), it->bytes.size(), it->to, &done);
  }
  held_.erase(due, held_.end());
}

}  // namespace Flitwire
