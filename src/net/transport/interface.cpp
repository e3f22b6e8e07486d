/*
 * Passes the caller's operations on to a Winsock transport and turns their outcomes into the
 * interface's result codes. Create starts the transport and hands the new interface to a
 * process-wide list that owns it; Destroy takes it out again, and the destructor shuts the
 * transport down. Send and Receive translate between caller buffers and the transport's messages,
 * which are obtained from the transport and go back to it.
 */
#include "net/transport/interface.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "net/transport/sessionrecord.h"
#include "net/transport/transportlistener.h"
#include "net/transport/winsock.h"

namespace Flitwire {
namespace {

struct InterfaceList {
  std::mutex mutex;
  std::vector<std::unique_ptr<Interface>> owned;
};

InterfaceList& Interfaces() {
  // Built on first use and destroyed at program exit, which runs the destructor of each interface
  // still in the list.
  static InterfaceList list;
  return list;
}

}  // namespace

Interface* Interface::Create(const CreationRecord& record) {
  if (record.version > 1) return nullptr;
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<Interface> made(new Interface());
  made->transport_ = std::make_unique<Winsock>(record);
  // Returning here destroys the interface, so the transport's Shutdown runs even after a failed
  // Init. The listener has not been attached yet and hears nothing.
  if (made->transport_->Init() != 0) return nullptr;
  made->listener_ = record.listener;
  if (made->listener_ != nullptr) made->listener_->OnAttach();
  InterfaceList& list = Interfaces();
  std::lock_guard<std::mutex> hold(list.mutex);
  return list.owned.emplace_back(std::move(made)).get();
}

int Interface::Destroy(Interface*& interface) {
  if (interface == nullptr) return 0;
  // The listener is told first, while the transport still exists.
  if (interface->listener_ != nullptr) interface->listener_->OnDetach();
  std::unique_ptr<Interface> owned;
  {
    InterfaceList& list = Interfaces();
    std::lock_guard<std::mutex> hold(list.mutex);
    auto it = std::find_if(list.owned.begin(), list.owned.end(), [&](const auto& entry) { return entry.get() == interface; });
    if (it != list.owned.end()) {
      // Ownership moves to the local pointer, so the interface is destroyed when the function
      // returns, after the list's lock is released. Shutting the transport down therefore does not
      // hold up other users of the list.
      owned = std::move(*it);
      list.owned.erase(it);
    }
  }
  interface = nullptr;
  return 0;
}

Interface::~Interface() {
  // The pointer is still null when constructing the transport threw inside Create.
  if (transport_) transport_->Shutdown();
}

int Interface::Host(const SessionRecord& record, const char* password) {
  const int result = transport_->Host(record.maxNodes);
  transport_->SetSessionInfo(record);
  transport_->SetAdmission(0);
  transport_->SetPassword(password);
  return result;
}

void Interface::SetPassword(const char* password) { transport_->SetPassword(password); }
int Interface::GetAdmission() const { return transport_->GetAdmission(); }
// Modes outside the range are pulled to its nearest end: 5 becomes 2 and -1 becomes 0.
void Interface::SetAdmission(int mode) { transport_->SetAdmission(std::clamp(mode, 0, 2)); }
std::uint32_t Interface::GetNodeAddress(int id) { return transport_->GetNodeAddress(id); }
int Interface::RemoveNode(int id) { return transport_->RemoveNode(id) ? 0 : 1; }
void Interface::AddBan(const char* address) { transport_->AddBan(address); }

int Interface::Join(const char* address, const char* password, bool joinFlag) {
  return transport_->Join(address, password, joinFlag);
}

int Interface::TakeJoinResult(std::string* reason) { return transport_->TakeJoinResult(reason); }
void Interface::RequestTime() { transport_->RequestTime(); }

bool Interface::ReadTime(double* remoteTime, std::uint8_t* data, int* length, double* roundTrip) {
  return transport_->ReadTime(remoteTime, data, length, roundTrip);
}

int Interface::Leave() {
  transport_->Leave();
  transport_->SetLocalNodeData({});
  return 1;
}

TargetList* Interface::NewTargetList() { return transport_->NewTargetList(); }
void Interface::FreeTargetList(TargetList* list) { transport_->FreeTargetList(list); }

// Copies the data and the targets into a message of the transport, so the caller keeps its own
// buffer and list. Handing the message to PostMessage or SendMessage is the last use of it here;
// it must not be touched or freed afterwards.
int Interface::Send(const std::uint8_t* data, std::size_t length, const TargetList* targets, bool stream, int mode,
                    int limit, bool direct) {
  NetMessage* message = transport_->NewMessage();
  if (message == nullptr) return kNoMessage;
  message->type = 13;
  message->stream = stream;
  message->mode = mode;
  message->limit = limit;
  if (data != nullptr && length > 0) message->body.assign(data, data + length);
  if (targets != nullptr)
    message->targets.CopyFrom(*targets);
  else
    message->targets.broadcast = true;
  if (direct)
    transport_->PostMessage(message);
  else
    transport_->SendMessage(message);
  return 0;
}

void Interface::Flush(int threshold) {
  transport_->Flush(threshold);
  transport_->Wake();
}

// On entry *length is the buffer's capacity, on return the number of bytes copied. With nothing
// waiting, neither *length nor *sender is written. A body of 100 bytes against a capacity of 64
// gives kBufferTooSmall and a length of 0, though the sender is still reported.
int Interface::Receive(std::uint8_t* buffer, std::size_t* length, int* sender) {
  transport_->Wake();
  NetMessage* message = transport_->TakeReceived();
  if (message == nullptr) return kNothingWaiting;
  int result = kReceived;
  if (sender != nullptr) *sender = message->sender;
  if (message->body.empty()) {
    *length = 0;
    result = kNoBody;
  } else if (*length < message->body.size()) {
    *length = 0;
    result = kBufferTooSmall;
  } else {
    std::memcpy(buffer, message->body.data(), message->body.size());
    *length = message->body.size();
  }
  // Reached with or without a copied body, so a message taken from the transport goes back to it
  // on each of these outcomes.
  transport_->FreeMessage(message);
  return result;
}

void Interface::SetNagle(bool on) { transport_->SetNagle(on); }
void Interface::SetBundleLimit(int bytes) { transport_->SetBundleLimit(bytes); }
void Interface::SetDatagramDelivery(bool on) { transport_->SetDatagramDelivery(on); }

int Interface::EnumerateNodes() {
  transport_->EnumerateNodes();
  return 0;
}

int Interface::GetLocalNodeId() { return transport_->LocalNodeId(); }
std::uint8_t Interface::GetLocalNodeIndex() { return transport_->LocalNodeIndex(); }

int Interface::SetLocalNodeData(const std::uint8_t* data, std::size_t length) {
  // A null pointer is paired with length 0 whatever length was passed, so the span cannot claim
  // bytes that do not exist.
  return transport_->SetLocalNodeData(std::span<const std::uint8_t>(data, data != nullptr ? length : 0));
}

int Interface::GetLocalNodeData(std::uint8_t* buffer, std::size_t capacity, std::size_t* length) {
  return transport_->GetLocalNodeData(buffer, capacity, length) ? 0 : 1;
}

SessionRecord* Interface::NewSessionRecord() { return transport_->NewSessionRecord(); }
void Interface::FreeSessionRecord(SessionRecord* record) { transport_->FreeSessionRecord(record); }

int Interface::SetSessionInfo(const SessionRecord& record) {
  transport_->SetSessionInfo(record);
  return 0;
}

int Interface::GetSessionInfo(SessionRecord* out) {
  transport_->GetSessionInfo(out);
  return 0;
}

int Interface::GetState() { return transport_->GetState(); }
bool Interface::SuspendWorker() { return transport_->SuspendWorker(); }
bool Interface::ResumeWorker() { return transport_->ResumeWorker(); }

}  // namespace Flitwire
