#pragma once
// RelaySession: a host NetComm and client bots over 127.0.0.1, each bot
// driving a car along its course (a circle unless given another) and
// sending its state at the interval its link allows; the host relays them through its bandwidth allocator and
// smooths every bot car as a remote car's vehicle updates would (40 a
// second). For the relay tests and the soak benchmark.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/session/netcomm.h"
#include "net/support/botcourse.h"
#include "net/support/clientbot.h"
#include "net/transport/faultylink.h"
#include "net/support/hostlinks.h"

class RelaySession {
 public:
  struct Bot {
    std::unique_ptr<Flitwire::FaultyLink> path;
    std::unique_ptr<ClientBot> link;
    int slot = -1;
    double lastSent = -1.0;
    std::set<int> seen;      // slots whose locations reached it
    double bytes = 0.0;      // received, wire bytes
    std::int64_t locations = 0;
  };

  // rateKbps: host upload and every client's rates; course: where the bots
  // drive (kept by the caller), the circle when null.
  explicit RelaySession(std::int32_t rateKbps, const BotCourse* course = nullptr);
  ~RelaySession();
  RelaySession(const RelaySession&) = delete;
  RelaySession& operator=(const RelaySession&) = delete;

  // Hosts and lets the bots join, each with a car of its own; false when
  // something failed (with the reason in `failure`).
  bool Start(int bots);
  // Faults on what the bots send.
  void SetFaults(const Flitwire::LinkFaults& faults);
  // One frame: the game clock moves on by the real time since the last
  // frame, at most kLongestFrame; bots send when due, the host receives and
  // sends, shows each bot car at every due vehicle update (the horizontal
  // distance from where it truly is at that game time goes into `errors`
  // after the warm-up), and the bots take what arrived.
  void Frame(double warmUp);
  // The value below which that share (0-1) of the values lies; 0 for none.
  static float Percentile(std::vector<float> values, float share);
  // Seconds of game time since Start.
  double Elapsed() const { return clock_ - kStart; }
  // Seconds of real time since Start (the allocator's budgets are per real
  // second).
  double RealElapsed() const;
  // The most game time one frame adds. Host and bots share this process, so
  // a frame it runs late (a loaded machine) would otherwise leave a gap in
  // every bot's sends at once, which no remote machine would do; the game
  // holds its step the same way.
  static constexpr double kLongestFrame = 0.05;
  static constexpr double kStart = 10.0;
  // The seconds the host's receive and send took in the last frame: real
  // time, and this thread's processor time (what a loaded machine's other
  // work does not add to).
  double lastHostSeconds = 0.0;
  double lastHostProcessorSeconds = 0.0;

  HostLinks links;
  NetComm host;
  std::vector<Bot> bots;
  std::vector<float> errors;
  std::string failure;

 private:
  void HostFrame();
  VehicleMessage StateOf(int bot, double t) const;
  std::int32_t rate_;
  CircleCourse circle_;
  const BotCourse* course_;
  float interval_ = 0.1f;
  double startReal_ = 0.0;
  double lastReal_ = 0.0;
  double clock_ = kStart;
  double nextSmooth_ = 0.0;
};
