/*
 * Moves content files from a host to its clients. On the host a request is checked, the file is
 * opened for that node in outgoing_, and a header with its size goes back; a sender thread later
 * takes the open file from that table under outgoingMutex_. On the client Update works on one
 * queue entry at a time, from the request through OnFileHeader and BeginDownload to
 * FinishDownload, and the entry stays at the head until Dequeue removes it. What a thread uses may
 * be closed only after that thread was joined.
 */
#include "net/filetransfer/filetransfer.h"

#include <algorithm>

#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/filetransfer/downloadablefiles.h"
#include "net/filetransfer/filetransfercontent.h"
#include "net/filetransfer/filetransfersession.h"
#include "platform/atomicfile.h"
#include "platform/netsocket.h"
#include "platform/paths.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

// A dotted IPv4 address needs at most 15 characters.
constexpr std::size_t kMaxServerAddress = 16;

// The folder part of a path (up to its last separator); "" when none.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file's size when it fits the header's signed 32-bit word; -1 otherwise.
std::int64_t SizeOf(std::FILE* file) {
  // The size is the offset of the file's end. The rewind afterwards matters because the same
  // stream is later handed to a sender, which reads from the current position.
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::rewind(file);
  if (size < 0 || size > 0x7FFFFFFFL) return -1;
  return size;
}

}  // namespace

FileTransfer::FileTransfer(FileTransferSession& session, FileTransferContent& content)
    : session_(session), content_(content) {}

FileTransfer::~FileTransfer() {
  // The listener must be gone before Stop runs, or it could add a sender after the list was
  // emptied. Its loop also holds a reference to the socket, so the socket is destroyed only after
  // the join.
  listenerStop_ = true;
  if (listener_.joinable()) listener_.join();
  listenSocket_.reset();
  Stop();
}

bool FileTransfer::NetworkDisabled() const { return Linked<PlayerFileItems>().disableNetComm.value; }
bool FileTransfer::PermissionOn() const { return multiplayerOptions.enableAutodownloads.value != 0; }
// Both settings must be on before this machine asks for a file or takes a header.
bool FileTransfer::RequestsOn() const { return PermissionOn() && multiplayerOptions.requestAutodownloads.value != 0; }

void FileTransfer::Start() {
  // A second call returns here while the listener exists, since assigning to a joinable
  // std::thread would end the program.
  if (NetworkDisabled() || listener_.joinable()) return;
  if (!configured_) options_.folders = TransferFolders::FromConfig();
  if (multiplayerOptions.enableAutodownloads.value == 0 && multiplayerOptions.requestAutodownloads.value == 0) return;
  // Open the file port now, ahead of any request. If the bind fails the host
  // simply has no listener and a client's connection attempt fails.
  listenSocket_ = std::make_unique<platform::NetSocket>();
  if (!listenSocket_->Open(platform::NetSocket::Kind::kStream).Ok() || !listenSocket_->Bind({0, options_.port}).Ok() ||
      !listenSocket_->Listen().Ok()) {
    TRACE(1, "FILE_TRANSFER: ERROR Couldn't listen on port %d", options_.port);
    listenSocket_.reset();
    return;
  }
  // Cleared before the thread starts, because the loop tests the flag before anything else.
  listenerStop_ = false;
  listener_ = std::thread([this] { ListenLoop(*listenSocket_); });
}

void FileTransfer::SetServerAddress(const char* address) {
  // Null becomes an empty address. The text is parsed only when a receiver starts, and one that is
  // not four numbers up to 255 ends that download as kNoConnection.
  serverAddress_ = std::string(address != nullptr ? address : "").substr(0, kMaxServerAddress);
}

bool FileTransfer::QueueFile(const char* /*name*/, int /*flag*/) { return false; }

bool FileTransfer::IsBusy() const {
  // A host is busy while a file is held open for some node, a client while its temporary file is
  // open.
  if (session_.IsHosting()) return SendingCount() != 0;
  return downloadFile_ != nullptr;
}

std::string FileTransfer::GetDownloadName() const { return downloadFile_ != nullptr ? downloadPath_ : std::string(); }

int FileTransfer::GetBytesReceived() const {
  // The counter keeps the last download's total, so it is reported only while a download is open.
  return downloadFile_ != nullptr ? static_cast<int>(bytesReceived_.load()) : 0;
}

int FileTransfer::GetExpectedSize() const { return downloadFile_ != nullptr ? expectedSize_ : 0; }

int FileTransfer::SendingCount() const {
  std::lock_guard lock(outgoingMutex_);
  return sendingCount_;
}

int FileTransfer::TransferThreads() const {
  std::lock_guard lock(sendersMutex_);
  // A sender that has finished still counts until the listener's loop joins it, and the receiver
  // until FinishDownload or StopReceiver does.
  return static_cast<int>(senders_.size()) + (receiver_.joinable() ? 1 : 0);
}

// Host side.

void FileTransfer::OnFileRequest(const VehicleMessage& record) {
  if (!PermissionOn()) return;
  std::optional<FileRequest> request = FileRequest::ReadFrom(record);
  if (!request || request->name.empty()) return;
  TRACE(1, "FILE_TRANSFER: Received request from client for file: %s", request->name.c_str());
  const std::int32_t node = record.sourceNode;
  // The node indexes outgoing_, so it must lie between 0 and 207 before the table is touched.
  if (node < 0 || node >= kMaxNodes) return;
  {
    // A node has one open file at a time, and a further request is dropped without an answer. The
    // lock ends with this block because OpenForNode takes the same non-recursive mutex again.
    std::lock_guard lock(outgoingMutex_);
    if (outgoing_[node].file != nullptr) {
      TRACE(1, "FILE_TRANSFER: Received request for file: %s , from client already receiving one.",
            request->name.c_str());
      return;
    }
  }
  if (request->kind == FileRequest::kReplayKind && request->name == "REPLAYFILE") {
    // This program offers no replay file: the request names nothing.
    request->name.clear();
    TRACE(1, "FILE_TRANSFER: Got symbolic request for replay file and converted to: %s", request->name.c_str());
  }
  if (!IsAutoDownloadable(request->name)) {
    TRACE(1, "FILE_TRANSFER: ERROR Received request for non-autodownloadable file: %s", request->name.c_str());
    return;
  }
  // Only the content folders are served: a bare name is looked for there,
  // any other name must lie inside them.
  const TransferFolders& folders = options_.folders;
  // Here shared is the name told to the client and path is the place on this machine. A bare name
  // that is not found leaves both empty, and one that is found must still pass Inside.
  std::optional<std::string> shared(request->name);
  if (IsBareName(request->name)) shared = folders.FindBareName(request->name);
  const std::optional<std::string> path = shared ? folders.Inside(*shared) : std::nullopt;
  if (!path) {
    TRACE(1, "FILE_TRANSFER: Could not find file: %s", request->name.c_str());
    TRACE(1, "FILE_TRANSFER: Sending empty file header");
    // A size of zero makes the client clear its outstanding request and take the entry off its
    // queue, so it can go on to the next file.
    Answer(node, 0, request->name);
    return;
  }
  if (!platform::FileExists(*path)) {
    TRACE(1, "FILE_TRANSFER: Request for non-existent file: %s", shared->c_str());
    TRACE(1, "FILE_TRANSFER: Sending empty file header");
    Answer(node, 0, request->name);
    return;
  }
  OpenForNode(node, *shared, *path);
}

void FileTransfer::OpenForNode(std::int32_t node, const std::string& shared, const std::string& path) {
  std::FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "rb");
  const std::int64_t size = file != nullptr ? SizeOf(file) : -1;
  // The value -1 stands for a failed open as well as for a size that cannot be told or does not
  // fit the header, so the stream is closed only if there is one.
  if (size < 0) {
    if (file != nullptr) std::fclose(file);
    TRACE(1, "FILE_TRANSFER: ERROR Couldn't open file: %s", shared.c_str());
    return;
  }
  {
    // The table entry is complete before the header is sent: the client may connect as soon as it
    // reads the header, and a connection that finds no file is refused.
    std::lock_guard lock(outgoingMutex_);
    Outgoing& out = outgoing_[node];
    out.file = file;
    out.name = shared;
    // The sender compares this with the connecting peer's address, and an address of 0 matches no
    // connection.
    out.address = session_.NodeAddress(node);
    out.claimed = false;
    ++sendingCount_;
  }
  Answer(node, static_cast<std::int32_t>(size), shared);
  TRACE(1, "FILE_TRANSFER: Sending file: %s, sending header.", shared.c_str());
}

void FileTransfer::Answer(std::int32_t node, std::int32_t size, const std::string& name) {
  VehicleMessage record = session_.SessionRecord(kFileHeaderType, static_cast<int>(FileRequest::kSize));
  // In a header the size travels in the field that holds the kind in a request.
  FileRequest{size, name}.WriteTo(record);
  session_.SendToNode(record, node);
}

void FileTransfer::CloseTransfer(std::int32_t node) {
  // Runs on a sender thread when its transfer ends, with a node that ServeConnection has already
  // range-checked. An entry without a file is left alone, so the count drops once for each file
  // closed.
  std::lock_guard lock(outgoingMutex_);
  Outgoing& out = outgoing_[node];
  if (out.file == nullptr) return;
  TRACE(1, "FILE_TRANSFER: Closing file transfer of %s to node %i", out.name.c_str(), node);
  std::fclose(out.file);
  out = Outgoing{};
  --sendingCount_;
}

// Client side.

void FileTransfer::Update() {
  if (NetworkDisabled() || session_.IsHosting()) return;
  // The receiver stores its outcome as its last act, so the join in FinishDownload hardly waits.
  if (receiver_.joinable() && outcome_.load() != Outcome::kRunning) FinishDownload();
  // One request is under way at a time: the next goes out only after the last was answered and its
  // download, if any, was closed.
  if (!requestOutstanding_ && downloadFile_ == nullptr && !queue_.empty()) {
    if (!RequestsOn()) return;
    VehicleMessage record = session_.SessionRecord(kFileRequestType, static_cast<int>(FileRequest::kSize));
    queue_.front().WriteTo(record);
    session_.SendToNode(record, session_.HostNodeId());
    requestOutstanding_ = true;
    TRACE(1, "FILE_TRANSFER: Requesting file from server: %s", queue_.front().name.c_str());
    return;
  }
  // The head stays queued while it is requested and downloaded, so the content is looked at only
  // after the last file has been dealt with.
  if (queue_.empty()) PostProcess();
}

void FileTransfer::PostProcess() {
  // The flag stays set while track files are missing, so the check is repeated on later calls
  // until it succeeds.
  if (tracksChanged_ && content_.TrackFilesPresent()) {
    content_.RescanTracks();
    tracksChanged_ = false;
    waitingForTrackFiles_ = false;
  }
  if (vehiclesChanged_) {
    content_.RescanVehicles();
    vehiclesChanged_ = false;
    content_.SetRescanFlag();
  }
  // Skins come after the vehicle rescan, and stay due over later frames until SkinsMayApplyNow
  // agrees.
  if (skinsChanged_ && content_.SkinsMayApplyNow()) {
    content_.ApplyDriverSkins();
    skinsChanged_ = false;
  }
}

bool FileTransfer::AnswersOutstandingRequest(const std::string& name) const {
  // A header is taken only for the entry at the head of the queue, and only while its request is
  // open.
  if (!requestOutstanding_ || queue_.empty()) return false;
  const std::string& asked = queue_.front().name;
  if (SameFileName(asked, name)) return true;
  // A bare name is answered with the folder the host found it in.
  if (!IsBareName(asked)) return false;
  // Only the last part of the answer is compared: a request for car.veh accepts
  // Vehicles/GT/car.veh, while a request that named a folder had to match in full above.
  const std::size_t slash = name.find_last_of("\\/");
  return slash != std::string::npos && SameFileName(asked, std::string_view(name).substr(slash + 1));
}

void FileTransfer::OnFileHeader(const VehicleMessage& record) {
  if (!RequestsOn()) return;
  const std::optional<FileRequest> header = FileRequest::ReadFrom(record);
  if (!header) return;
  if (!AnswersOutstandingRequest(header->name)) {
    TRACE(1, "FILE_TRANSFER: Ignored a file header that answers no request: %s", header->name.c_str());
    return;
  }
  // Cleared before the answer is judged, so that a refusal also lets Update go on to the next
  // entry.
  requestOutstanding_ = false;
  TRACE(1, "FILE_TRANSFER: Received file header from server for file: %s", header->name.c_str());
  if (header->kind <= 0) {
    TRACE(1, "FILE_TRANSFER: Requested file unavailable from the server: %s", header->name.c_str());
    Dequeue(header->name, true);
    return;
  }
  if (downloadFile_ != nullptr) return;
  // The match above accepts any folder in front of a bare name, so the file type and the resulting
  // place are checked again before anything is written.
  const std::optional<std::string> path =
      IsAutoDownloadable(header->name) ? options_.folders.Inside(header->name) : std::nullopt;
  if (!path) {
    TRACE(1, "FILE_TRANSFER: ERROR Refused to write outside the content folders: %s", header->name.c_str());
    Dequeue(header->name, true);
    return;
  }
  // A file already here is kept as it is, and its entry leaves the queue without an error.
  if (platform::FileExists(*path)) {
    TRACE(1, "FILE_TRANSFER: Server sending already-existent file: %s", header->name.c_str());
    Dequeue(header->name, false);
    return;
  }
  BeginDownload(*header, *path);
}

void FileTransfer::BeginDownload(const FileRequest& header, const std::string& path) {
  const std::string folder = FolderOf(path);
  if (!folder.empty() && !platform::FolderExists(folder)) platform::CreateFolders(folder);
  // The bytes go to a separate name, so an unfinished file does not appear under the final one.
  temporaryPath_ = path + std::string(platform::kTemporarySuffix);
  downloadFile_ = platform::CreateTemporaryStream(temporaryPath_);
  if (downloadFile_ == nullptr) {
    TRACE(1, "FILE_TRANSFER: ERROR Couldn't create file: %s", header.name.c_str());
    Dequeue(header.name, true);
    return;
  }
  // The receiver reads the plain fields without a lock, which works because they are set before
  // its thread starts. The outcome must be back at kRunning too, or the next Update would take the
  // new download for a finished one.
  downloadPath_ = path;
  expectedSize_ = header.kind;
  bytesReceived_ = 0;
  outcome_ = Outcome::kRunning;
  receiverStop_ = false;
  localNode_ = session_.LocalNodeId();
  serverPort_ = options_.port;
  receiver_ = std::thread([this] { ReceiveLoop(); });
}

void FileTransfer::FinishDownload() {
  // The receiver writes to downloadFile_ until it ends, so the join comes before any use of the
  // stream.
  receiver_.join();
  const Outcome outcome = outcome_.load();
  const std::string name = downloadPath_;
  // The outcome kComplete means only that the host closed the connection in order. If 4096 bytes
  // were announced and 2048 came, the lengths differ and the file is discarded.
  const bool whole = outcome == Outcome::kComplete && bytesReceived_.load() == expectedSize_;
  if (!whole) {
    if (outcome == Outcome::kComplete) {
      TRACE(1, "FILE_TRANSFER: ERROR Received %lld of %d bytes of %s", static_cast<long long>(bytesReceived_.load()),
            expectedSize_, name.c_str());
    }
    DiscardDownload();
    Dequeue(name, true);
    return;
  }
  // Buffered bytes may fail to reach the disk only now, so the flush result decides whether the
  // file may replace its target. The stream is closed before the replacement.
  const bool flushed = std::fflush(downloadFile_) == 0;
  std::fclose(downloadFile_);
  downloadFile_ = nullptr;
  if (!flushed || !platform::ReplaceFileAtomically(temporaryPath_, downloadPath_)) {
    TRACE(1, "FILE_TRANSFER: ERROR Couldn't put %s in place", name.c_str());
    platform::RemoveFile(temporaryPath_);
    Dequeue(name, true);
    return;
  }
  TRACE(1, "FILE_TRANSFER: Finished recieving %s", name.c_str());
  Dequeue(name, false);
  // The flags add up over several files and wait for PostProcess, which may run later in this same
  // Update call if the queue is now empty. A tyre brand is loaded at once.
  const std::uint8_t changes = ChangesOf(name);
  skinsChanged_ = skinsChanged_ || (changes & kSkinsChange) != 0;
  vehiclesChanged_ = vehiclesChanged_ || (changes & kVehiclesChange) != 0;
  if (!tracksChanged_) tracksChanged_ = (changes & kTracksChange) != 0;
  if ((changes & kTyreBrandChange) != 0) content_.LoadTyreBrand(downloadPath_);
}

void FileTransfer::DiscardDownload() {
  if (downloadFile_ == nullptr) return;
  // The stream is closed before the file is removed. The receiver must have been joined already.
  std::fclose(downloadFile_);
  downloadFile_ = nullptr;
  platform::RemoveFile(temporaryPath_);
}

bool FileTransfer::Dequeue(const std::string& name, bool error) {
  if (queue_.empty()) return false;
  if (error) {
    TRACE(1, "FILE_TRANSFER: Removing from the FTQ: %s , with error.", queue_.front().name.c_str());
  } else {
    TRACE(1, "FILE_TRANSFER: Removing from the FTQ: %s", queue_.front().name.c_str());
  }
  // The head is removed whatever name is passed, since the name serves only the trace. Successes
  // and failures both join attempted_, and the error flag changes only the message.
  attempted_.push_back(queue_.front());
  TRACE(1, "FILE_TRANSFER: Added to the AttemptedFiles: %s , size = %d", name.c_str(),
        static_cast<int>(attempted_.size()));
  queue_.pop_front();
  return true;
}

// Both.

void FileTransfer::Stop() {
  StopSenders();
  StopReceiver();
  queue_.clear();
  attempted_.clear();
  requestOutstanding_ = false;
  skinsChanged_ = vehiclesChanged_ = tracksChanged_ = waitingForTrackFiles_ = false;
}

void FileTransfer::StopSenders() {
  // No new connection may take a file from here on.
  {
    std::lock_guard lock(outgoingMutex_);
    // The listener keeps running during Stop and may still accept connections. Marking each entry
    // as claimed makes ServeConnection refuse them.
    for (Outgoing& out : outgoing_) out.claimed = true;
  }
  // The list is moved out so that the joins happen without sendersMutex_, which the listener needs
  // in its loop.
  std::list<std::unique_ptr<Sender>> stopping;
  {
    std::lock_guard lock(sendersMutex_);
    for (auto& sender : senders_) sender->stop = true;
    stopping.swap(senders_);
  }
  // No lock may be held here: a sender that is just ending takes outgoingMutex_ in CloseTransfer,
  // and waiting for it under that mutex would deadlock.
  for (auto& sender : stopping) sender->thread.join();
  std::lock_guard lock(outgoingMutex_);
  for (Outgoing& out : outgoing_) {
    // A sender that finished by itself has already emptied its entry, so a stream still found here
    // is closed once.
    if (out.file != nullptr) std::fclose(out.file);
    out = Outgoing{};
  }
  sendingCount_ = 0;
}

void FileTransfer::StopReceiver() {
  if (receiver_.joinable()) {
    // The receiver looks at the flag between its short waits, but the connection attempt is not
    // given the flag, so the join may last until that attempt ends.
    receiverStop_ = true;
    receiver_.join();
  }
  // This also drops a download that was fully received but not yet put in place by Update.
  if (downloadFile_ != nullptr) {
    TRACE(1, "FILE_TRANSFER: A file was not done downloading so it will deleted from disk %s", downloadPath_.c_str());
    DiscardDownload();
  }
}
