// The node list, the local node record and their replication.
#include <algorithm>
#include <cstring>

#include "net/transport/messageframe.h"
#include "net/transport/transportlistener.h"
#include "net/transport/winsock.h"

namespace Flitwire {
namespace {

// Nodes are held in a list whose entries pair up with stream connections, while the local node's
// data also lives in a separate record with its own lock. A change counter on each record drives
// replication: edits raise it, SendNodeRecords posts the records whose counter is above zero, and
// RefreshNodes lowers it once every target has been served. Where both locks are needed, the
// session lock is taken before the local record's.
void Link(NodeEntry* node, StreamConnection* connection) {
  if (connection == nullptr) return;
  // Former partners on both sides are detached first, so a node and its connection point at each
  // other and no third party keeps a pointer to either.
  if (connection->node != nullptr && connection->node != node) connection->node->connection = nullptr;
  if (node->connection != nullptr && node->connection != connection) node->connection->node = nullptr;
  connection->node = node;
  node->connection = connection;
}

}  // namespace

NodeEntry* Winsock::FindNode(int id) {
  for (const auto& node : nodes_)
    if (node->record.id == id) return node.get();
  return nullptr;
}

int Winsock::LocalIdLocked() { return LocalNodeId(); }

int Winsock::AddNode(int kind, bool local) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  // The lowest free id is taken, so with 0, 1 and 3 in use the new node gets 2. Ids of removed
  // nodes are therefore used again.
  int id = 0;
  while (FindNode(id) != nullptr) ++id;
  auto entry = std::make_unique<NodeEntry>();
  entry->record.id = id;
  entry->record.index = static_cast<std::uint8_t>(std::min<std::size_t>(nodes_.size(), 255));
  entry->record.kind = kind;
  // A new node counts as changed, so that the next refresh announces it.
  entry->record.changes = 1;
  if (kind == NodeRecord::kClient || kind == NodeRecord::kHost) {
    if (local) {
      // Copied before the entry is moved into the list. The local node gets no connection; a
      // remote one is linked to the sender of the message being handled.
      TimedLockHold own(localRecordLock_);
      localRecord_ = entry->record;
    } else {
      Link(entry.get(), ConnectionOfPeer());
    }
  }
  nodes_.push_back(std::move(entry));
  return id;
}

bool Winsock::MergeNodeRecord(std::span<const std::uint8_t> bytes, bool countChange, bool linkHost) {
  std::optional<NodeRecord> record = ReadNodeRecord(bytes);
  if (!record) return false;
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  NodeEntry* node = FindNode(record->id);
  const bool added = node == nullptr;
  if (added) node = nodes_.emplace_back(std::make_unique<NodeEntry>()).get();
  // Overwritten with its counter cleared.
  node->record = std::move(*record);
  const bool host = node->record.kind == NodeRecord::kHost;
  // An existing entry keeps its connection, since only its record was overwritten. A host record
  // is linked when it is new and linkHost is set, or whenever this node has joined.
  if (host && ((added && linkHost) || GetState() == kJoined)) Link(node, ConnectionOfPeer());
  // From a cleared counter, countChange gives 1 and the next refresh passes the record on; without
  // it the counter stays 0 and nothing is echoed.
  if (countChange)
    ++node->record.changes;
  else if (node->record.changes > 0)
    --node->record.changes;
  return true;
}

int Winsock::SetLocalNodeData(std::span<const std::uint8_t> data) {
  {
    // This lock is released before the session lock is taken, because other methods take the two
    // in the opposite order and holding both here could deadlock.
    TimedLockHold hold(localRecordLock_);
    localRecord_.SetData(data);
    ++localRecord_.changes;
  }
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  RefreshNodes();
  return 0;
}

bool Winsock::GetLocalNodeData(std::uint8_t* buffer, std::size_t capacity, std::size_t* length) {
  TimedLockHold hold(localRecordLock_);
  *length = 0;
  // An empty record and a buffer that is too small both return false with a length of 0.
  if (localRecord_.data.empty() || capacity < localRecord_.data.size()) return false;
  std::memcpy(buffer, localRecord_.data.data(), localRecord_.data.size());
  *length = localRecord_.data.size();
  return true;
}

bool Winsock::AdoptLocalNode(int id) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const NodeEntry* node = FindNode(id);
  if (node == nullptr) return false;
  TimedLockHold own(localRecordLock_);
  localRecord_ = node->record;
  return true;
}

bool Winsock::SetNodeData(int id, std::span<const std::uint8_t> data, bool countChange) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  NodeEntry* node = FindNode(id);
  if (node == nullptr) return false;
  node->record.SetData(data);
  if (countChange) ++node->record.changes;
  return true;
}

bool Winsock::GetNodeData(int id, std::vector<std::uint8_t>* out) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const NodeEntry* node = FindNode(id);
  if (node == nullptr) return false;
  *out = node->record.data;
  return true;
}

bool Winsock::CopyNode(int id, NodeRecord* out) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const NodeEntry* node = FindNode(id);
  if (node == nullptr) return false;
  *out = node->record;
  return true;
}

bool Winsock::CopyNodeAt(int index, NodeRecord* out) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  // Only the low byte of the index counts: -1 becomes 255, which is refused unless the list is
  // that long.
  const auto at = static_cast<std::size_t>(static_cast<std::uint8_t>(index));
  if (at >= nodes_.size()) return false;
  *out = nodes_[at]->record;
  return true;
}

int Winsock::GetNodeCount() {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  return static_cast<int>(nodes_.size());
}

bool Winsock::IsNodeConnected(int id) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const NodeEntry* node = FindNode(id);
  return node != nullptr && node->connection != nullptr;
}

void Winsock::DropUnconnectedNodes() {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  // Ids are collected first because RemoveNode erases from the list being walked. Entry 0 is
  // spared; on a host that is its own node, which has no connection.
  std::vector<int> unconnected;
  for (std::size_t i = 1; i < nodes_.size(); ++i)
    if (nodes_[i]->connection == nullptr) unconnected.push_back(nodes_[i]->record.id);
  for (int id : unconnected) RemoveNode(id);
}

void Winsock::EnumerateNodes() {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  // The listener runs under the session lock and gets a pointer into the record, so it must copy
  // data it wants to keep. The lock is re-entrant and would not stop it from changing the list,
  // which would break this loop.
  for (const auto& node : nodes_)
    listener_->OnNodeInfo(node->record.index, node->record.id, node->record.kind, node->record.data.data(),
                          static_cast<int>(node->record.data.size()));
}

void Winsock::Renumber() {
  const int local = LocalIdLocked();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    nodes_[i]->record.index = static_cast<std::uint8_t>(std::min<std::size_t>(i, 255));
    // Each remaining entry counts as changed, so the next refresh sends the new positions.
    // Removing the second of four moves the last two from indexes 2 and 3 to 1 and 2.
    ++nodes_[i]->record.changes;
    if (nodes_[i]->record.id == local) {
      TimedLockHold own(localRecordLock_);
      localRecord_.index = nodes_[i]->record.index;
    }
  }
}

void Winsock::ClearNodes() {
  // The connections outlive the entries, so their pointers are cleared before the entries are
  // destroyed.
  for (const auto& node : nodes_)
    if (node->connection != nullptr) node->connection->node = nullptr;
  for (const auto& node : nodes_) EmptyChannelOf(node->record.id);
  nodes_.clear();
}

// --- Replication ---

void Winsock::RefreshNodes() {
  const bool hosting = GetState() == kHosting;
  std::vector<int> targets;
  // A host sends to every node in its list, a client to the host alone.
  for (const auto& node : nodes_)
    if (hosting || node->record.kind == NodeRecord::kHost) targets.push_back(node->record.id);
  for (int target : targets) SendNodeRecords(target, false);
  // Lowered after all targets, not per target, or the later ones would miss the change. A counter
  // of 2 is sent in two refreshes.
  for (const auto& node : nodes_)
    if (node->record.changes > 0) --node->record.changes;
}

void Winsock::SendNodeRecords(int target, bool all) {
  const int local = LocalIdLocked();
  bool wrote = false;
  {
    TimedLockHold own(localRecordLock_);
    // The local data is folded into the list entry even when the target is the local node, which
    // is how a host with no clients updates its own entry. With one local change and two targets,
    // the first call copies the data and raises the entry to 1; the second finds no local change
    // but still sends the entry.
    if (all || localRecord_.changes > 0) {
      if (NodeEntry* entry = FindNode(local)) {
        entry->record.data = localRecord_.data;
        ++entry->record.changes;
        wrote = true;
      }
    }
  }
  if (target != local) {
    std::vector<std::uint8_t> body;
    for (const auto& node : nodes_) {
      // A full send includes unchanged records, which a newly admitted node needs.
      if (!all && node->record.changes == 0) continue;
      body.clear();
      AppendNodeRecord(body, node->record);
      NetMessage* message = MakeMessage(kNodeInfo, body, true, 2);
      message->targets.AddNode(target);
      PostMessage(message);
    }
  }
  if (wrote) {
    TimedLockHold own(localRecordLock_);
    if (localRecord_.changes > 0) --localRecord_.changes;
  }
}

// --- Session description ---

void Winsock::SetSessionInfo(const SessionRecord& record) {
  {
    // The lock is released before the description is sent, since GetSessionInfo takes the same
    // non-recursive mutex.
    std::lock_guard<std::mutex> hold(sessionInfoMutex_);
    session_ = record;
  }
  // A lower limit applies to later admissions; nodes already present stay.
  maxNodes_ = record.maxNodes;
  if (GetState() == kHosting) SendSessionDescription(-1);
}

void Winsock::GetSessionInfo(SessionRecord* out) {
  std::lock_guard<std::mutex> hold(sessionInfoMutex_);
  *out = session_;
  // The port is that of the bound socket, whatever the stored record holds.
  out->port = DatagramPort();
}

void Winsock::SendSessionDescription(int nodeId) {
  SessionRecord record;
  GetSessionInfo(&record);
  std::vector<std::uint8_t> body;
  AppendSessionRecord(body, record);
  NetMessage* message = MakeMessage(kSessionDescription, body, true, 2);
  if (nodeId == -1)
    message->targets.broadcast = true;
  else
    message->targets.AddNode(nodeId);
  PostMessage(message);
}

// --- The current peer ---

bool Winsock::GetPeerNodeId(int* id) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  for (const auto& node : nodes_)
    if (node->connection != nullptr && node->connection->Matches(peer_)) {
      *id = node->record.id;
      return true;
    }
  return false;
}

bool Winsock::GetPeerAddressText(char* buffer, std::size_t size) const {
  const std::string text = platform::DottedIp(peer_.ip);
  // The size must exceed the text length to leave room for the terminator: 7 characters need 8
  // bytes.
  if (buffer == nullptr || size <= text.size()) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::uint32_t Winsock::GetNodeAddress(int id) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const NodeEntry* node = FindNode(id);
  if (node == nullptr || node->connection == nullptr) return 0;
  const std::uint32_t ip = node->connection->streamAddress.ip;
  // Writing the high byte first gives network order on any processor: 0x01020304 is stored as the
  // bytes 1, 2, 3, 4, which a little-endian machine reads back as 0x04030201.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(ip >> 24), static_cast<std::uint8_t>(ip >> 16),
                                 static_cast<std::uint8_t>(ip >> 8), static_cast<std::uint8_t>(ip)};
  std::uint32_t stored = 0;
  std::memcpy(&stored, bytes, sizeof stored);
  return stored;
}

}  // namespace Flitwire
