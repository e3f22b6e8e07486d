#pragma once
// A NetComm hosting a session on this test process's ports, admission as the
// transport leaves it (closed) until the test opens it.
#include "app/multiplayeroptions.h"
#include "net/session/netcomm.h"
#include "net/support/transportsession.h"
#include "profile/session/serverinfo.h"

// Enters and hosts a session whose name is the one letter; false when either
// step failed.
inline bool HostOnLoopback(NetComm& host, char name) {
  multiplayerOptions.portStart.Set(TestBasePort());
  if (host.Enter() != 0) return false;
  ServerInfo description;
  description.Reset();
  description.sessionName[0] = name;
  return host.Host(description, "");
}
