#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/multiplayeroptions.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/ratecodes.h"
#include "profile/session/serverinfo.h"

namespace {

template <std::size_t N>
void Put(std::array<std::uint8_t, N>& bytes, std::size_t at, const char* text) {
  std::memcpy(bytes.data() + at, text, std::strlen(text));
}

PlayerNodeInfo Driver() {
  PlayerNodeInfo info;
  info.ResetAll();
  info.SetName("Ann Driver");
  info.identity = -1;
  info.nationality = 7;
  info.flags = PlayerNodeInfo::kServerNode | (3 << PlayerNodeInfo::kParticipationShift);
  info.profileValue = 0x01020304u;
  info.slot = 3;
  info.SetVehicleName("GT_Blue.veh");
  info.SetLivery("Blue");
  info.SetHelmet("Red");
  info.upgradeCode = {1, 2, 3, 4, 5, 6, 7, 8};
  return info;
}

TEST(SessionRecordsTest, PlayerNodeInfoBytes) {
  std::array<std::uint8_t, 110> expected{};
  Put(expected, 0, "Ann Driver");
  expected[24] = 0xFF;
  expected[25] = 0xFF;
  expected[26] = 7;
  expected[27] = 0x07;
  expected[28] = 4;
  expected[29] = 3;
  expected[30] = 2;
  expected[31] = 1;
  expected[32] = 4;  // 14 kbps
  expected[33] = 3;
  Put(expected, 34, "GT_Blue");
  Put(expected, 54, "Blue");
  Put(expected, 78, "Red");
  for (int i = 0; i < 8; ++i) expected[static_cast<std::size_t>(102 + i)] = static_cast<std::uint8_t>(i + 1);

  const PlayerNodeInfo info = Driver();
  std::array<std::uint8_t, 110> bytes{};
  EXPECT_EQ(info.Write(bytes), 110u);
  EXPECT_EQ(bytes, expected);
  PlayerNodeInfo back;
  ASSERT_TRUE(back.Read(bytes));
  std::array<std::uint8_t, 110> again{};
  back.Write(again);
  EXPECT_EQ(again, expected);
}

TEST(SessionRecordsTest, PlayerNodeInfoWithoutSlotIsShort) {
  PlayerNodeInfo info = Driver();
  info.slot = PlayerNodeInfo::kNoSlot;
  std::array<std::uint8_t, 110> bytes{};
  ASSERT_EQ(info.Write(bytes), 33u);
  // A reader of the 33 bytes holds an empty second part whatever it held.
  PlayerNodeInfo reader = Driver();
  ASSERT_TRUE(reader.Read(std::span<const std::uint8_t>(bytes.data(), 33)));
  EXPECT_EQ(GetFixedText(reader.name), "Ann Driver");
  EXPECT_EQ(reader.slot, PlayerNodeInfo::kNoSlot);
  EXPECT_EQ(GetFixedText(reader.vehicleName), "");
  EXPECT_EQ(reader.upgradeCode, (std::array<std::uint8_t, 8>{}));
  EXPECT_FALSE(reader.Read(std::span<const std::uint8_t>(bytes.data(), 32)));
}

TEST(SessionRecordsTest, PlayerNodeInfoTextsAndClear) {
  struct Case {
    const char* vehicle;
    const char* kept;
  };
  const Case cases[] = {{"GT_Blue.veh", "GT_Blue"},
                        {"a.b.c", "a.b"},
                        {"A_very_long_vehicle_name.veh", "A_very_long_vehicle"},
                        {"NoDot", "NoDot"}};
  PlayerNodeInfo info;
  for (const Case& c : cases) {
    info.SetVehicleName(c.vehicle);
    EXPECT_EQ(GetFixedText(info.vehicleName), c.kept);
  }
  info.SetName("A name longer than twenty-three characters");
  EXPECT_EQ(GetFixedText(info.name), "A name longer than twen");
  // A peer's field without its NUL still reads as 23 characters.
  std::array<std::uint8_t, 110> bytes{};
  bytes.fill('x');
  ASSERT_TRUE(info.Read(bytes));
  EXPECT_EQ(GetFixedText(info.name).size(), 23u);
  info.flags = 0xFF;
  info.Clear();
  EXPECT_EQ(info.flags, 0xC0);
  EXPECT_EQ(info.nationality, 0);
}

TEST(SessionRecordsTest, RateAndMinuteCodes) {
  struct RateCase {
    int rate;
    std::uint8_t code;
    int decoded;
  };
  const RateCase rates[] = {{14, 4, 14},        {266, 100, 266},  {41, 31, 41},     {42, 32, 42},
                            {8000, 254, 7914},  {8169, 255, 8042}, {100000, 255, 8042}, {9, 255, 8042}};
  for (const RateCase& c : rates) {
    EXPECT_EQ(EncodeRateByte(c.rate), c.code) << c.rate;
    EXPECT_EQ(DecodeRateByte(c.code), c.decoded) << c.rate;
  }
  struct MinuteCase {
    int minutes, code, decoded;
  };
  const MinuteCase minutes[] = {{0, 0, 0},    {7, 7, 7},     {12, 10, 10},  {17, 11, 15},   {90, 26, 90},
                                {104, 28, 120}, {165, 31, 165}, {600, 31, 165}, {-5, 0, 0}};
  for (const MinuteCase& c : minutes) {
    EXPECT_EQ(EncodeMinutes(c.minutes), c.code) << c.minutes;
    EXPECT_EQ(DecodeMinutes(c.code), c.decoded) << c.minutes;
  }
}

TEST(SessionRecordsTest, ServerInfoResetBytes) {
  ServerInfo info;
  SetFixedText(info.seasonName, "Winter Cup");
  SetFixedText(info.trackName, "Old Track");
  info.failure = 0xFA;
  info.Reset();
  std::array<std::uint8_t, 117> expected{};
  Put(expected, 68, "Winter Cup");
  expected[100] = 16;
  expected[101] = 17;
  expected[102] = 100;
  expected[103] = 0xFD;  // bits 3-7 kept, failure rate 1, must be stopped
  expected[104] = 4;
  expected[115] = 200;
  std::array<std::uint8_t, 117> bytes{};
  info.Write(bytes);
  EXPECT_EQ(bytes, expected);
}

TEST(SessionRecordsTest, ServerInfoFieldsAndAids) {
  ServerInfo info;
  info.Reset();
  SetFixedText(info.sessionName, "Friday league");
  info.raceLength = 0x40000000u | (12u << 11) | 45u;
  info.sessionTimes = 0x80000000u;
  info.permissions = 0x83;
  info.pitOpen = 12;
  info.pitClosed = 6;
  info.collisionFadeMs = 0x1234;
  info.SetAid(ServerInfo::kAidFields[0], 2);   // traction control
  info.SetAid(ServerInfo::kAidFields[7], 3);   // steering help
  info.SetAid(ServerInfo::kAidFields[12], 1);  // auto blip
  info.SetAid(ServerInfo::kCrashRecovery, 2);
  info.SetAid(ServerInfo::kForcedDrivingView, 5);
  std::array<std::uint8_t, 117> bytes{};
  info.Write(bytes);
  const std::array<std::uint8_t, 4> lengthWord{45, 0x60, 0x00, 0x40};
  EXPECT_TRUE(std::equal(lengthWord.begin(), lengthWord.end(), bytes.begin() + 88));
  EXPECT_EQ(bytes[95], 0x80);
  EXPECT_EQ(bytes[109], 0x83);
  EXPECT_EQ(bytes[110], 0x02);
  EXPECT_EQ(bytes[111], 0x18);
  EXPECT_EQ(bytes[112], 0x04 | (2 << 3) | (5 << 5));
  EXPECT_EQ(bytes[113], 12);
  EXPECT_EQ(bytes[114], 6);
  EXPECT_EQ(bytes[115], 0x34);
  EXPECT_EQ(bytes[116], 0x12);

  ServerInfo back;
  ASSERT_TRUE(back.Read(bytes));
  std::array<std::uint8_t, 117> again{};
  back.Write(again);
  EXPECT_EQ(again, bytes);
  EXPECT_FALSE(back.Read(std::span<const std::uint8_t>(bytes.data(), 116)));

  std::array<std::int32_t, ServerInfo::kAidCount + 1> levels{};
  std::int32_t crashRecovery = 0;
  EXPECT_EQ(back.AllowedAidsMask(levels, crashRecovery), 1 | (1 << 7) | (1 << 12) | (5 << 13));
  EXPECT_EQ(levels[0], 2);
  EXPECT_EQ(levels[7], 3);
  EXPECT_EQ(levels[13], 5);
  EXPECT_EQ(crashRecovery, 2);
}

TEST(SessionRecordsTest, HostSettingsReachTheClient) {
  PlayerFileItems host;
  MultiplayerOptions hostOptions;
  host.gameDescription.Set("Club.rfm");
  host.season.Set("Spring.sea");
  host.raceFinishCriteria[kModeMultiplayer].Set(3);
  host.raceLaps[kModeMultiplayer].Set(25);
  host.raceTime[kModeMultiplayer].Set(40);
  host.formationLap[kModeMultiplayer].Set(4);
  host.raceStartingTime[kModeMultiplayer].Set(14 * 60 + 20);
  host.weather[kModeMultiplayer].Set(3);
  host.damageMultiplier[kModeMultiplayer].Set(150);
  host.freeSettings[kModeMultiplayer].Set(-1);
  host.reconPitOpen.Set(60);
  hostOptions.qualifyingTime.Set(17);
  hostOptions.allowedSteeringHelp.Set(2);
  hostOptions.allowSpectators.Set(1);
  hostOptions.collisionFadeThresh.Set(1.25f);

  ServerInfo info;
  info.Reset();
  info.FillFromSettings(host, hostOptions, "Friday league", "Ridge_Loop.scn", 11);
  EXPECT_EQ(GetFixedText(info.trackName), "Ridge_Loop");
  EXPECT_EQ(GetFixedText(info.modName), "Club");
  EXPECT_EQ(GetFixedText(info.seasonName), "Spring");
  EXPECT_EQ((info.sessionFlags >> 2) & 3, 2);  // a formation lap of 4 goes out as 2
  EXPECT_EQ(info.freeSettings, 11);
  EXPECT_EQ(info.permissions & 1, 0);
  // The host runs with what it publishes.
  EXPECT_EQ(host.raceLaps[kModeCurrent].value, 25);

  std::array<std::uint8_t, ServerInfo::kSize> bytes{};
  info.Write(bytes);
  ServerInfo received;
  ASSERT_TRUE(received.Read(bytes));
  PlayerFileItems client;
  MultiplayerOptions clientOptions;
  received.Apply(client, clientOptions);
  EXPECT_EQ(client.raceFinishCriteria[kModeCurrent].value, 3);
  EXPECT_EQ(client.raceLaps[kModeCurrent].value, 25);
  EXPECT_EQ(client.raceTime[kModeCurrent].value, 40);
  EXPECT_EQ(client.formationLap[kModeCurrent].value, 2);
  EXPECT_EQ(client.raceStartingTime[kModeCurrent].value, 14 * 60 + 15);
  EXPECT_EQ(client.weather[kModeCurrent].value, 3);
  EXPECT_EQ(client.damageMultiplier[kModeCurrent].value, 150);
  EXPECT_EQ(client.freeSettings[kModeCurrent].value, 11);
  EXPECT_EQ(client.reconPitOpen.value, 60);
  EXPECT_EQ(clientOptions.qualifyingTime.value, 15);
  EXPECT_EQ(clientOptions.allowedAidLevels[7], 2);
  EXPECT_EQ(clientOptions.allowSpectators.value, 1);
  EXPECT_FLOAT_EQ(clientOptions.collisionFadeThresh.value, 1.25f);
  EXPECT_NEAR(client.unsportsmanlikeSensitivity[kModeMultiplayer].value,
              host.unsportsmanlikeSensitivity[kModeMultiplayer].value, 0.04f);
}

TEST(SessionRecordsTest, HostNamesMustBePlain) {
  struct Case {
    const char* name;
    const char* plain;
  };
  const Case cases[] = {{"Ridge_Loop", "Ridge_Loop"}, {"..", ""},      {"a/b", ""},
                        {"..\\evil", ""},          {"C:track", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ServerInfo::PlainContentName(c.name), c.plain) << c.name;
}

}  // namespace
