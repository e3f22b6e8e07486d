#pragma once
// The content lists' services with the network session's answers added: its
// state, and the track and mod its description names.
#include "profile/links/profilecontentservices.h"

class NetComm;

class NetContentServices final : public ProfileContentServices {
 public:
  NetContentServices(Career& career, NetComm& net) : ProfileContentServices(career), net_(net) {}

  int NetworkState() override;
  // The names come from the host: each is given only as a plain file name
  // (empty otherwise), for the lists to look up among their own entries.
  bool QuerySessionInfo(SessionContentInfo& info) override;

 private:
  NetComm& net_;
};
