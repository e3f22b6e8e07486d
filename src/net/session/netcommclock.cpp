// A client keeps its game clock to the host's: it asks for the host's time
// every so often, jumps or steps on a large offset, and lets a small one be
// taken up by the clock step a little each frame. Until the first reply of
// a session its clock waits at 27 s.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/session/clocksync.h"
#include "net/session/netcomm.h"
#include "net/transport/interface.h"
#include "vehicle/dynamics/dynman.h"

namespace {

constexpr float kTimeSyncPeriod = 12.0f;
constexpr std::int32_t kSessionTypeCount = 14;
constexpr std::int32_t kNoticeLevel = 3;
constexpr std::uint32_t kNoticeColour = 0x01020304u;

void ShowNotice(const std::string& text) {
  Linked<OnScreenService>().AddMessage(text.c_str(), kNoticeLevel, kNoticeColour);
  TRACE(1, "Session notice: %s", text.c_str());
}

}  // namespace

double NetComm::AbsorbClockCorrection(double frameTime) {
  return clocksync::Absorb(data_->clockCorrection, frameTime, Linked<VidManService>().SessionClock());
}

void NetComm::SyncClock(float frameTime) {
  NetCommData& d = *data_;
  if (IsServer() || d.transport == nullptr) return;
  d.timeSyncCountdown -= frameTime;
  if (d.timeSyncCountdown < 0.0f) {
    if (!d.sessionChanging) d.transport->RequestTime();
    d.timeSyncCountdown = kTimeSyncPeriod;
  }
  double remote = 0.0;
  std::uint8_t hostType = 0;
  int length = 1;
  double roundTrip = 0.0;
  if (!d.transport->ReadTime(&remote, &hostType, &length, &roundTrip)) return;
  if (!std::isfinite(remote) || !std::isfinite(roundTrip) || roundTrip < 0.0) {
    TRACE(1, "Time reply refused (clock %g, round trip %g)", remote, roundTrip);
    return;
  }
  if (length >= 1 && hostType < kSessionTypeCount) {
    d.hostSessionType = hostType;
    if (hostType != game.sessionType) {
      TRACE(1, "The host's time reply names session type %d, ours is %d: following it", hostType, game.sessionType);
      MoveToSession(hostType);
      return;
    }
  }
  d.roundTrip = static_cast<float>(roundTrip);
  d.bestRoundTrip = std::min(d.bestRoundTrip, d.roundTrip);
  VidManService& vidMan = Linked<VidManService>();
  clocksync::Reply reply;
  reply.remote = remote;
  reply.local = vidMan.SessionClock();
  reply.roundTrip = d.roundTrip;
  reply.bestRoundTrip = d.bestRoundTrip;
  reply.sessionTime = reply.local;
  const clocksync::Outcome outcome = clocksync::Decide(reply);
  d.clockCorrection = outcome.correction;
  const std::string synchronizing = textTable.Translate("Synchronizing game");
  switch (outcome.kind) {
    case clocksync::Outcome::kJump:
      TRACE(1, "Clock jumps from %.3f to the host's %.3f", reply.local, remote);
      if (outcome.setPhysicsClock) Linked<DynMan>().SetStepClock(remote);
      if (outcome.restartReplay) Linked<ReplayService>().Restart();
      vidMan.SetSessionClock(outcome.clock);
      ShowNotice(synchronizing);
      break;
    case clocksync::Outcome::kStep:
      vidMan.SetSessionClock(outcome.clock);
      ShowNotice(synchronizing + " (" + std::to_string(outcome.noticeMs) + " ms)");
      break;
    case clocksync::Outcome::kGradual:
      break;
  }
  if (!d.synchronised) {
    Linked<OnScreenService>().RemoveMessage(textTable.Translate("Waiting for server ..."));
    d.synchronised = true;
    d.waitingShown = false;
  }
}

// No time reply yet this session: the clock stands at 27 s, with a notice,
// until one comes (a request goes out every 12 s, so the wait ends as soon
// as the host answers; a lost host ends it through the connection's loss).
void NetComm::HoldForServer() {
  NetCommData& d = *data_;
  if (d.synchronised) return;
  VidManService& vidMan = Linked<VidManService>();
  if (vidMan.SessionClock() <= kWaitForServerAt) return;
  if (!d.waitingShown) {
    ShowNotice(textTable.Translate("Waiting for server ..."));
    d.waitingShown = true;
  }
  vidMan.SetSessionClock(kWaitForServerAt);
}
