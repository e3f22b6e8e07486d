// A 20 MB content file from host to client over the file port on 127.0.0.1:
// the rate the transfer's pacing gives, and what the client's main thread
// spends per frame on it meanwhile (its Update, once a frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/multiplayeroptions.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/filetransfer/filerequest.h"
#include "net/filetransfer/filetransfer.h"
#include "net/filetransfer/filetransfercontent.h"
#include "net/filetransfer/filetransfersession.h"
#include "platform/socketaddress.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileSize = 20u * 1024u * 1024u;
// The name as it goes into the client's queue, relative to the content root. The same path with
// forward slashes is used below for the file on disk under either root.
constexpr const char* kName = "GameData\\Vehicles\\Korrel\\K17GT\\K17GT.mas";
constexpr std::int32_t kClientNode = 5;

// Both ends in one process: the host answers into `sent`, the bench hands
// the header to the client.
class DirectSession : public FileTransferSession {
 public:
  explicit DirectSession(bool hosting) : hosting_(hosting) {}
  bool IsHosting() override { return hosting_; }
  std::int32_t LocalNodeId() override { return kClientNode; }
  std::int32_t HostNodeId() override { return 0; }
  // Whatever node is asked for, the address is the local machine, so the client connects back to
  // this same process.
  std::uint32_t NodeAddress(std::int32_t) override { return platform::kLoopbackIp; }
  VehicleMessage SessionRecord(int type, int length) override {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(3, VehicleMessage::kForced, type, length, VehicleMessage::kNoSlot, 1);
    // The side that makes the record is its source: 0 for the host, 5 for the client.
    record.sourceNode = hosting_ ? 0 : kClientNode;
    return record;
  }
  // The target node is ignored: nothing is delivered, and the benchmark picks the newest record up
  // with sent.back().
  void SendToNode(const VehicleMessage& record, std::int32_t) override { sent.push_back(record); }
  std::vector<VehicleMessage> sent;

 private:
  bool hosting_;
};

std::string MakeRoot(const char* tag) {
  // The process id keeps parallel runs apart and the tag keeps the two ends apart. Anything left
  // under that name is removed first, so both roots start empty.
  const fs::path root = fs::temp_directory_path() / ("velora-ftbench-" + std::to_string(getpid()) + tag);
  fs::remove_all(root);
  fs::create_directories(root);
  return root.string();
}

void BM_FileTransfer20MB(benchmark::State& state) {
  multiplayerOptions.enableAutodownloads.Set(1);
  multiplayerOptions.requestAutodownloads.Set(1);
  const std::string hostRoot = MakeRoot("h");
  const std::string clientRoot = MakeRoot("c");
  const fs::path source = fs::path(hostRoot) / "GameData/Vehicles/Korrel/K17GT/K17GT.mas";
  fs::create_directories(source.parent_path());
  {
    std::vector<char> bytes(kFileSize);
    // Multiplying by 7 steps through all 256 byte values before the pattern repeats.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the host starts. The enclosing block then frees the 20 MB buffer.
    std::ofstream(source, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  FileTransferContent content;
  DirectSession hostSession(true);
  DirectSession clientSession(false);
  FileTransfer host(hostSession, content);
  FileTransfer client(clientSession, content);
  FileTransfer::Options options;
  // A port from 45000 to 45499 taken from the process id, for example 45234 for process 1234. Both
  // ends get the same options apart from the root folder, so they agree on it.
  options.port = static_cast<std::uint16_t>(45000 + getpid() % 500);
  options.folders.root = hostRoot;
  host.Configure(options);
  options.folders.root = clientRoot;
  client.Configure(options);
  client.SetServerAddress("127.0.0.1");
  host.Start();

  double seconds = 0.0;
  double frameSeconds = 0.0;
  long frames = 0;
  for (auto _ : state) {
    // The client's copy must be gone before each round, or the size check at the end could pass on
    // an old file.
    fs::remove_all(fs::path(clientRoot) / "GameData");
    client.Stop();
    client.Queue().push_back({0, kName});
    client.Update();
    // The order matters here: Update has to post the request before back() may be read, and
    // OnFileRequest has to post the header before the client is given it. The clock starts only
    // after the host has answered.
    VehicleMessage request = clientSession.sent.back();
    request.sourceNode = kClientNode;
    host.OnFileRequest(request);
    const auto start = Clock::now();
    client.OnFileHeader(hostSession.sent.back());
    while (client.IsBusy() || !client.Queue().empty()) {
      const auto frameStart = Clock::now();
      client.Update();
      frameSeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
      ++frames;
      // About 60 frames a second. The sleep counts towards the transfer's time but not towards the
      // time spent in Update, so the two counters measure different things. The end of a transfer
      // is noticed up to one sleep late.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (fs::file_size(fs::path(clientRoot) / "GameData/Vehicles/Korrel/K17GT/K17GT.mas") != kFileSize) {
      state.SkipWithError("the file did not arrive whole");
      break;
    }
  }
  // The file is 20,480 KB, so a transfer of two seconds reports 10,240 KB/s.
  state.counters["KB_per_s"] = seconds > 0.0 ? static_cast<double>(kFileSize) * state.iterations() / 1024.0 / seconds : 0.0;
  state.counters["main_us_per_frame"] = frames > 0 ? frameSeconds * 1e6 / static_cast<double>(frames) : 0.0;
  // Both ends are stopped before their folders are deleted.
  client.Stop();
  host.Stop();
  fs::remove_all(hostRoot);
  fs::remove_all(clientRoot);
}
// One transfer is long enough to measure. Real time is needed because this thread mostly sleeps,
// which processor time would not show.
BENCHMARK(BM_FileTransfer20MB)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

