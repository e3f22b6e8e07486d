// A remote car's contacts, as the vehicles ask the network session about
// them: its received state smoothed by the session's own answers (the
// vehicles' sample call), its shown place, and the session's "Remote Vehicle
// Collision" radius around the viewed car decide whether the car is tested
// for contacts at all. What a contact then does is the vehicles' own test.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/netcomm.h"
#include "net/session/netvehiclenet.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

using VSM = VehicleStateMessage;

constexpr std::int32_t kViewed = 0;
constexpr std::int32_t kRemote = 6;
constexpr std::int32_t kSession = 4;
constexpr std::int32_t kRemoteControl = 2;

VehicleMessage StateAt(float time, const Vector3& position) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(0, 0, 9, VSM::kFullLength, kRemote, kSession);
  record.time = time;
  VSM::SetPosition(record, position);
  VSM::SetOrientation(record, {0.0f, 0.0f, 0.0f});
  VSM::PackLinearVelocity(record, {});
  return record;
}

TEST(RemoteCarContacts, ARemoteCarWithinRemoteVehicleCollisionOfTheViewedCarIsTestedOneBeyondIsNot) {
  struct Case {
    const char* what;
    float viewedAway;  // m from the remote car, along x
    float stateAge;    // s between the received state and the vehicle update
    bool tested;
  };
  const Case cases[] = {
      {"near, fresh", 40.0f, 0.1f, true},
      {"just within", 49.0f, 0.1f, true},
      {"beyond", 51.0f, 0.1f, false},
      {"near, its state fading", 40.0f, 1.5f, false},
  };
  NetComm net;
  NetVehicleNet answers{net};
  LinkRegistration<VehicleNet> answersLink{answers};
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  Slot& viewed = *cars.GetSlot(kViewed);
  Slot& remote = *cars.GetSlot(kRemote);
  viewed.entry.slotId = kViewed;
  remote.entry.slotId = kRemote;
  remote.entry.controlKind = kRemoteControl;
  cars.SetViewedVehicle(kViewed);
  const std::int32_t savedType = game.sessionType;
  game.sessionType = kSession;
  multiplayerOptions.remoteVehicleCollision.Set(50.0f);
  const Vector3 at{100.0f, 0.0f, -20.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.StoreVehicleSample(kRemote, StateAt(30.0f, at));
    // The vehicle update shows the remote car where its sample puts it.
    const double now = 30.0 + c.stateAge;
    VehicleMessage shown;
    ASSERT_TRUE(answers.GetVehicleSample(kRemote, now, shown));
    remote.vehicle.position = VSM::GetPosition(shown);
    remote.vehicle.lastUpdateTime = now;
    EXPECT_NEAR(remote.vehicle.position.x, at.x, 0.01f);
    viewed.vehicle.position = at + Vector3{c.viewedAway, 0.0f, 0.0f};
    viewed.vehicle.SetVelocity({});
    EXPECT_EQ(remote.vehicle.RemoteContactsDue(), c.tested);
  }
  multiplayerOptions.remoteVehicleCollision.Set(multiplayerOptions.remoteVehicleCollision.defaultValue);
  game.sessionType = savedType;
}

}  // namespace
