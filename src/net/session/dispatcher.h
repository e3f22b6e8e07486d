#pragma once
// NetDispatcher: the session protocol's receive step and message handling.
// Every frame it takes what the transport received, says whose the record is
// (the host writes the sender's own slot into it; a client names the slot's
// owner as its source), handles the session messages itself and hands the
// rest to the receive queue, from which the host relays them to the others.
//
// What peers may say: on the host a client's record gets through only when
// its kind is one a client may send, and it is relayed only for the
// client's own slot; a client takes the host's session messages and
// announcements only from the host. Every record's length is checked
// against its kind before a field is read.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/math/vector3.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/session/dispatchbans.h"
#include "net/session/dispatchconsistency.h"

struct NetCommData;

class NetDispatcher {
 public:
  // The host's transport node as the transport numbers it, and the slot a record of a node without a
  // slot is put down to.
  static constexpr std::int32_t kHostNode = 0;
  static constexpr int kUnmappedSlot = 71;

  explicit NetDispatcher(NetCommData& data);
  ~NetDispatcher();
  NetDispatcher(const NetDispatcher&) = delete;
  NetDispatcher& operator=(const NetDispatcher&) = delete;

  // Takes every record the transport received and handles it.
  void ReceiveStep();
  // Session set-up: host (true) or client.
  void ResetForSession(bool host);
  // Host: tells every node that the node is removed, with the reason; the
  // transport drops it a few seconds later. Null name: the node's own.
  void KickNode(std::int32_t node, const char* reason, const char* name = nullptr);
  // Host: draws new key bytes and builds the content checksum list.
  void PrepareConsistency();
  // Client: sends its consistency report again.
  void ResendConsistency();
  // Check values (16 bits) with the given key bytes, from this machine's
  // own files:
  // item 1 the program, 2 the loaded track's scene file, 4 its terrain data
  // file, 5 its track database, 6 the mod file; 0 for a file that cannot
  // be read. Both ends compute them alike, so equal files give equal values.
  std::uint32_t CheckValue(std::int32_t item, std::array<std::uint8_t, 2> key);

  // Whether the run asked this program to miss records of this kind.
  bool MissedOnPurpose(const VehicleMessage& record) const;
  // Writes whose the record is: on the host the sender's slot (71 when it
  // has none), on a client the owner of the slot it names as its source.
  void Attribute(VehicleMessage& record);
  // Handles one attributed record: 1 when it was taken or queued, 0 when it
  // was dropped.
  int HandleMessage(VehicleMessage& record);
  // The text of an event (types 5-37, 45) to the chat display, or with
  // logOnly to the results log; false for other types.
  bool EventToText(const VehicleMessage& record, bool logOnly);
  // Builds and sends an event (types 5-37, 45) to a node (-1 all), then
  // shows it here too. value: the event's byte (a vote's issue, with the
  // votes still needed in bits 8-15).
  void SendEvent(int type, const char* text, const char* secondText, int value, std::int32_t node, bool logOnly);
  // Race control's session event (its number and one value) to the other
  // machines: the event's text with that value.
  void SendEvent(std::int32_t event, std::int32_t value) { SendEvent(event, nullptr, nullptr, value, -1, false); }
  // Host: books the bytes sent to a node (-1 all) with its bandwidth share.
  void BookBytes(std::int32_t node, std::int32_t bytes);
  // Counts the session-change notice down by the real frame time.
  void CountDownSessionNotice(float frameTime);
  // Host: sends the driver of a node back to the garage.
  void ReturnToGarage(std::int32_t node);

  // Where accepted records go (the receive queue unless a test says
  // otherwise).
  using QueueSink = std::function<void(const VehicleMessage&)>;
  void SetReceiveQueue(QueueSink sink) { queue_ = std::move(sink); }
  // Whether the local receivers take a kind from a sender with these
  // MessageSource bits (the host's gate for a client's vehicle and race
  // messages); by default the program's message dispatcher.
  using ReceiptQuery = std::function<bool(int messageClass, int type, std::uint32_t senders)>;
  void SetReceiptQuery(ReceiptQuery query) { receipts_ = std::move(query); }

  std::vector<BanEntry>& Bans() { return bans_; }
  struct ViewerFocus {
    std::uint8_t slot = 255;
    bool hasPosition = false;
    Vector3 position{};
  };
  const ViewerFocus& FocusOf(std::int32_t node) const;
  // Session time of the slot's last location record; -1 when none.
  float LastLocationTime(int slot) const;
  // The administrator level the host granted a node (0 none).
  int GrantedAdminLevel(std::int32_t node) const;
  void GrantAdminLevel(std::int32_t node, int level);
  // The last check's result, item by item.
  const ConsistencyResult& LastCheck() const { return lastCheck_; }
  // Client: the host's grid order received last gives each listed car its
  // start position and place (1, 2, ...); without its own car among them the
  // player's car starts last.
  void ApplyGridOrder();

 private:
  // The slot a node owns (-1 none) and a slot's owner (-1 none): the host's
  // assignments on the host, the owners as the records show on a client.
  int SlotOf(std::int32_t node) const;
  std::int32_t OwnerOf(int slot) const;
  bool IsHost() const;
  bool IsClient() const;
  int SessionType() const;
  float SessionTime() const;
  // The node the transport lists as the host (node 0 until it is listed).
  std::int32_t HostNode() const;
  bool FromHost(const VehicleMessage& record) const;
  std::uint32_t ClientSenders(const VehicleMessage& record) const;
  bool Admits(const VehicleMessage& record) const;
  int Accept(const VehicleMessage& record);
  void Relay();
  void HandleSession(VehicleMessage& record, int& result);
  void HandleEvent(VehicleMessage& record, int& result);

  void OnNextSession(const VehicleMessage& record);
  void OnJoinRequest(const VehicleMessage& record);
  void OnServerVerify(const VehicleMessage& record);
  void OnNextTrack();
  void OnKickNotice(const VehicleMessage& record);
  void OnConsistencyReport(const VehicleMessage& record);
  void OnViewerFocus(const VehicleMessage& record);
  void OnVehicleRules(const VehicleMessage& record);
  void OnAdminStatus(const VehicleMessage& record);
  void MismatchResponse(std::int32_t node, const std::string& name, const std::string& label, int item);
  std::string AddressOf(std::int32_t node) const;
  bool Banned(std::int32_t node, const std::string& name, std::int16_t identity);
  void SendConsistencyReport();

  NetCommData& data_;
  QueueSink queue_;
  ReceiptQuery receipts_;
  std::vector<BanEntry> bans_;
  std::vector<VehicleMessage> acceptedThisFrame_;
  std::array<ViewerFocus, 208> focus_{};
  std::array<float, 105> lastLocation_{};
  ConsistencyResult lastCheck_{};
  bool firstMessageCheck_ = false;
  float sessionNotice_ = 0.0f;
  bool wasHost_ = false;
  std::uint32_t receivedBytes_ = 0;
};
