#pragma once
// What the program entry, the shell and the life cycle ask of the network
// session, the plugins, the statistics reporter and the message queues.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/gamemodule.h"

struct VehicleMessage;

class NetCommService : public GameModule {
 public:
  NetCommService() : GameModule("NetComm") {}
  using GameModule::GameModule;
  // Takes the session's switches; returns why one was refused (empty when
  // none was).
  virtual std::string ParseCommandLine(const char* /*text*/) { return {}; }
  // 0 no session, 1 or 2 hosting, 3 connected as a client, 5 joining.
  virtual int GetState() { return 0; }
  virtual void SetGameRunning(bool /*running*/) {}
  virtual void SynchronizeWithServer() {}
  // Frame steps: received records into the receive queue, a client's
  // viewed car and camera to the host, the state records of the cars this
  // machine drives, the session's upkeep, sending this machine's records
  // with the client's clock kept to the host's.
  virtual void ReceiveHook() {}
  virtual void SendViewerFocus() {}
  virtual void SendVehicleStates() {}
  virtual void Upkeep() {}
  virtual void SendStep() {}
  // The game clock's advance for a frame of that real time: the frame time
  // with a share of the clock correction a client still has to take up.
  virtual double AbsorbClockCorrection(double frameTime) { return frameTime; }
  // The menus' session calls: host a session of that name with the
  // profile's multiplayer settings; join an "address:port". False when
  // refused.
  virtual bool HostSession(const char* /*title*/, const char* /*password*/) { return false; }
  virtual bool Join(const char* /*address*/, const char* /*password*/, std::int32_t /*joinArgument*/) {
    return false;
  }
  // A refused join's failure code (0 none, 1-6) and its text.
  virtual std::int32_t GetJoinFailure() { return 0; }
  static const char* JoinFailureText(std::int32_t code);
  // The command line's automatic host and join, once the menus are up;
  // true when they acted.
  virtual bool AutoHost() { return false; }
  virtual bool AutoJoin() { return false; }
  // The address ("host:port") the automatic join uses when the command line
  // named none with "+connect" (Config.ini's IPADDRESS); empty: none.
  virtual void OfferAutoJoinAddress(const std::string& /*address*/) {}
  // Host only: the session moves on to its race (the clients are told and
  // follow); false when this machine hosts nothing or a move is under way.
  virtual bool StartRaceSession() { return false; }
  // Host only: works out the grid and distributes it to clients.
  virtual void SendStartingOrder() {}
  // Client: sets the places from the host's starting order.
  virtual void ApplyServerStartingOrder() {}
  // In test days and practice, enforces the host's vehicle rules; no-op offline.
  virtual void ApplyServerSetupRules() {}
  // A client's session as the host set it: its type, and the lengths of its
  // practice, qualifying and warm-up (minutes) and qualifying lap limit (0:
  // not set).
  struct SessionLengths {
    std::int32_t practiceMinutes = 0;
    std::int32_t qualifyingMinutes = 0;
    std::int32_t qualifyingLaps = 0;
    std::int32_t warmupMinutes = 0;
  };
  virtual std::int32_t HostSessionType() const { return 1; }
  // The longest chat text sent; longer ones are cut.
  static constexpr std::size_t kMaxChatLength = 127;
  // A chat line to every machine of the session (mode 1) under the sender's
  // name (null or empty: the local player's). Until the network session
  // exists the plain form shows it on the local console and traces it.
  virtual void SendChat(const char* text, std::int32_t mode, const char* sender);
  virtual SessionLengths HostSessionLengths() const { return {}; }
  // A session event (its number and one value) to the other machines.
  virtual void SendNetworkEvent(std::int32_t /*event*/, std::int32_t /*value*/) {}
  // This machine's transport node id; 0 without a session.
  virtual std::int32_t GetLocalNodeID() const { return 0; }
  // The vehicle slot this machine drives in the session (-1 none), and the
  // number of nodes the session lists.
  virtual std::int32_t GetLocalSlot() const { return -1; }
  virtual std::int32_t GetNodeCount() const { return 0; }
  // The listed nodes as "id:slot:name" by rising id, comma-separated (the
  // slot as this machine knows it); empty without a session.
  virtual std::string DescribeNodes() const { return {}; }
  // A session notice for the player (a penalty mass, a lap adjustment).
  // Until the network session exists the plain form shows it on the local
  // console and traces it.
  virtual void ShowMessage(const char* text);
};

// Whether a chat line holds an administrator or join password ("/admin",
// "/apwd" anywhere, letters without regard to case): such a line is never
// shown or traced.
bool ChatHoldsPassword(const char* text);

// Where a chat line a peer sent goes once the session took it: the menus'
// chat commands (a peer's "/throwyellow"). The plain form drops it.
class ChatLineReceiver : public RootBase {
 public:
  virtual void Receive(const char* /*line*/, std::int32_t /*node*/) {}
};

// Writes this machine's node id (NetCommService::GetLocalNodeID) into a
// record made here as its source.
void StampMessageSource(VehicleMessage& record);

class PluginManagerService : public RootBase {
 public:
  virtual bool Enter() { return true; }  // loads the plugins; false ends the program
  virtual void Update() {}
  virtual void Exit() {}
};

class GameStatsService : public GameModule {
 public:
  GameStatsService() : GameModule("GameStats") {}
  using GameModule::GameModule;
  virtual void Update() {}
  // Takes the ranking-service location of the loaded mod.
  virtual void ApplyModServiceLocation() {}
  // A car's reported contact with another car (its slot id) or with an
  // object of a kind ("Cone", "Track", ...), for the online-service plugin.
  // Plain: not passed on.
  virtual void ReportVehicleContact(const char* /*driver*/, std::int32_t /*slotId*/, float /*strength*/,
                                    const char* /*otherDriver*/, std::int32_t /*otherSlotId*/) {}
  virtual void ReportObjectContact(const char* /*driver*/, std::int32_t /*slotId*/, float /*strength*/,
                                   const char* /*objectKind*/) {}
};

class MessageQueueService : public RootBase {
 public:
  // Hands every queued vehicle message to the dispatcher in order and empties the queue.
  virtual void Dispatch() {}
  // Reads the queued messages in order without taking them (the replay
  // recorder): IterateNext gives false once they are all read.
  virtual void IterateRewind() {}
  virtual bool IterateNext(VehicleMessage& /*out*/) { return false; }
};

// The two queues are reached apart: the messages received from the network
// session, and the events raised on this machine.
class ReceivedMessagesService : public MessageQueueService {
 public:
  // Queues a copy of a record the network session accepted.
  virtual void Push(const VehicleMessage& /*record*/) {}
};
class LocalEventsService : public MessageQueueService {};
