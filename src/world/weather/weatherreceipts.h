#pragma once
// WeatherReceipts: the weather records a machine takes from the one that
// runs the session (the state and the cloud names), checked by sender and
// length before the weather reads them.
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
