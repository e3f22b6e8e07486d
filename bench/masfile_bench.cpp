// OpenEngineFile over an archive of 2000 entries: the archive lookup must stay
// a hash look-up, not a scan of the directory per call. And over several
// archives, of which only the last holds the name.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/engine/enginefile.h"
#include "foundation/archives/masfile.h"
#include "foundation/archives/maswriter.h"
#include "tempfolder.h"

namespace {

constexpr int kEntries = 2000;

std::string EntryName(int i) { return "mesh_" + std::to_string(i) + ".gmt"; }

class ArchiveFixture {
 public:
  ArchiveFixture() {
    MASWriter writer;
    for (int i = 0; i < kEntries; ++i) writer.Add(EntryName(i), "contents of " + EntryName(i), i % 2 == 0);
    writer.Write(temp_ / "bench.mas");
    OpenMASFile(&archive_, (temp_ / "bench.mas").c_str(), false);
    for (int i = 0; i < kEntries; ++i) names_.push_back("Models\\" + EntryName((i * 7919) % kEntries));
  }
  ~ArchiveFixture() { CloseMASFile(archive_, false); }

  const std::vector<std::string>& names() const { return names_; }

 private:
  TempFolder temp_;
  MASFile* archive_ = nullptr;
  std::vector<std::string> names_;
};

void BM_OpenEngineFileFromArchive(benchmark::State& state) {
  ArchiveFixture fixture;
  std::size_t next = 0;
  for (auto _ : state) {
    std::unique_ptr<EngineFileData> data = OpenEngineFile(fixture.names()[next].c_str());
    if (!data) state.SkipWithError("entry not found");
    benchmark::DoNotOptimize(data);
    next = (next + 1) % fixture.names().size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenEngineFileFromArchive);

void BM_MASFileFind(benchmark::State& state) {
  ArchiveFixture fixture;
  MASFile* archive = MASFileList(false).First();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive->Find(fixture.names()[next].c_str()));
    next = (next + 1) % fixture.names().size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MASFileFind);

// The name lies in the last of `archives` archives: every archive before it
// misses, which must cost no more than its hash look-up.
void BM_OpenEngineFileFromLastArchive(benchmark::State& state) {
  const int archives = static_cast<int>(state.range(0));
  TempFolder temp;
  for (int a = 0; a < archives; ++a) {
    MASWriter writer;
    writer.Add("only_" + std::to_string(a) + ".gmt", "contents", false);
    const std::string path = temp / ("archive" + std::to_string(a) + ".mas");
    writer.Write(path);
    OpenMASFile(nullptr, path.c_str(), false);
  }
  const std::string name = "Models\\only_" + std::to_string(archives - 1) + ".gmt";
  for (auto _ : state) {
    std::unique_ptr<EngineFileData> data = OpenEngineFile(name.c_str());
    if (!data) state.SkipWithError("entry not found");
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations());
  MASFileList(false).Clear();
}
BENCHMARK(BM_OpenEngineFileFromLastArchive)->Arg(1)->Arg(17);

}  // namespace
