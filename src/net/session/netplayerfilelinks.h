#pragma once
// The player file's links with the network session's answer added: the
// local player's name in the session is the one the command line gave.
#include "racecontrol/scoring/racecontrolplayerfilelinks.h"

class NetComm;

class NetPlayerFileLinks final : public RaceControlPlayerFileLinks {
 public:
  NetPlayerFileLinks(Career& career, const Steward& steward, DynMan* dynMan, NetComm& net)
      : RaceControlPlayerFileLinks(career, steward, dynMan), net_(net) {}
  const char* LocalPlayerName() override;

 private:
  NetComm& net_;
};
