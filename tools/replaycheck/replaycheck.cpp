/*
 * Checks a pose trace against another trace, the replay it was played from, or the race results.
 * Each check reads its trace through TraceReader and reports an Outcome, and unusable input is
 * told apart from a check that does not hold. The sample and timing checks first gather the trace
 * into lookup tables, then go through the replay or the results and look up each entry; both fail
 * when there was nothing to compare.
 */
#include "replaycheck.h"

#include <tinyxml2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "camera/replay/posetrace.h"
#include "camera/replay/vcr.h"
#include "tracereader.h"

namespace replaycheck {
namespace {

// The status set by these three becomes the program's exit status.
Outcome Holds(std::string message) { return {0, std::move(message)}; }
Outcome Fails(std::string message) { return {1, std::move(message)}; }
Outcome Bad(std::string message) { return {2, std::move(message)}; }

// A plain copy of a replay file (compressed or not) that the player can read
// at any position; removed with this object.
class PlainCopy {
 public:
  explicit PlainCopy(const std::string& replay) {
    // The random number keeps runs at the same time from sharing one temporary file.
    const std::string file = "replaycheck-" + std::to_string(std::random_device{}()) + ".Vcr";
    name_ = (std::filesystem::temp_directory_path() / file).string();
    ok_ = Vcr::ExpandToPlain(replay, name_);
  }
  ~PlainCopy() {
    // The error_code form does not throw for a file that cannot be removed, which matters in a
    // destructor. It also runs when the expansion failed, so a partial copy goes too.
    std::error_code ignored;
    std::filesystem::remove(name_, ignored);
  }
  // A second object with the same name would delete the file while the first still needs it.
  PlainCopy(const PlainCopy&) = delete;
  PlainCopy& operator=(const PlainCopy&) = delete;
  bool Ok() const { return ok_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  bool ok_ = false;
};

// A sample's key: its slot and its time's bits.
using SampleKey = std::pair<std::int32_t, std::uint32_t>;
// Both sides narrow their time to float before the lookup, so the trace's double and the replay's
// time meet on the same bits. Comparing bits rather than values also keeps the map's order valid
// for a NaN.
SampleKey KeyOf(std::int32_t slot, double time) {
  return {slot, std::bit_cast<std::uint32_t>(static_cast<float>(time))};
}

// One played frame with the lap time shown for each car, by slot.
struct Frame {
  double time = 0.0;
  std::map<std::int32_t, float> lapTimes;
};

// Start and duration in seconds; the number is used only to name the lap in messages.
struct Lap {
  double start = 0.0;
  double time = 0.0;
  int number = 0;
};

// The laps with a start and a time of every driver of the results' race.
bool ReadResultLaps(const std::string& fileName, std::map<std::string, std::vector<Lap>>& laps, std::string& error) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(fileName.c_str()) != tinyxml2::XML_SUCCESS) {
    error = fileName + ": not a results file (" + document.ErrorStr() + ")";
    return false;
  }
  const tinyxml2::XMLElement* root = document.RootElement();
  const tinyxml2::XMLElement* results = root != nullptr ? root->FirstChildElement("RaceResults") : nullptr;
  const tinyxml2::XMLElement* race = results != nullptr ? results->FirstChildElement("Race") : nullptr;
  if (race == nullptr) {
    error = fileName + ": no race in the results file";
    return false;
  }
  for (const auto* driver = race->FirstChildElement("Driver"); driver != nullptr;
       driver = driver->NextSiblingElement("Driver")) {
    const tinyxml2::XMLElement* name = driver->FirstChildElement("Name");
    if (name == nullptr || name->GetText() == nullptr) continue;
    // This creates the entry even if no lap qualifies, so a driver can end up with an empty list,
    // which CheckTiming skips. Drivers of the same name share one list.
    std::vector<Lap>& list = laps[name->GetText()];
    for (const auto* lap = driver->FirstChildElement("Lap"); lap != nullptr; lap = lap->NextSiblingElement("Lap")) {
      const char* start = lap->Attribute("et");
      const char* time = lap->GetText();
      if (start == nullptr || time == nullptr) continue;
      char* end = nullptr;
      const double begun = std::strtod(start, &end);
      // `end == start` means no number was found. The negated comparison turns away a NaN as well
      // as zero and negative starts.
      if (end == start || !(begun > 0.0)) continue;
      const double taken = std::strtod(time, &end);
      if (end == time || !(taken > 0.0) || !std::isfinite(taken)) continue;
      list.push_back({begun, taken, lap->IntAttribute("num", 0)});
    }
  }
  return true;
}

}  // namespace

Outcome CompareTraces(const std::string& first, const std::string& second) {
  TraceReader a(first);
  TraceReader b(second);
  TraceReader::Record ra;
  TraceReader::Record rb;
  for (;;) {
    // Both traces advance in every round, so the records compared always have the same position.
    const bool moreA = a.Next(ra);
    const bool moreB = b.Next(rb);
    // Errors come before the length test, since a reader that stops on an error would otherwise
    // look like a shorter trace.
    if (!a.Error().empty()) return Bad(a.Error());
    if (!b.Error().empty()) return Bad(b.Error());
    if (!moreA && !moreB) break;
    if (moreA != moreB)
      return Fails("the traces differ in length after line " +
                   std::to_string(std::min(a.LineNumber(), b.LineNumber())));
    if (ra.text != rb.text)
      return Fails("the traces differ at line " + std::to_string(a.LineNumber()) + ":\n  " + ra.text + "\n  " +
                   rb.text);
  }
  return Holds("the traces are the same (" + std::to_string(a.LineNumber()) + " lines)");
}

Outcome CheckSamples(const std::string& trace, const std::string& replay) {
  std::map<SampleKey, std::string> played;
  std::uint64_t frames = 0;
  TraceReader reader(trace);
  TraceReader::Record record;
  while (reader.Next(record)) {
    if (record.kind == TraceReader::kFrame) ++frames;
    // emplace keeps the first line for a key, so a sample that occurs again in the trace does not
    // replace it.
    if (record.kind == TraceReader::kSample) played.emplace(KeyOf(record.slot, record.time), record.text);
  }
  // Next returning false does not tell the end from a failure, so completeness is asked for
  // separately.
  if (!reader.Complete()) return Bad(reader.Error());
  if (frames == 0) return Fails("the trace has no played frame");

  // Declared before `vcr` so that it is destroyed after it: the player is gone before its file is
  // removed.
  const PlainCopy copy(replay);
  Vcr vcr;
  if (!copy.Ok()) return Bad(replay + ": cannot be read");
  if (!vcr.OpenPlayback(copy.Name())) return Bad(replay + ": not a replay (" + vcr.Error() + ")");
  // The header's count is compared only when the header says there are blocks.
  if (vcr.BlockCount() != vcr.Header().blockCount && vcr.Header().hasBlocks)
    return Bad(replay + ": the file stops after " + std::to_string(vcr.BlockCount()) + " of its blocks");
  std::uint64_t checked = 0;
  std::vector<VehicleMessage> events;
  for (std::size_t n = 0; n < vcr.Index().size(); ++n) {
    if (!vcr.ReadBlockAt(static_cast<std::int32_t>(n), events)) return Bad(replay + ": a block cannot be read whole");
    for (const VehicleMessage& sample : events) {
      if (!posetrace::IsPlayedSample(vcr, sample)) continue;
      // Rebuilds the line the trace should hold for this sample; comparing whole lines covers all
      // that SampleLine writes, and both can be shown in the message.
      const std::string expected = posetrace::SampleLine(sample.SlotId(), sample.time, sample);
      const auto found = played.find(KeyOf(sample.SlotId(), sample.time));
      if (found == played.end()) return Fails("the trace does not play the sample: " + expected);
      if (found->second != expected)
        return Fails("a played pose differs from its sample:\n  recorded " + expected + "\n  played   " +
                     found->second);
      ++checked;
    }
  }
  if (checked == 0) return Fails(replay + ": holds no car sample to compare");
  return Holds(std::to_string(checked) + " recorded samples are played exactly");
}

Outcome CheckTiming(const std::string& trace, const std::string& results) {
  std::map<std::string, std::int32_t> slots;
  std::vector<Frame> frames;
  TraceReader reader(trace);
  TraceReader::Record record;
  while (reader.Next(record)) {
    if (record.kind == TraceReader::kDriver) slots.emplace(record.name, record.slot);
    if (record.kind == TraceReader::kFrame) frames.push_back({record.time, {}});
    // A car record belongs to the latest frame, so a frame record has to come before it.
    if (record.kind == TraceReader::kCar) frames.back().lapTimes[record.slot] = record.lapTime;
  }
  if (!reader.Complete()) return Bad(reader.Error());
  if (frames.empty()) return Fails("the trace has no played frame");

  std::map<std::string, std::vector<Lap>> laps;
  std::string error;
  if (!ReadResultLaps(results, laps, error)) return Bad(error);
  std::uint64_t checked = 0;
  for (const auto& [name, list] : laps) {
    if (list.empty()) continue;
    const auto slot = slots.find(name);
    if (slot == slots.end()) return Fails("the trace has no car of the driver \"" + name + "\"");
    for (const Lap& lap : list) {
      // The middle is the point farthest from both ends of the lap, where a neighbouring frame
      // could belong to another lap. A lap from 100 s that takes 90 s is looked up at 145 s.
      const double middle = lap.start + lap.time / 2.0;
      // The binary search needs the frames in ascending order of time.
      const auto after = std::lower_bound(frames.begin(), frames.end(), middle,
                                          [](const Frame& frame, double t) { return frame.time < t; });
      // Past the last frame the last one is taken; std::prev is valid because an empty list has
      // returned above.
      auto nearest = after == frames.end() ? std::prev(after) : after;
      // With frames at 144.9 and 145.2 and a middle of 145, `after` is 145.2 but the earlier one
      // is nearer and wins. A tie keeps the later frame.
      if (after != frames.begin() && after != frames.end() && middle - std::prev(after)->time < after->time - middle)
        nearest = std::prev(after);
      const std::string which = "\"" + name + "\" lap " + std::to_string(lap.number);
      const auto shown = nearest->lapTimes.find(slot->second);
      if (shown == nearest->lapTimes.end())
        return Fails("the trace does not show the car of " + which + " at " + std::to_string(nearest->time) + " s");
      // Written as a negated <= so that a NaN read-out fails instead of passing.
      if (!(std::fabs(static_cast<double>(shown->second) - lap.time) <= kLapTolerance))
        return Fails("the timing read-out of " + which + " is " + std::to_string(shown->second) +
                     " s where the results have " + std::to_string(lap.time) + " s");
      ++checked;
    }
  }
  // Results without a usable lap would otherwise pass with nothing compared.
  if (checked == 0) return Fails(results + ": holds no timed lap to compare");
  return Holds(std::to_string(checked) + " laps of the results are the timing read-outs'");
}

}  // namespace replaycheck
