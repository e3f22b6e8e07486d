// Every receiver of vehicle messages takes records from peers and from
// replay files: whatever class, type, length, slot, payload and sender a
// record claims, and whatever the session's state, delivering it must not
// crash nor leave a number that is no number (or out of its range) in a car
// or the weather.
//
// Input: per record of 64 bytes, a class byte, a type byte, a length byte
// pair, a slot byte, a sender-and-state byte (bits 0-2: this machine, the
// host, the owner of slot 2, an administrator, a stranger; bit 3: the
// session's authority; bit 4: the replay plays; bit 5: cars are driven from
// the replay) and the payload bytes (the time among them), up to the next
// record.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/game.h"
#include "foundation/messages/vehiclemessage.h"
#include "../support/wholedispatch.h"
#include "fuzzinput.h"

namespace {

constexpr std::size_t kRecordHeader = 6;
constexpr std::size_t kRecordBytes = 64;
constexpr std::int32_t kField = 4;
constexpr std::int32_t kNodes[] = {0, 1, 2, 3, 4};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void RequireSane(WholeDispatch& session) {
  for (std::int32_t id = 0; id < kField; ++id) {
    const Slot& car = *session.dynMan.GetSlot(id);
    Require(Finite(car.vehicle.position) && Finite(car.vehicle.worldVelocity), "a car's motion stays a number");
    Require(std::isfinite(car.vehicle.addedMass) && car.vehicle.addedMass >= 0.0f, "a car's added mass is a weight");
    Require(car.lineShare >= 0.0f && car.lineShare <= 1.0f, "a car's line share stays within 0..1");
    const VehicleRules& rules = *session.rules.Find(id);
    Require(rules.lapsCompleted >= 0, "a car's laps stay counted from 0");
    Require(std::isfinite(rules.penaltyMass), "a car's penalty mass is a number");
  }
  Require(session.weather.lightningFlash >= 0.0f && session.weather.lightningFlash <= 1.0f,
          "a lightning flash stays within 0..1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WholeDispatch* session = [] {
    game.state = Game::kRun;
    auto* made = new WholeDispatch;
    made->Field(kField, Game::kRace1);
    made->steward.Restart();
    made->events.Dispatch();
    return made;
  }();
  session->events.Reset();
  for (std::size_t at = 0; at + kRecordHeader <= size; at += kRecordBytes) {
    const std::uint8_t* in = data + at;
    VehicleMessage record;
    const std::int32_t length = ((in[2] << 8) | in[3]) & 0x1FF;
    record.header = VehicleMessage::MakeHeader(in[0] & 0x7, VehicleMessage::kOrdinary, in[1] & 0x3F, length, in[4],
                                               Game::kRace1);
    const std::size_t payload = std::min(size - at - kRecordHeader, kRecordBytes - kRecordHeader);
    std::memcpy(record.payload.data(), in + kRecordHeader, payload);
    std::memcpy(&record.time, record.payload.data() + 40, sizeof record.time);
    const std::uint8_t state = in[5];
    game.networkRole = (state & 0x8) != 0 ? 3 : 2;
    session->replay.state = (state & 0x10) != 0 ? ReplayService::kPlaying : ReplayService::kOff;
    session->replay.driven = (state & 0x20) != 0;
    session->DeliverFrom(record, kNodes[(state & 0x7) % 5]);
    session->events.Dispatch();
    RequireSane(*session);
  }
  return 0;
}
