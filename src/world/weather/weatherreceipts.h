#pragma once
// WeatherReceipts: the weather records a machine takes from the one that
// runs the session (the state, the cloud names, a lightning flash and a
// thunder clap), checked by sender and length before the weather reads
// them. Thunder is not heard while a menu page covers the race (unless the
// player lets the race run on there), nor from a replay's records outside
// the replay mode.
#include "world/events/ownedreceipts.h"

class Weather;

class WeatherReceipts {
 public:
  WeatherReceipts(Weather& weather, MessageDispatcher& dispatcher);
  WeatherReceipts(const WeatherReceipts&) = delete;
  WeatherReceipts& operator=(const WeatherReceipts&) = delete;

 private:
  OwnedReceipts receipts_;
};
