/*
 * Registers a handler for each of four kinds of weather record, giving the dispatcher the class,
 * type, permitted senders and length range to match. State and cloud names reach the weather only
 * where FollowsRecords allows it, while a lightning flash is stored without that test. Thunder
 * leaves the weather alone and goes to the sound service if ThunderHeard agrees.
 */
#include "world/weather/weatherreceipts.h"

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/menus.h"
#include "app/services/profile.h"
#include "profile/playerfile/playerfileitems.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/weather/weather.h"

namespace {

// The machine that runs the session steps its own weather; only a replay
// plays records back into it.
bool FollowsRecords() {
  // With bit 0 of the role clear, records are followed at all times; with it set, only during
  // playback.
  return (game.networkRole & 1) == 0 || Linked<ReplayService>().GetState() == ReplayService::kPlaying;
}

constexpr std::int32_t kLightningClass = 1;
constexpr std::int32_t kLightningType = 6;
constexpr std::int32_t kThunderClass = 2;
constexpr std::int32_t kThunderType = 1;
constexpr std::int32_t kReplayMode = 6;

bool ThunderHeard() {
  if (Linked<OptionsService>().monitorMode && Linked<PlayerFileItems>().realtimeInMonitor.value == 0) return false;
  const ReplayService& replay = Linked<ReplayService>();
  const bool playback = replay.GetState() == ReplayService::kPlaying;
  // The order matters: a replay-driven program hears thunder only while playing, whatever the
  // settings type; otherwise playback needs the replay mode, and a live session hears it.
  if (replay.IsReplayDriven()) return playback;
  if (playback) return Linked<PlayerFileService>().GetSettingsType() == kReplayMode;
  return true;
}

}  // namespace

// The handlers hold `weather` by reference, so it must outlive their registration.
WeatherReceipts::WeatherReceipts(Weather& weather, MessageDispatcher& dispatcher) : receipts_(dispatcher) {
  constexpr std::uint32_t kFromHost = MessageSource::kHost | MessageSource::kLocal;
  constexpr auto kNamesLength = static_cast<std::int32_t>(2 * SkyClouds::kMaxName + 2);
  // Byte 51 gives 0.2. Both users register a length of exactly 1, so byte 0 is there to read.
  const auto byteShare = [](const VehicleMessage& record) { return static_cast<float>(record.ReadU8(0)) / 255.0f; };
  receipts_.Add({WeatherState::kClass, WeatherState::kType, kFromHost, WeatherState::kLength, WeatherState::kLength,
                 [&weather](const VehicleMessage& record, std::uint32_t) {
                   WeatherState read;
                   if (FollowsRecords() && WeatherState::Read(record, read)) weather.ApplyStateRecord(read);
                 }});
  receipts_.Add({SkyClouds::kNamesClass, SkyClouds::kNamesType, kFromHost, 2, kNamesLength,
                 [&weather](const VehicleMessage& record, std::uint32_t) {
                   if (FollowsRecords()) weather.clouds.ReceiveNames(record);
                 }});
  receipts_.Add({kLightningClass, kLightningType, kFromHost, 1, 1,
                 [&weather, byteShare](const VehicleMessage& record, std::uint32_t) {
                   weather.lightningFlash = byteShare(record);
                 }});
  receipts_.Add({kThunderClass, kThunderType, kFromHost, 1, 1,
                 [byteShare](const VehicleMessage& record, std::uint32_t) {
                   if (ThunderHeard()) Linked<SoundService>().PlayRandomThunder(byteShare(record));
                 }});
}
