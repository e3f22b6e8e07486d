#pragma once
// One entry of the node list: the node's record and the connection through
// which it is reached (null when there is none; on a client only the host's
// node has one).
#include "net/transport/noderecord.h"

namespace Flitwire {

struct StreamConnection;

struct NodeEntry {
  NodeRecord record;
  StreamConnection* connection = nullptr;
};

}  // namespace Flitwire
