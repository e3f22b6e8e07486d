// Content files fetched from the host: a client lacking a car gets its files
// byte for byte over the file port, and everything a peer may send that would
// read or write outside the content folders, or hand a file to the wrong
// machine, is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/multiplayeroptions.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/filetransfer/filerequest.h"
#include "net/filetransfer/filetransfer.h"
#include "net/filetransfer/filetransfercontent.h"
#include "net/filetransfer/filetransfersession.h"
#include "net/session/netcommtransfer.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/transport/interface.h"
#include "net/support/clientbot.h"
#include "net/support/hostlinks.h"
#include "net/support/loopbackhost.h"
#include "net/support/transportsession.h"
#include "platform/netsocket.h"
#include "profile/content/vehiclelist.h"
#include "profile/contentfixture.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "tempfolder.h"

namespace {

namespace fs = std::filesystem;

// The trailing separator lets a file name follow directly. Requests and headers use this backslash
// form, and Real turns it into a path on disk.
constexpr const char* kCarFolder = "GameData\\Vehicles\\Korrel\\K17GT\\";

std::uint16_t FilePort() { return static_cast<std::uint16_t>(TestBasePort() + 400); }

// Byte i is i * 131 + seed, cut to eight bits: with seed 1 the block starts 1, 132, 7. Being
// reproducible, the expected content can be made again at the point of comparison, and two
// different small seeds differ in every byte, so mixed-up files are noticed.
std::vector<char> Bytes(std::size_t count, int seed) {
  std::vector<char> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed)) & 0xFF);
  return bytes;
}

std::string Real(const std::string& root, std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return root + "/" + name;
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives no value, which is different from an empty file: that gives
// an empty block.
std::optional<std::vector<char>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  // A folder that was never created counts as empty; the iterator would throw on it.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).generic_string());
  }
  return files;
}

// What a test sees of the post-processing.
class RecordingContent : public FileTransferContent {
 public:
  void RescanTracks() override { ++trackScans; }
  void RescanVehicles() override { ++vehicleScans; }
  void LoadTyreBrand(const std::string& path) override { brands.push_back(path); }
  void SetRescanFlag() override { ++rescanFlags; }
  void ApplyDriverSkins() override { ++skinApplications; }
  int trackScans = 0;
  int vehicleScans = 0;
  int rescanFlags = 0;
  int skinApplications = 0;
  std::vector<std::string> brands;
};

// A session that keeps what is sent, for one side tested on its own.
class RecordingSession : public FileTransferSession {
 public:
  bool IsHosting() override { return hosting; }
  std::int32_t LocalNodeId() override { return localNode; }
  std::int32_t HostNodeId() override { return 0; }
  // Only knownNode has an address, the loopback one; for any other node the answer is 0. The test
  // of who may fetch a body rests on this.
  std::uint32_t NodeAddress(std::int32_t node) override { return node == knownNode ? platform::kLoopbackIp : 0; }
  VehicleMessage SessionRecord(int type, int length) override {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(3, VehicleMessage::kForced, type, length, VehicleMessage::kNoSlot, 1);
    record.sourceNode = localNode;
    return record;
  }
  // Nothing leaves the process: the records pile up in sent, and a test clears it before the
  // request whose answer it wants to see.
  void SendToNode(const VehicleMessage& record, std::int32_t node) override { sent.push_back({record, node}); }

  struct Sent {
    VehicleMessage record;
    std::int32_t node;
  };
  bool hosting = false;
  std::int32_t localNode = 3;
  std::int32_t knownNode = 5;
  std::vector<Sent> sent;
};

// The client side of a ClientBot.
class BotSession : public RecordingSession {
 public:
  explicit BotSession(ClientBot& bot) : bot_(bot) {}
  // Asked from the bot each time, since this session is built before the bot has joined.
  std::int32_t LocalNodeId() override { return bot_.Node(); }
  void SendToNode(const VehicleMessage& record, std::int32_t node) override { bot_.Send(record, node); }

 private:
  ClientBot& bot_;
};

VehicleMessage RequestFrom(std::int32_t node, const std::string& name, std::int32_t kind = 0) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(3, VehicleMessage::kForced, FileTransfer::kFileRequestType, 0,
                                             VehicleMessage::kNoSlot, 1);
  FileRequest{kind, name}.WriteTo(record);
  record.sourceNode = node;
  return record;
}

// A header has the layout of a request with the file's size where the kind stands, so a request is
// built and only its type changed. The host's answers are read the same way in the tests: kind 100
// is a file of 100 bytes.
VehicleMessage HeaderOf(std::int32_t size, const std::string& name) {
  VehicleMessage record = RequestFrom(0, name, size);
  record.SetType(FileTransfer::kFileHeaderType);
  return record;
}

// Both autodownload settings on for as long as it lives.
struct AutodownloadsOn {
  AutodownloadsOn() {
    multiplayerOptions.enableAutodownloads.Set(1);
    multiplayerOptions.requestAutodownloads.Set(1);
  }
  // The settings are global, so they must not stay on for the tests that follow; they go to 0, not
  // to the values they had before.
  ~AutodownloadsOn() {
    multiplayerOptions.enableAutodownloads.Set(0);
    multiplayerOptions.requestAutodownloads.Set(0);
  }
};

FileTransfer::Options OptionsFor(const TempFolder& root) {
  FileTransfer::Options options;
  options.port = FilePort();
  options.folders.root = root.path();
  return options;
}

// The client's vehicle list, scanned again as the program does.
class ListsContent : public RecordingContent {
 public:
  // Counted first, then scanned for real, so that the vehicle list can find the car once its files
  // have arrived.
  void RescanVehicles() override {
    RecordingContent::RescanVehicles();
    vehicleList.Scan();
  }
};

// A host NetComm serving its installation, and a client bot with a file
// transfer of its own over a second installation.
class HostAndClient : public ContentFixture {
 protected:
  // Both transfers are configured before the host's is started, and the bot joins only when the
  // file port is listening.
  void SetUp() override {
    ContentFixture::SetUp();
    hostTransfer.Configure(OptionsFor(hostRoot));
    clientTransfer.Configure(OptionsFor(clientRoot));
    ASSERT_TRUE(HostOnLoopback(host, 'F'));
    host.Data().transport->SetAdmission(2);
    hostTransfer.Start();
    ASSERT_TRUE(hostTransfer.ListenerRunning());
    ServerInfo published;
    std::uint16_t port = 0;
    ASSERT_TRUE(host.GetSessionInfo(published, &port));
    ASSERT_TRUE(bot.Join("127.0.0.1:" + std::to_string(port)));
    // The wait rebuilds the host's tables on every try, because no frames run yet that would do
    // it; the two nodes are the host and the bot.
    ASSERT_TRUE(WaitUntil([&] {
      host.RebuildNodeTables(false);
      return host.GetNodeCount() >= 2;
    }));
    clientTransfer.SetServerAddress("127.0.0.1");
  }
  void TearDown() override {
    // The transfers stop while the host they work with is still up; the base fixture's own
    // clean-up comes last.
    clientTransfer.Stop();
    hostTransfer.Stop();
    host.Exit();
    ContentFixture::TearDown();
  }
  // One frame of both machines.
  void Frame() {
    // The host receives and sends first, then the bot is pumped and its file headers go to the
    // client's transfer, whose Update moves the queue on. A request made in that Update therefore
    // reaches the host in a later frame. The bot's records are cleared after the loop so that no
    // header is handed over twice.
    host.RebuildNodeTables(false);
    host.ReceiveHook();
    host.SendStep();
    bot.Pump();
    for (const VehicleMessage& record : bot.received) {
      if (record.Class() == 3 && record.Type() == FileTransfer::kFileHeaderType) clientTransfer.OnFileHeader(record);
    }
    bot.received.clear();
    clientTransfer.Update();
  }
  void HostHas(const std::string& name, const std::vector<char>& bytes) { WriteFile(Real(hostRoot.path(), name), bytes); }

  // Members are built in this order and destroyed in reverse: the settings are on before any
  // transfer exists, and each transfer goes away before the session and content it was given.
  AutodownloadsOn autodownloads;
  TempFolder hostRoot;
  // The client works in the folder inherited from the base fixture; only the host gets a new one.
  TempFolder& clientRoot = root;
  HostLinks links;
  NetComm host;
  RecordingContent hostContent;
  NetCommTransferSession hostSession{host};
  FileTransfer hostTransfer{hostSession, hostContent};
  FileTransferAttachment attachment{host, hostTransfer};
  ClientBot bot;
  BotSession clientSession{bot};
  ListsContent clientContent;
  FileTransfer clientTransfer{clientSession, clientContent};
};

TEST_F(HostAndClient, AClientWithoutTheCarFetchesItsFilesByteIdenticalAndRescans) {
  struct CarFile {
    std::string name;       // as the host keeps it
    std::string requested;  // as the client asks for it
    std::size_t size;
  };
  const std::vector<CarFile> files = {
      {std::string(kCarFolder) + "K17GT.veh", std::string(kCarFolder) + "K17GT.veh", 0},
      // A bare name is looked for in the content folders.
      {std::string(kCarFolder) + "K17GT.hdv", "K17GT.hdv", 2048},
      {std::string(kCarFolder) + "K17GT.tbc", std::string(kCarFolder) + "K17GT.tbc", 5000},
      {std::string(kCarFolder) + "K17GT_body.dds", std::string(kCarFolder) + "K17GT_body.dds", 70001},
  };
  // The vehicle file proper, the rest made-up bytes.
  const std::string vehicleText =
      "Classes=GT\nHDVehicle=shared.hdv\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\n"
      "Driver=\"Ada Korrel\"\nDescription=\"Korrel K-17 GT\"\n";
  // What every installation shares is here already; the car is not.
  WriteSharedCompanions();
  ASSERT_EQ(vehicleList.Scan(), 0);
  // The first file is real text and its listed size is not used; the others use their index as
  // seed, so each has its own content.
  const auto contentOf = [&](std::size_t i) {
    return i == 0 ? std::vector<char>(vehicleText.begin(), vehicleText.end())
                  : Bytes(files[i].size, static_cast<int>(i));
  };
  for (std::size_t i = 0; i < files.size(); ++i) HostHas(files[i].name, contentOf(i));
  ASSERT_FALSE(vehicleList.Find("K17GT.veh"));
  // A slot asked for the car before it is here finds none.
  DynMan cars;
  Slot& slot = *cars.GetSlot(0);
  slot.SetVehicleByFile("K17GT.veh");
  EXPECT_EQ(slot.vehicleName, "Unknown");
  for (const CarFile& file : files) clientTransfer.Queue().push_back({0, file.requested});

  // An empty queue and an idle transfer do not by themselves show that the rescan has run, so the
  // scan count is waited for too.
  ASSERT_TRUE(WaitUntil([&] {
    Frame();
    return clientTransfer.Queue().empty() && !clientTransfer.IsBusy() && clientContent.vehicleScans > 0;
  }, 20.0));
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Looked up under the host's name, not the requested one: the file asked for as plain
    // "K17GT.hdv" must land in the car's folder.
    EXPECT_EQ(ReadFile(Real(clientRoot.path(), files[i].name)), contentOf(i)) << files[i].name;
  }
  EXPECT_EQ(clientTransfer.AttemptedFiles().size(), files.size());
  EXPECT_EQ(FilesBelow(clientRoot.path() + "/GameData/Vehicles/Korrel").size(), files.size())
      << "no temporary file is left";
  EXPECT_TRUE(vehicleList.Find("K17GT.veh")) << "the vehicle list knows the car";
  slot.SetVehicleByFile("K17GT.veh");
  EXPECT_NE(slot.vehicleName, "Unknown");
  EXPECT_NE(slot.entry.vehicleFile.find("K17GT.VEH"), std::string::npos) << slot.entry.vehicleFile;
  // One scan for four files: the post-processing runs for the batch and not once per file.
  EXPECT_EQ(clientContent.vehicleScans, 1);
  EXPECT_EQ(clientContent.rescanFlags, 1);
  EXPECT_EQ(clientContent.skinApplications, 1);
  // Of the four only the .tbc file, index 2, is passed on as a tyre brand, with its path on the
  // client's disk.
  ASSERT_EQ(clientContent.brands.size(), 1u);
  EXPECT_EQ(clientContent.brands[0], Real(clientRoot.path(), files[2].name));
  EXPECT_TRUE(WaitUntil([&] { return hostTransfer.SendingCount() == 0; }));
}

TEST_F(HostAndClient, StopDuringATransferLeavesNoPartialFileAndNoThread) {
  const std::string name = std::string(kCarFolder) + "K17GT.mas";
  HostHas(name, Bytes(600000, 9));
  clientTransfer.Queue().push_back({0, name});
  ASSERT_TRUE(WaitUntil([&] {
    Frame();
    return clientTransfer.GetBytesReceived() > 0;
  }, 10.0));
  EXPECT_EQ(clientTransfer.GetExpectedSize(), 600000);
  EXPECT_TRUE(clientTransfer.IsBusy());
  EXPECT_EQ(hostTransfer.SendingCount(), 1);

  clientTransfer.Stop();
  hostTransfer.Stop();
  EXPECT_EQ(clientTransfer.TransferThreads(), 0);
  EXPECT_EQ(hostTransfer.TransferThreads(), 0);
  EXPECT_EQ(hostTransfer.SendingCount(), 0);
  EXPECT_FALSE(clientTransfer.IsBusy());
  EXPECT_TRUE(FilesBelow(clientRoot.path() + "/GameData").empty());
  EXPECT_TRUE(clientTransfer.Queue().empty());
}

// The host on its own: what it answers to each request.
class HostRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    session.hosting = true;
    transfer.Configure(OptionsFor(root));
    WriteFile(Real(root.path(), std::string(kCarFolder) + "K17GT.veh"), Bytes(100, 1));
    // These files do exist, so a refusal in the cases below comes from where they lie and not from
    // their absence.
    WriteFile(Real(root.path(), "Multiplayer.ini"), Bytes(50, 2));
    WriteFile(Real(root.path(), "Config.ini"), Bytes(50, 3));
    WriteFile(Real(root.path(), "GameData\\Secrets\\keys.ini"), Bytes(50, 4));
    // A link inside the vehicles folder to the settings beside it.
    fs::create_symlink(Real(root.path(), "Multiplayer.ini"), Real(root.path(), std::string(kCarFolder) + "linked.ini"));
  }
  AutodownloadsOn autodownloads;
  TempFolder root;
  RecordingSession session;
  RecordingContent content;
  FileTransfer transfer{session, content};
};

TEST_F(HostRequests, OnlyFilesInsideTheContentFoldersAreServed) {
  // kNoAnswer sends nothing, kUnavailable sends a header of size 0 that repeats the requested
  // name, and kServed sends one with the file's size and its full name from the installation root,
  // even when only the bare name was asked for.
  enum Answer { kNoAnswer, kUnavailable, kServed };
  struct Case {
    const char* name;
    Answer answer;
  };
  const Case cases[] = {
      {"..\\x", kNoAnswer},  // not a content file kind
      {"..\\x.veh", kUnavailable},
      {"GameData\\Vehicles\\..\\..\\Multiplayer.ini", kUnavailable},
      {"/etc/hostname.ini", kUnavailable},
      {"C:\\Windows\\win.ini", kUnavailable},
      {"Multiplayer.ini", kUnavailable},
      {"Config.ini", kUnavailable},
      {"GameData\\Secrets\\keys.ini", kUnavailable},
      {"GameData\\Vehicles\\Korrel\\nothing.veh", kUnavailable},
      {"GameData\\Vehicles\\Korrel\\K17GT\\linked.ini", kUnavailable},
      {"velora.exe", kNoAnswer},
      {"GameData\\Vehicles\\Korrel\\K17GT\\K17GT.veh", kServed},
      {"K17GT.veh", kServed},
  };
  std::int32_t node = 10;
  for (const Case& c : cases) {
    session.sent.clear();
    // Every case uses a new node, starting at 11, because a node being served gets no second
    // answer.
    transfer.OnFileRequest(RequestFrom(++node, c.name));
    if (c.answer == kNoAnswer) {
      EXPECT_TRUE(session.sent.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(session.sent.size(), 1u) << c.name;
    EXPECT_EQ(session.sent[0].node, node);
    const std::optional<FileRequest> header = FileRequest::ReadFrom(session.sent[0].record);
    ASSERT_TRUE(header.has_value());
    if (c.answer == kUnavailable) {
      EXPECT_EQ(header->kind, 0) << c.name;
      EXPECT_EQ(header->name, c.name);
    } else {
      EXPECT_EQ(header->kind, 100) << c.name;
      EXPECT_EQ(header->name, std::string(kCarFolder) + "K17GT.veh");
    }
  }
  // The two served cases stay open, as no listener was started and nobody fetches the files.
  EXPECT_EQ(transfer.SendingCount(), 2);
  // One file at a time per node: a second request of a node being served is
  // not answered.
  session.sent.clear();
  transfer.OnFileRequest(RequestFrom(node, "K17GT.veh"));
  EXPECT_TRUE(session.sent.empty());
  transfer.Stop();
  EXPECT_EQ(transfer.SendingCount(), 0);
}

// Opens a stream to the file port from a local address, announcing a node id.
platform::NetSocket ConnectAs(std::uint32_t fromIp, std::int32_t node) {
  platform::NetSocket socket;
  EXPECT_TRUE(socket.Open(platform::NetSocket::Kind::kStream).Ok());
  // Binding to fromIp sets the source address the host will see; port 0 lets the system pick one.
  EXPECT_TRUE(socket.Bind({fromIp, 0}).Ok());
  const platform::SocketStatus started = socket.Connect({platform::kLoopbackIp, FilePort()});
  // A connect that has only begun is fine here; ConnectResult then gives the outcome.
  EXPECT_TRUE(started.Ok() || started.error == platform::SocketError::kInProgress);
  EXPECT_TRUE(socket.ConnectResult(2000).Ok());
  // The id goes out as four bytes, low byte first. Only the low byte is filled, so this helper
  // works for ids from 0 to 255.
  const std::uint8_t id[4] = {static_cast<std::uint8_t>(node), 0, 0, 0};
  std::size_t sent = 0;
  EXPECT_TRUE(socket.Send(id, sizeof id, &sent).Ok());
  return socket;
}

// Everything the host sends until it closes the stream; none when it ends
// it with a reset (a refusal).
std::optional<std::vector<char>> ReadToEnd(platform::NetSocket& socket) {
  std::vector<char> bytes;
  char block[4096];
  while (socket.WaitReadable(5000)) {
    std::size_t received = 0;
    const platform::SocketStatus status = socket.Receive(block, sizeof block, &received);
    if (status.error == platform::SocketError::kWouldBlock) continue;
    // An error such as a reset gives no value. Zero bytes received mean the host closed the stream
    // in order, and what came so far is the result, possibly empty. Running into the wait's limit
    // also gives no value.
    if (!status.Ok()) return std::nullopt;
    if (received == 0) return bytes;
    bytes.insert(bytes.end(), block, block + received);
  }
  return std::nullopt;
}

TEST_F(HostRequests, TheBodyGoesOnlyToTheNodeItWasOpenedForFromThatNodesAddress) {
  transfer.Start();
  ASSERT_TRUE(transfer.ListenerRunning());
  transfer.OnFileRequest(RequestFrom(session.knownNode, "K17GT.veh"));
  ASSERT_EQ(transfer.SendingCount(), 1);

  constexpr std::uint32_t kStranger = 0x7F000002u;  // 127.0.0.2
  struct Case {
    const char* what;
    std::uint32_t from;
    std::int32_t node;
    bool served;
  };
  // The order matters. The three refused attempts come first and must not use up the file opened
  // for the node; the node itself then still gets it, and after that its second attempt finds
  // nothing left.
  const Case cases[] = {
      {"a stranger naming the node", kStranger, session.knownNode, false},
      {"the node's address naming a node with no file", platform::kLoopbackIp, 6, false},
      {"the node's address naming an id out of range", platform::kLoopbackIp, 250, false},
      {"the node itself", platform::kLoopbackIp, session.knownNode, true},
      {"the node again, its file sent", platform::kLoopbackIp, session.knownNode, false},
  };
  for (const Case& c : cases) {
    platform::NetSocket socket = ConnectAs(c.from, c.node);
    const std::optional<std::vector<char>> body = ReadToEnd(socket);
    if (c.served) {
      EXPECT_EQ(body, Bytes(100, 1)) << c.what;
    } else {
      // A refusal may show as a reset or as a stream closed without a byte.
      EXPECT_TRUE(!body || body->empty()) << c.what;
    }
  }
  EXPECT_TRUE(WaitUntil([&] { return transfer.SendingCount() == 0; }));
}

// The client on its own, against a host the test plays by hand.
class ClientHeaders : public ::testing::Test {
 protected:
  void SetUp() override {
    transfer.Configure(OptionsFor(root));
    transfer.SetServerAddress("127.0.0.1");
  }
  AutodownloadsOn autodownloads;
  TempFolder root;
  RecordingSession session;
  RecordingContent content;
  FileTransfer transfer{session, content};
};

TEST_F(ClientHeaders, AHeaderIsTakenOnlyForTheOutstandingRequestAndInsideTheContentFolders) {
  const std::string asked = std::string(kCarFolder) + "K17GT.veh";
  enum Result { kIgnored, kDequeuedWithError, kDownloading };
  struct Case {
    const char* what;
    std::string request;
    std::string header;
    Result result;
  };
  // The refused paths answer the request that is outstanding, so it is the place they name that
  // gets them refused. The first case is the opposite: a good place but another file.
  const Case cases[] = {
      {"another file's header", asked, std::string(kCarFolder) + "Other.veh", kIgnored},
      {"a header naming a file outside", "Multiplayer.ini", "Multiplayer.ini", kDequeuedWithError},
      {"a way out of the folders", "GameData\\Vehicles\\..\\..\\x.veh", "GameData\\Vehicles\\..\\..\\x.veh",
       kDequeuedWithError},
      {"an absolute path", "K17GT.veh", "/tmp/K17GT.veh", kDequeuedWithError},
      {"the file asked for", asked, asked, kDownloading},
  };
  for (const Case& c : cases) {
    // Stop clears what the last case left, and Update then sends the request for the queued file,
    // so each case starts with exactly one outstanding.
    transfer.Stop();
    transfer.Queue().push_back({0, c.request});
    transfer.Update();
    ASSERT_TRUE(transfer.RequestOutstanding()) << c.what;
    transfer.OnFileHeader(HeaderOf(100, c.header));
    switch (c.result) {
      case kIgnored:
        EXPECT_TRUE(transfer.RequestOutstanding()) << c.what;
        EXPECT_EQ(transfer.Queue().size(), 1u) << c.what;
        break;
      case kDequeuedWithError:
        EXPECT_TRUE(transfer.Queue().empty()) << c.what;
        EXPECT_EQ(transfer.AttemptedFiles().size(), 1u) << c.what;
        break;
      case kDownloading:
        EXPECT_TRUE(transfer.IsBusy()) << c.what;
        EXPECT_EQ(transfer.GetExpectedSize(), 100) << c.what;
        break;
    }
    EXPECT_FALSE(transfer.RequestOutstanding() && c.result != kIgnored) << c.what;
  }
  transfer.Stop();
  EXPECT_TRUE(FilesBelow(root.path()).empty());
}

TEST_F(ClientHeaders, AStreamShorterOrLongerThanAnnouncedLeavesNoFile) {
  platform::NetSocket listener;
  ASSERT_TRUE(listener.Open(platform::NetSocket::Kind::kStream).Ok());
  // The test itself takes the file port, so the client's transfer connects to it instead of to a
  // host.
  ASSERT_TRUE(listener.Bind({platform::kLoopbackIp, FilePort()}).Ok());
  ASSERT_TRUE(listener.Listen().Ok());
  const std::string name = std::string(kCarFolder) + "K17GT.veh";
  struct Case {
    const char* what;
    std::size_t sent;
  };
  // The header announces 4000 bytes each time. The whole file comes last because it stays in the
  // folder, and the two cases before it expect the folder to be empty.
  for (const Case& c : {Case{"a cut stream", 3000}, Case{"an overlong stream", 5000}, Case{"the whole file", 4000}}) {
    transfer.Stop();
    transfer.Queue().push_back({0, name});
    transfer.Update();
    transfer.OnFileHeader(HeaderOf(4000, name));
    ASSERT_TRUE(transfer.IsBusy()) << c.what;
    platform::NetSocket connection;
    platform::SocketAddress peer;
    ASSERT_TRUE(WaitUntil([&] { return listener.Accept(&connection, &peer).Ok(); })) << c.what;
    std::uint8_t id[4];
    std::size_t got = 0;
    ASSERT_TRUE(connection.WaitReadable(5000));
    ASSERT_TRUE(connection.Receive(id, sizeof id, &got).Ok());
    EXPECT_EQ(got, 4u);
    // The client opens the stream with its own node id, four bytes with the low byte first.
    EXPECT_EQ(id[0], session.localNode);
    const std::vector<char> bytes = Bytes(c.sent, 7);
    for (std::size_t done = 0; done < bytes.size();) {
      std::size_t sent = 0;
      connection.WaitWritable(1000);
      // A send may take only part of the block or nothing, so sent is added up until all is gone.
      connection.Send(bytes.data() + done, bytes.size() - done, &sent);
      done += sent;
    }
    connection.ShutdownAndClose();
    ASSERT_TRUE(WaitUntil([&] {
      // The wait runs Update itself, since no frame loop does so here.
      transfer.Update();
      return !transfer.IsBusy();
    })) << c.what;
    ASSERT_EQ(transfer.AttemptedFiles().size(), 1u) << c.what;
    if (c.sent == 4000) {
      EXPECT_EQ(ReadFile(Real(root.path(), name)), bytes);
      EXPECT_EQ(FilesBelow(root.path()).size(), 1u);
    } else {
      EXPECT_TRUE(FilesBelow(root.path()).empty()) << c.what;
    }
  }
}

// QueueFile returns false and leaves the queue alone for both calls here; the other tests add to
// Queue() directly.
TEST(FileTransferQueue, QueueFileAddsNothing) {
  RecordingSession session;
  RecordingContent content;
  FileTransfer transfer(session, content);
  EXPECT_FALSE(transfer.QueueFile("K17GT.veh", 0));
  EXPECT_FALSE(transfer.QueueFile("REPLAYFILE", 2));
  EXPECT_TRUE(transfer.Queue().empty());
}

}  // namespace
