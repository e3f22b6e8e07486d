#include "world/weather/weatherreceipts.h"

#include "app/game.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/weather/weather.h"

namespace {

// The machine that runs the session steps its own weather; only a replay
// plays records back into it.
bool FollowsRecords() {
  return (game.networkRole & 1) == 0 || Linked<ReplayService>().GetState() == ReplayService::kPlaying;
}

}  // namespace

WeatherReceipts::WeatherReceipts(Weather& weather, MessageDispatcher& dispatcher) : receipts_(dispatcher) {
  MessageDispatcher::Receipt state;
  state.messageClass = WeatherState::kClass;
  state.type = WeatherState::kType;
  state.senders = MessageSource::kHost | MessageSource::kLocal;
  state.minLength = state.maxLength = WeatherState::kLength;
  state.handler = [&weather](const VehicleMessage& record, std::uint32_t) {
    WeatherState read;
    if (FollowsRecords() && WeatherState::Read(record, read)) weather.ApplyStateRecord(read);
  };
  receipts_.Add(state);

  MessageDispatcher::Receipt names;
  names.messageClass = SkyClouds::kNamesClass;
  names.type = SkyClouds::kNamesType;
  names.senders = MessageSource::kHost | MessageSource::kLocal;
  names.minLength = 2;
  names.maxLength = static_cast<std::int32_t>(2 * SkyClouds::kMaxName + 2);
  names.handler = [&weather](const VehicleMessage& record, std::uint32_t) {
    if (FollowsRecords()) weather.clouds.ReceiveNames(record);
  };
  receipts_.Add(names);
}
