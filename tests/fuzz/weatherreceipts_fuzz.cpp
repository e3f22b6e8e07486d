// The weather state records and the cloud-names records come from the host
// and from replays: whatever length, payload and sender a record claims,
// receiving it must neither crash nor leave conditions outside their ranges,
// a cloud name longer than a name may be, or one that is no plain picture of
// the archive.
//
// Input: records of 48 bytes: a kind byte (even: state, odd: names), the
// length byte, a sender byte (0 this machine, else a node: odd nodes host)
// and the payload.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/config.h"
#include "app/game.h"
#include "foundation/archives/maswriter.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "fuzzinput.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/events/receivedmessages.h"
#include "world/weather/weather.h"
#include "world/weather/weatherreceipts.h"

namespace {

constexpr std::size_t kRecordHeader = 3;
constexpr std::size_t kRecordBytes = 48;

class OddNodesHost : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return (node & 1) != 0; }
};

struct Session {
  Session() {
    MASWriter archive;
    for (const char* name : {"CLOUDS1.DDS", "CLOUDS2B.DDS", "CLOUDR1.DDS"}) archive.Add(name, "x", false);
    archive.Write(FuzzFolder() + "LOGOMAP.MAS");
    config.TracksDir = FuzzFolder();
    game.networkRole = 2;  // a client
  }
  OddNodesHost peers;
  LinkRegistration<MessageSource> peersLink{peers};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
  MessageDispatcher dispatcher;
  LocalEventsFeed feed{events, dispatcher};
  ReceivedMessages received{dispatcher};
  Weather weather;
  WeatherReceipts receipts{weather, dispatcher};
};

void RequireSane(const Weather& weather) {
  for (const float share : {weather.darkness, weather.rain, weather.onPathWetness, weather.offPathWetness})
    Require(share >= 0.0f && share <= 1.0f, "shares stay within 0..1");
  Require(std::isfinite(weather.ambientTemperature) && std::isfinite(weather.trackTemperature), "temperatures");
  Require(weather.timeScale >= 0.0f && weather.timeScale <= 64.0f, "the time scale within a byte's quarters");
  for (const std::string* name : {&weather.clouds.cloudsName, &weather.clouds.rainName}) {
    Require(name->size() <= SkyClouds::kMaxName, "cloud names within 31 characters");
    Require(name->find_first_of("/\\:") == std::string::npos, "cloud names are plain");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* session = new Session;
  game.sessionType = Game::kRace1;
  session->events.Reset();
  for (std::size_t at = 0; size >= at + kRecordHeader; at += kRecordBytes) {
    const std::uint8_t* in = data + at;
    const bool state = (in[0] & 1) == 0;
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(1, 3, state ? WeatherState::kType : SkyClouds::kNamesType, in[1], 255,
                                               in[0] >> 4);
    std::memcpy(record.payload.data(), in + kRecordHeader, std::min(size - at, kRecordBytes) - kRecordHeader);
    record.sourceNode = in[2] & 0x7;
    if (record.sourceNode == 0) {
      session->events.Alloc() = record;
    } else {
      session->received.Push(record);
      session->received.Dispatch();
    }
    session->events.Dispatch();
    RequireSane(session->weather);
  }
  return 0;
}
