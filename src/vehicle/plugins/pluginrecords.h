/*
 * Fixes the memory layout of the data exchanged with plugins. Shared parts are nested at offset 0:
 * both scoring headers begin with PluginScoringSession, both general telemetry records with
 * PluginTelemetryCommon, and the extended car and wheel records with their plain forms.
 * HardwareTelemetry stands apart, with an order of its own. One-byte packing removes the
 * compiler's padding, so the gaps are spelled out as fields, and the assertions at the end stop
 * the build when a size or a listed offset moves.
 */
#pragma once
// What a plugin receives, byte for byte: packed little-endian records of
// 4-byte floats and integers whose sizes never change with the build. A
// field that once held an address is a 4-byte hole left at 0; what it
// pointed to travels as a separate argument of the call (pluginapi.h).
//
// The feed clears each record before filling it, so no stale byte (padding
// or the tail of a text) ever reaches a plugin.
#include <bit>
#include <cstddef>
#include <cstdint>

// Fields are stored in the machine's own byte order with no swapping, so a big-endian build has to
// fail here.
static_assert(std::endian::native == std::endian::little, "plugin records are little-endian");

#pragma pack(push, 1)

// Three floats: a vector, or a row of an orientation matrix.
struct PluginVector {
  float x;
  float y;
  float z;
};

// The session part that both scoring headers share (92 bytes).
struct PluginScoringSession {
  char trackName[64];
  std::int32_t sessionType;
  float sessionTime;
  // 2147483648 is 2^31. A float cannot hold the largest 32-bit integer, 2147483647, and the
  // nearest value it can hold is this one.
  float endTime;  // whole seconds; 2147483648 without a time limit
  std::int32_t lapLimit;
  float lapLength;
  // The hole has to stay, even at 0: without it vehicleCount would move from offset 88 to 84.
  std::uint32_t eventTextSlot;  // 0: the text comes beside the record
  std::int32_t vehicleCount;
};

// 92 bytes of session and the 4-byte hole make 96.
struct PluginScoringHeader {
  PluginScoringSession session;
  std::uint32_t vehiclesSlot;  // 0: the records come beside the header
};

// The two names take 96 bytes, laps, sector and status 4, the eleven floats 44 and the last two
// counts 4, which makes 148.
struct PluginVehicleScoring {
  char driverName[32];
  char vehicleName[64];
  // PluginCarStanding counts laps, pit stops and penalties in 32 bits; here they have 16, so a
  // value above 32767 does not fit.
  std::int16_t laps;
  // PluginCarStanding numbers the sectors 0, 1, 2, so its value cannot be copied here unchanged.
  std::uint8_t sector;  // 1, 2, then 0 for the last sector
  std::uint8_t finishStatus;
  float lapDistance;
  float lateralOffset;
  float outerEdge;
  float bestSector1;
  float bestSector2;
  float bestLap;
  float lastSector1;
  float lastSector2;
  float lastLap;
  float currentSector1;
  float currentSector2;
  std::int16_t pitStops;
  std::int16_t penalties;
};

// Only the first 92 bytes match the plain header. Offset 92 is vehiclesSlot there and phase here,
// so a plugin must be given the header of its own version.
struct PluginScoringHeaderExtended {
  PluginScoringSession session;
  std::uint8_t phase;
  std::uint8_t yellowState;
  std::uint8_t sectorFlags[3];
  std::uint8_t startLight;
  std::uint8_t startLightCount;
  std::uint8_t inRealtime;
  char playerName[32];
  char playerFileName[64];
  float darkness;
  float rain;
  float ambientTemperature;  // degrees Celsius
  float trackTemperature;
  // Twelve bytes from 212 to 223 that keep onPathWetness at 224.
  float unusedZero[3];
  float onPathWetness;
  float offPathWetness;
  // Runs from 232 to 487. A new field taken from this block must shrink it by the same size, or
  // vehiclesSlot leaves 488.
  std::uint8_t reserved[256];
  std::uint32_t vehiclesSlot;
};

// The plain record comes first, so its fields keep their offsets. The step from car to car is 428
// bytes instead of 148, so an array of one kind cannot be read as the other.
struct PluginVehicleScoringExtended {
  PluginVehicleScoring scoring;
  std::uint8_t isPlayer;
  std::uint8_t control;
  std::uint8_t inPits;
  std::uint8_t place;
  char vehicleClass[32];
  float timeBehindNext;
  std::int32_t lapsBehindNext;
  float timeBehindLeader;
  std::int32_t lapsBehindLeader;
  float lapStartTime;
  PluginVector position;
  PluginVector localVelocity;
  PluginVector localAcceleration;
  // Row r starts at 240 + 12 * r, so at 240, 252 and 264.
  PluginVector orientation[3];  // rows
  PluginVector localAngularVelocity;
  PluginVector angularAcceleration;
  std::uint8_t reserved[128];
};

// The part that both telemetry records share (276 bytes).
struct PluginTelemetryCommon {
  // This part opens both general telemetry records, so a field added here would move the wheels
  // and everything else after it in both.
  float deltaTime;
  std::int32_t laps;
  float lapStartTime;
  char vehicleName[64];
  char trackName[64];
  PluginVector position;
  PluginVector localVelocity;
  PluginVector localAcceleration;
  PluginVector orientation[3];  // rows
  PluginVector localAngularVelocity;
  PluginVector angularValue;
  std::int32_t gear;
  float engineRpm;
  float waterTemperature;  // degrees Celsius
  float oilTemperature;
  float engineRpmInUse;
  float throttle;
  float brake;
  float steering;
  float clutch;
  float steeringForce;
};

struct PluginWheelTelemetry {
  float spin;  // rad/s
  float deflection;
  float rideHeight;
  float load;
  float lateralForce;
  float gripUsage;
  // Kelvin, whereas the water temperature is in Celsius: 500 K here is 226.85 degrees Celsius.
  float brakeTemperature;  // K
  float pressure;          // kPa gauge
  float treadTemperature[3];
};

// Wheel w starts at 276 + 44 * w, so the last one starts at 408 and ends at 452.
struct PluginTelemetry {
  PluginTelemetryCommon common;
  PluginWheelTelemetry wheels[4];
};

// Packing shows most here: the three single bytes end at offset 67, and the two floats after them
// start at 67 and 71. Such a field should be copied by value, since a float pointer or reference
// to it may be misaligned.
struct PluginWheelTelemetryExtended {
  PluginWheelTelemetry wheel;
  float treadRemaining;
  char terrainName[16];
  std::uint8_t surfaceKind;
  std::uint8_t tyreFailed;
  std::uint8_t detached;
  float tyreDeflection;
  float wheelHeight;
  std::uint8_t reserved[24];
  std::uint8_t unused;
};

struct PluginTelemetryExtended {
  PluginTelemetryCommon common;
  float fuel;
  float revLimit;  // rpm
  std::uint8_t plannedStops;
  std::uint8_t overheating;
  std::uint8_t partDetached;
  // Starts at the odd offset 287 and ends at 294; the unused byte after it brings carValues to
  // 296.
  std::uint8_t impacts[8];
  std::uint8_t unused;
  float carValues[5];
  std::uint8_t reserved[64];
  // Four records of 100 bytes from offset 380 end at 780.
  PluginWheelTelemetryExtended wheels[4];
};

// The surface kind takes four bytes here but one in PluginWheelTelemetryExtended, so the wheel
// records cannot be copied as blocks.
struct HardwareWheelTelemetry {
  float spin;
  float deflection;
  float rideHeight;
  float load;
  std::int32_t surfaceKind;
  std::uint8_t tyreFailed;
  std::uint8_t detached;
  std::uint8_t unused[2];
};

// sessionTime sits second, so laps is at offset 8 here and at 4 in PluginTelemetryCommon. The
// shared fields have to be filled one by one.
struct HardwareTelemetry {
  float deltaTime;
  float sessionTime;
  std::int32_t laps;
  float lapStartTime;
  char vehicleName[64];
  char trackName[64];
  std::uint8_t playerDriving;
  // Fills 145 to 147, so that position starts at 148.
  std::uint8_t unused1[3];
  PluginVector position;
  PluginVector localVelocity;
  PluginVector localAcceleration;
  PluginVector orientation[3];  // rows
  PluginVector localAngularVelocity;
  PluginVector angularValue;
  std::int32_t gear;
  float idleRpm;
  float revLimit;
  float engineRpm;
  float waterTemperature;
  float oilTemperature;
  float engineRpmInUse;
  float throttle;
  float brake;
  float steering;
  float clutch;
  HardwareWheelTelemetry wheels[4];
  std::uint8_t partDetached;
  std::uint8_t impacts[8];
  // The flag and eight impact bytes end at 392; these three bring carValues to 396.
  std::uint8_t unused2[3];
  float carValues[5];
};

// What a plugin asks the commentary to say. The name may come back without
// its NUL; the feed reads at most 31 characters of it.
struct CommentaryRequest {
  char name[32];
  double values[3];
  std::uint8_t flags;
  // 32 + 24 + 1 + 3 makes 60. With natural alignment of the doubles to 8 bytes the size would be
  // 64.
  std::uint8_t unused[3];
};

#pragma pack(pop)

static_assert(sizeof(PluginVector) == 12);
static_assert(sizeof(PluginScoringSession) == 92);
static_assert(sizeof(PluginScoringHeader) == 96);
static_assert(sizeof(PluginVehicleScoring) == 148);
static_assert(sizeof(PluginScoringHeaderExtended) == 492);
static_assert(sizeof(PluginVehicleScoringExtended) == 428);
static_assert(sizeof(PluginTelemetryCommon) == 276);
static_assert(sizeof(PluginWheelTelemetry) == 44);
static_assert(sizeof(PluginTelemetry) == 452);
static_assert(sizeof(PluginWheelTelemetryExtended) == 100);
static_assert(sizeof(PluginTelemetryExtended) == 780);
static_assert(sizeof(HardwareWheelTelemetry) == 24);
static_assert(sizeof(HardwareTelemetry) == 416);
static_assert(sizeof(CommentaryRequest) == 60);

// Offsets the plugins rely on.
static_assert(offsetof(PluginScoringSession, sessionType) == 64);
// Sizes alone would miss two equally large fields changing places, so key positions are pinned as
// well.
static_assert(offsetof(PluginScoringSession, lapLength) == 80);
static_assert(offsetof(PluginScoringSession, eventTextSlot) == 84);
static_assert(offsetof(PluginScoringSession, vehicleCount) == 88);
static_assert(offsetof(PluginScoringHeader, vehiclesSlot) == 92);
static_assert(offsetof(PluginVehicleScoring, laps) == 96);
static_assert(offsetof(PluginVehicleScoring, sector) == 98);
static_assert(offsetof(PluginVehicleScoring, lapDistance) == 100);
static_assert(offsetof(PluginVehicleScoring, bestSector1) == 112);
static_assert(offsetof(PluginVehicleScoring, lastSector1) == 124);
static_assert(offsetof(PluginVehicleScoring, currentSector1) == 136);
static_assert(offsetof(PluginVehicleScoring, pitStops) == 144);
static_assert(offsetof(PluginVehicleScoring, penalties) == 146);
static_assert(offsetof(PluginScoringHeaderExtended, phase) == 92);
static_assert(offsetof(PluginScoringHeaderExtended, startLightCount) == 98);
static_assert(offsetof(PluginScoringHeaderExtended, playerName) == 100);
static_assert(offsetof(PluginScoringHeaderExtended, playerFileName) == 132);
static_assert(offsetof(PluginScoringHeaderExtended, darkness) == 196);
static_assert(offsetof(PluginScoringHeaderExtended, unusedZero) == 212);
static_assert(offsetof(PluginScoringHeaderExtended, onPathWetness) == 224);
static_assert(offsetof(PluginScoringHeaderExtended, reserved) == 232);
static_assert(offsetof(PluginScoringHeaderExtended, vehiclesSlot) == 488);
static_assert(offsetof(PluginVehicleScoringExtended, isPlayer) == 148);
static_assert(offsetof(PluginVehicleScoringExtended, vehicleClass) == 152);
static_assert(offsetof(PluginVehicleScoringExtended, timeBehindNext) == 184);
static_assert(offsetof(PluginVehicleScoringExtended, lapStartTime) == 200);
static_assert(offsetof(PluginVehicleScoringExtended, position) == 204);
static_assert(offsetof(PluginVehicleScoringExtended, orientation) == 240);
static_assert(offsetof(PluginVehicleScoringExtended, angularAcceleration) == 288);
static_assert(offsetof(PluginVehicleScoringExtended, reserved) == 300);
static_assert(offsetof(PluginTelemetryCommon, vehicleName) == 12);
static_assert(offsetof(PluginTelemetryCommon, trackName) == 76);
static_assert(offsetof(PluginTelemetryCommon, position) == 140);
static_assert(offsetof(PluginTelemetryCommon, orientation) == 176);
static_assert(offsetof(PluginTelemetryCommon, angularValue) == 224);
static_assert(offsetof(PluginTelemetryCommon, gear) == 236);
static_assert(offsetof(PluginTelemetryCommon, engineRpmInUse) == 252);
static_assert(offsetof(PluginTelemetryCommon, steeringForce) == 272);
static_assert(offsetof(PluginWheelTelemetry, brakeTemperature) == 24);
static_assert(offsetof(PluginWheelTelemetry, treadTemperature) == 32);
static_assert(offsetof(PluginTelemetry, wheels) == 276);
static_assert(offsetof(PluginWheelTelemetryExtended, treadRemaining) == 44);
static_assert(offsetof(PluginWheelTelemetryExtended, terrainName) == 48);
static_assert(offsetof(PluginWheelTelemetryExtended, surfaceKind) == 64);
static_assert(offsetof(PluginWheelTelemetryExtended, detached) == 66);
// 67 and 71 hold only with one-byte packing; natural alignment would give 68 and 72.
static_assert(offsetof(PluginWheelTelemetryExtended, tyreDeflection) == 67);
static_assert(offsetof(PluginWheelTelemetryExtended, wheelHeight) == 71);
static_assert(offsetof(PluginWheelTelemetryExtended, reserved) == 75);
static_assert(offsetof(PluginWheelTelemetryExtended, unused) == 99);
static_assert(offsetof(PluginTelemetryExtended, fuel) == 276);
static_assert(offsetof(PluginTelemetryExtended, plannedStops) == 284);
static_assert(offsetof(PluginTelemetryExtended, impacts) == 287);
static_assert(offsetof(PluginTelemetryExtended, carValues) == 296);
static_assert(offsetof(PluginTelemetryExtended, reserved) == 316);
static_assert(offsetof(PluginTelemetryExtended, wheels) == 380);
static_assert(offsetof(HardwareWheelTelemetry, surfaceKind) == 16);
static_assert(offsetof(HardwareWheelTelemetry, tyreFailed) == 20);
static_assert(offsetof(HardwareTelemetry, vehicleName) == 16);
static_assert(offsetof(HardwareTelemetry, playerDriving) == 144);
static_assert(offsetof(HardwareTelemetry, position) == 148);
// Seven vectors of 12 bytes follow offset 148, and 148 + 84 gives 232.
static_assert(offsetof(HardwareTelemetry, angularValue) == 232);
static_assert(offsetof(HardwareTelemetry, gear) == 244);
static_assert(offsetof(HardwareTelemetry, clutch) == 284);
static_assert(offsetof(HardwareTelemetry, wheels) == 288);
static_assert(offsetof(HardwareTelemetry, partDetached) == 384);
static_assert(offsetof(HardwareTelemetry, impacts) == 385);
static_assert(offsetof(HardwareTelemetry, carValues) == 396);
static_assert(offsetof(CommentaryRequest, values) == 32);
static_assert(offsetof(CommentaryRequest, flags) == 56);
