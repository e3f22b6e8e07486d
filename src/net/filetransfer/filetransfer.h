#pragma once
// FileTransfer: a client fetches content files it lacks from the host. The
// request and the file's header travel as session records (class 3, types
// 40 and 41); the file's bytes travel over a stream connection of their own
// to the host's file port.
//
// Host: a listener thread accepts connections and starts one sender thread
// for each. A sender serves a connection only when the node id it announces
// has a file opened for it by a request, the connection comes from that
// node's address, and no other connection took that file. Only files inside
// the locations and vehicles folders are served.
//
// Client: the head of the download queue is requested; a header is taken
// only when it answers that request, for a name inside the content folders.
// A receiver thread writes the bytes to a temporary file, which the main
// thread puts in place when the length received equals the announced size
// and deletes otherwise.
//
// Threads end cooperatively: each waits on its socket in short slices and
// looks at its stop flag between them; Stop and destruction set the flags
// and join. The per-node file table is guarded by one mutex; a node's file
// is closed once, by its sender or, after the sender was joined, by Stop.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/filetransfer/contentfolders.h"
#include "net/filetransfer/filerequest.h"

class FileTransferContent;
class FileTransferSession;
struct VehicleMessage;
namespace platform {
class NetSocket;
struct SocketAddress;
}  // namespace platform

class FileTransfer {
 public:
  static constexpr std::uint16_t kPort = 34888;
  static constexpr int kMaxNodes = 208;
  static constexpr std::size_t kBlockSize = 2048;
  static constexpr int kFileRequestType = 40;
  static constexpr int kFileHeaderType = 41;

  struct Options {
    std::uint16_t port = kPort;
    TransferFolders folders;
  };

  FileTransfer(FileTransferSession& session, FileTransferContent& content);
  // Ends the listener, then as Stop.
  ~FileTransfer();
  FileTransfer(const FileTransfer&) = delete;
  FileTransfer& operator=(const FileTransfer&) = delete;

  // Before Start: the port and folders (else Start takes the configuration's
  // folders and the usual port).
  void Configure(const Options& options) {
    options_ = options;
    configured_ = true;
  }
  const Options& Settings() const { return options_; }

  // Starts the listener when either autodownload setting is on. Does
  // nothing while the network is disabled.
  void Start();
  // Ends every transfer: no sender or receiver thread, no open file, no
  // partial download left; the queues and flags are emptied. The listener
  // keeps running.
  void Stop();
  // The host's dotted address, at most 16 characters.
  void SetServerAddress(const char* address);
  // Adds nothing: no part of the program queues files yet.
  bool QueueFile(const char* name, int flag);
  void SetWaitingForTrackFiles() { waitingForTrackFiles_ = true; }
  bool TrackFilesComplete() const { return !waitingForTrackFiles_; }

  // Progress, for the session and the pages.
  bool IsBusy() const;
  std::string GetDownloadName() const;
  int GetBytesReceived() const;
  int GetExpectedSize() const;

  // Client, every frame: finishes a download whose thread is done, sends the
  // next request, and once the queue is empty looks at what arrived.
  void Update();
  // Host: a client's request (from the record's sender node).
  void OnFileRequest(const VehicleMessage& record);
  // Client: the host's answer.
  void OnFileHeader(const VehicleMessage& record);

  // The files still to fetch, in order, and those taken off the queue.
  std::deque<FileRequest>& Queue() { return queue_; }
  const std::vector<FileRequest>& AttemptedFiles() const { return attempted_; }
  bool RequestOutstanding() const { return requestOutstanding_; }
  bool ListenerRunning() const { return listener_.joinable(); }
  // Sender and receiver threads not yet joined.
  int TransferThreads() const;
  int SendingCount() const;

 private:
  struct Outgoing {
    std::FILE* file = nullptr;
    std::string name;
    std::uint32_t address = 0;  // the node's, as the transport knows it
    bool claimed = false;       // a connection is serving it, or Stop revoked it
  };
  struct Sender {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
  };
  enum class Outcome : int { kRunning, kComplete, kFailed, kNoConnection };

  bool NetworkDisabled() const;
  bool PermissionOn() const;
  bool RequestsOn() const;

  void Answer(std::int32_t node, std::int32_t size, const std::string& name);
  void OpenForNode(std::int32_t node, const std::string& shared, const std::string& path);
  void CloseTransfer(std::int32_t node);
  bool Dequeue(const std::string& name, bool error);
  bool AnswersOutstandingRequest(const std::string& name) const;
  void BeginDownload(const FileRequest& header, const std::string& path);
  void FinishDownload();
  void DiscardDownload();
  void PostProcess();
  void StopSenders();
  void StopReceiver();

  void ListenLoop(platform::NetSocket& listener);
  void ServeConnection(platform::NetSocket socket, platform::SocketAddress peer, Sender& self);
  void ReceiveLoop();

  FileTransferSession& session_;
  FileTransferContent& content_;
  Options options_;
  bool configured_ = false;

  // Host.
  mutable std::mutex outgoingMutex_;
  Outgoing outgoing_[kMaxNodes];
  int sendingCount_ = 0;
  std::unique_ptr<platform::NetSocket> listenSocket_;
  std::thread listener_;
  std::atomic<bool> listenerStop_{false};
  mutable std::mutex sendersMutex_;
  std::list<std::unique_ptr<Sender>> senders_;

  // Client (main thread, but for the receiver's atomics and its file while
  // it runs).
  std::deque<FileRequest> queue_;
  std::vector<FileRequest> attempted_;
  std::string serverAddress_;
  std::string downloadPath_;
  std::string temporaryPath_;
  std::FILE* downloadFile_ = nullptr;
  std::int32_t expectedSize_ = 0;
  std::thread receiver_;
  std::atomic<bool> receiverStop_{false};
  std::atomic<Outcome> outcome_{Outcome::kRunning};
  std::atomic<std::int64_t> bytesReceived_{0};
  std::uint16_t serverPort_ = kPort;
  std::int32_t localNode_ = 0;
  bool requestOutstanding_ = false;
  bool skinsChanged_ = false;
  bool vehiclesChanged_ = false;
  bool tracksChanged_ = false;
  bool waitingForTrackFiles_ = false;
};
