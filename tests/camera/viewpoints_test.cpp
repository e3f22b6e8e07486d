// The view points record a host sends: metres packed in 1/2048 m and
// clamped, the host's "none", and the slot the camera manager accepts (a
// vehicle slot in use, never above 103).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera/camman.h"
#include "camera/viewpoints.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

TEST(ViewPointsTest, MetresPackInUnitsOf1Over2048Clamped) {
  struct Case {
    float metres;
    std::int16_t packed;
  };
  // 15.9995 m is 32766.98 units and must give 32767, so packing rounds rather than truncates. The
  // clamp is symmetric: -16 m gives -32767, not -32768. Huge finite values clamp, but NaN and
  // infinity pack as 0.
  const Case cases[] = {{0.0f, 0},         {1.0f, 2048},       {-0.5f, -1024},     {1.0f / 2048.0f, 1},
                        {15.9995f, 32767}, {16.0f, 32767},     {1e9f, 32767},      {-16.0f, -32767},
                        {-1e9f, -32767},   {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 0}};
  for (const Case& c : cases) EXPECT_EQ(PackViewPointValue(c.metres), c.packed) << c.metres;
}

TEST(ViewPointsTest, PointsTravelInThirtyOneBytesAndReadBack) {
  VehicleViewPoints sent;
  // x and y are whole numbers of units (0.25 m is 512, -1.5 m is -3072), so they survive the trip
  // exactly; z lies beyond the range on purpose.
  for (std::size_t i = 0; i < VehicleViewPoints::kCount; ++i)
    sent.points[i] = {0.25f * static_cast<float>(i), -1.5f, 40.0f};
  VehicleMessage record;
  WriteVehicleViewPoints(record, 17, &sent);
  // 31 fits one byte for the slot and three 16-bit values for each of five points.
  EXPECT_EQ(record.Length(), 31);
  std::int32_t slot = -1;
  VehicleViewPoints read;
  ASSERT_TRUE(ReadVehicleViewPoints(record, slot, read));
  EXPECT_EQ(slot, 17);
  for (std::size_t i = 0; i < VehicleViewPoints::kCount; ++i) {
    EXPECT_FLOAT_EQ(read.points[i].x, 0.25f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(read.points[i].y, -1.5f);
    // 40 m was clamped to 32767 units, so about 15.9995 m comes back.
    EXPECT_FLOAT_EQ(read.points[i].z, 32767.0f / 2048.0f);
  }
  // The host's "none", a short record and a slot beyond the vehicles.
  VehicleMessage none;
  WriteVehicleViewPoints(none, 17, nullptr);
  EXPECT_FALSE(ReadVehicleViewPoints(none, slot, read));
  VehicleMessage shortRecord = record;
  // One byte less than a full record is enough for a refusal.
  shortRecord.SetLength(30);
  EXPECT_FALSE(ReadVehicleViewPoints(shortRecord, slot, read));
  for (std::uint8_t beyond : {std::uint8_t{104}, std::uint8_t{255}}) {
    VehicleMessage far;
    WriteVehicleViewPoints(far, beyond, &sent);
    EXPECT_FALSE(ReadVehicleViewPoints(far, slot, read)) << int{beyond};
  }
}

TEST(ViewPointsTest, TheManagerTakesThemOnlyForASlotInUse) {
  DynMan dynMan;
  // The camera manager is never handed dynMan directly; this registration links the two. Declared
  // after dynMan, it is destroyed first.
  LinkRegistration<DynMan> dynManLink{dynMan};
  CamMan cameras;
  // A control kind of 2 puts slot 5 in use; the other slots keep their defaults.
  dynMan.GetSlot(5)->entry.controlKind = 2;
  struct Case {
    std::uint8_t slot;
    bool taken;
  };
  // Slots 6 and 103 are within range but not in use; 104 and 255 are out of range.
  const Case cases[] = {{5, true}, {6, false}, {103, false}, {104, false}, {255, false}};
  const VehicleViewPoints sent;
  for (const Case& c : cases) {
    VehicleMessage record;
    WriteVehicleViewPoints(record, c.slot, &sent);
    std::int32_t slot = -1;
    VehicleViewPoints read;
    EXPECT_EQ(cameras.ReceiveVehicleViewPoints(record, slot, read), c.taken) << int{c.slot};
  }
}

}  // namespace
