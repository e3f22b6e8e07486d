#pragma once
// Flitwire::Interface: the face through which NetComm makes, drives and
// destroys its transport. Every operation is called on NetComm's thread.
// Interfaces made are also kept in a process-wide list, emptied (destroying
// what it still holds) when the program ends.
#include <cstdint>
#include <memory>
#include <string>

#include "net/transport/creationrecord.h"

namespace Flitwire {

class Winsock;
class TargetList;
struct SessionRecord;

class Interface {
 public:
  // Codes of Send and Receive.
  static constexpr int kReceived = 0;
  static constexpr int kNoBody = 1;
  static constexpr int kBufferTooSmall = 4;
  static constexpr int kNoMessage = 10;
  static constexpr int kNothingWaiting = 11;

  // Null when the version is above 1 or the transport cannot start.
  static Interface* Create(const CreationRecord& record);
  // Destroys the interface and its transport; clears the pointer. 0.
  static int Destroy(Interface*& interface);

  ~Interface();
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  // Hosts; then stores the description, closes admission (0) and keeps the
  // password, whatever hosting gave. 0, or 6.
  int Host(const SessionRecord& record, const char* password);
  void SetPassword(const char* password);
  int GetAdmission() const;
  void SetAdmission(int mode);
  std::uint32_t GetNodeAddress(int id);
  // 0 when the node existed, else 1.
  int RemoveNode(int id);
  void AddBan(const char* address);
  // "a.b.c.d:port"; 0 when the request went out, else 1.
  int Join(const char* address, const char* password, bool joinFlag);
  int TakeJoinResult(std::string* reason);
  void RequestTime();
  bool ReadTime(double* remoteTime, std::uint8_t* data, int* length, double* roundTrip);
  // Leaves and clears the local node data. 1.
  int Leave();
  TargetList* NewTargetList();
  void FreeTargetList(TargetList* list);
  // A user message; targets null for every node. 0, or 10 without a message.
  int Send(const std::uint8_t* data, std::size_t length, const TargetList* targets, bool stream, int mode, int limit,
           bool direct);
  void Flush(int threshold);
  // 0 with the body copied (length, sender set), 11 nothing waiting, 4 the
  // buffer is too small (the message is dropped), 1 the message had no body.
  int Receive(std::uint8_t* buffer, std::size_t* length, int* sender);
  void SetNagle(bool on);
  void SetBundleLimit(int bytes);
  void SetDatagramDelivery(bool on);
  int EnumerateNodes();
  int GetLocalNodeId();
  std::uint8_t GetLocalNodeIndex();
  int SetLocalNodeData(const std::uint8_t* data, std::size_t length);
  int GetLocalNodeData(std::uint8_t* buffer, std::size_t capacity, std::size_t* length);
  SessionRecord* NewSessionRecord();
  void FreeSessionRecord(SessionRecord* record);
  int SetSessionInfo(const SessionRecord& record);
  int GetSessionInfo(SessionRecord* out);
  int GetState();
  bool SuspendWorker();
  bool ResumeWorker();

  // The transport itself, for the node list operations and tests.
  Winsock& Transport() { return *transport_; }

 private:
  Interface() = default;

  std::unique_ptr<Winsock> transport_;
  TransportListener* listener_ = nullptr;
};

}  // namespace Flitwire
