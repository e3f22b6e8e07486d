#pragma once
// File transfer as the program runs it: the session is NetComm, received
// files reach the content lists, the tyre brands and the session's slots.
#include "net/filetransfer/filetransfercontent.h"
#include "net/filetransfer/filetransfersession.h"

class FileTransfer;
class NetComm;

// Attaches a file transfer to the session for as long as this object lives.
class FileTransferAttachment {
 public:
  FileTransferAttachment(NetComm& net, FileTransfer& transfer);
  ~FileTransferAttachment();
  FileTransferAttachment(const FileTransferAttachment&) = delete;
  FileTransferAttachment& operator=(const FileTransferAttachment&) = delete;

 private:
  NetComm& net_;
};

class NetCommTransferSession final : public FileTransferSession {
 public:
  explicit NetCommTransferSession(NetComm& net) : net_(net) {}

  bool IsHosting() override;
  std::int32_t LocalNodeId() override;
  std::int32_t HostNodeId() override;
  std::uint32_t NodeAddress(std::int32_t node) override;
  VehicleMessage SessionRecord(int type, int length) override;
  void SendToNode(const VehicleMessage& record, std::int32_t node) override;

 private:
  NetComm& net_;
};

class ProgramTransferContent final : public FileTransferContent {
 public:
  explicit ProgramTransferContent(NetComm& net) : net_(net) {}

  bool TrackFilesPresent() override;
  void RescanTracks() override;
  void RescanVehicles() override;
  void LoadTyreBrand(const std::string& path) override;
  void SetRescanFlag() override;
  bool SkinsMayApplyNow() override;
  void ApplyDriverSkins() override;

 private:
  NetComm& net_;
};
