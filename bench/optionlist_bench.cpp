// Reading an option file: lines in declaration order, and the same lines
// shuffled. Both must grow as n log n at most: the reader indexes the keys
// instead of rescanning the file for every item.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/files/filestream.h"
#include "foundation/options/intoption.h"
#include "foundation/options/optionlist.h"
#include "tempfolder.h"

namespace {

// Builds one option file twice, in declaration order and shuffled, with the items to read it back
// into. The list gets raw pointers, while the items vector owns the objects, so an item must stay
// in it as long as the list is used.
struct OptionFile {
  explicit OptionFile(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      auto item = std::make_unique<IntOption>();
      const std::string name = "Option Number " + std::to_string(i);
      item->Init(name.c_str(), 0, 0, 1 << 30, "a comment of ordinary length", false);
      list.Add(item.get(), false);
      items.push_back(std::move(item));
      // The value is never 0, which lets ReadOptionFile take 0 as a sign that nothing was read:
      // item 0 is written as 1, item 499 as 3494.
      lines.push_back(name + "=\"" + std::to_string(i * 7 + 1) + "\" // a comment of ordinary length\n");
    }
    WriteLines(folder / "ordered.ini", lines);
    // The constant seed gives the same shuffle in each run with the same library, so timings stay
    // comparable.
    std::shuffle(lines.begin(), lines.end(), std::mt19937(20240611));
    WriteLines(folder / "shuffled.ini", lines);
  }

  static void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    WriteWholeFile(path, text);
  }

  void Read(const std::string& name) {
    FileStream stream;
    // A failed open returns without a report; the items then keep what ResetAll left, and the
    // check after the timing loop has to notice it.
    if (!stream.OpenRead(folder / name, 1)) return;
    list.Read(stream);
  }

  TempFolder folder;
  OptionList list;
  std::vector<std::unique_ptr<IntOption>> items;
};

void ReadOptionFile(benchmark::State& state, const char* name) {
  OptionFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Without the reset, a value from an earlier pass could hide a later read that failed. Its
    // cost is part of the measured time.
    file.list.ResetAll();
    file.Read(name);
    benchmark::DoNotOptimize(file.items.back()->value);
  }
  if (file.items.back()->value == 0) state.SkipWithError("the last item was not read");
  // The item count is the n against which Complexity() fits the times of the three sizes.
  state.SetComplexityN(state.range(0));
}

void BM_ReadOrdered(benchmark::State& state) { ReadOptionFile(state, "ordered.ini"); }
void BM_ReadShuffled(benchmark::State& state) { ReadOptionFile(state, "shuffled.ini"); }

BENCHMARK(BM_ReadOrdered)->Arg(500)->Arg(2000)->Arg(8000)->Complexity();
BENCHMARK(BM_ReadShuffled)->Arg(500)->Arg(2000)->Arg(8000)->Complexity();

}  // namespace
