#include "vehicle/gears/gearratios.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "platform/paths.h"

namespace {

enum class Section { kNone, kGears, kFinals };

using FilePointer = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The next line of the file, normalised; its kind, or -1 at the end.
int NextLine(std::FILE* file, ConfigLine& line) {
  if (std::fgets(line.line, ConfigLine::kSize, file) == nullptr) return -1;
  return line.Normalise();
}

// A readable "ratio" pair of the line; a refused one is traced when report
// is set.
bool ReadRatio(ConfigLine& line, GearPair& pair, bool report) {
  std::int32_t first = 0, second = 0;
  if (!line.GetInts("ratio", &first, &second)) return false;
  if (first <= 0) {
    if (report) TRACE(1, "Gear ratio (%d,%d) refused: the first number must be above 0", first, second);
    return false;
  }
  pair = GearPair{first, second};
  return true;
}

// Larger second/first first; exact, as the first numbers are above 0.
bool RatioDescending(const GearPair& a, const GearPair& b) {
  return static_cast<std::int64_t>(a.second) * b.first > static_cast<std::int64_t>(b.second) * a.first;
}

// Walks the file's sections. On every ratio pair: pair(section, index within
// this occurrence, pair); at the end of every occurrence: ended(section,
// pairs it held); on a bevel line of the final-drive section: onBevel(pair).
// Refused pairs are traced when report is set.
template <typename OnPair, typename OnEnd, typename OnBevel>
void WalkSections(std::FILE* file, bool report, OnPair pair, OnEnd ended, OnBevel onBevel) {
  ConfigLine line;
  Section section = Section::kNone;
  std::int32_t index = 0;
  auto close = [&] {
    if (section != Section::kNone) ended(section, index);
    section = Section::kNone;
  };
  for (int kind = NextLine(file, line); kind != -1; kind = NextLine(file, line)) {
    if (kind == ConfigLine::kEmpty) {
      close();
      continue;
    }
    if (kind != ConfigLine::kContent) continue;
    if (section == Section::kNone) {
      if (std::strstr(line.line, "[GEAR_RATIOS]") != nullptr) section = Section::kGears;
      else if (std::strstr(line.line, "[FINAL_DRIVE]") != nullptr) section = Section::kFinals;
      index = 0;
      continue;
    }
    GearPair read;
    if (ReadRatio(line, read, report)) pair(section, index++, read);
    std::int32_t first = 0, second = 0;
    if (section == Section::kFinals && line.GetInts("bevel", &first, &second)) onBevel(GearPair{first, second});
  }
  close();
}

std::int32_t PairNumber(const std::vector<GearPair>& pairs, std::int32_t index, bool second) {
  if (index < 0 || index >= static_cast<std::int32_t>(pairs.size())) return 0;
  const GearPair& pair = pairs[static_cast<std::size_t>(index)];
  return second ? pair.second : pair.first;
}

}  // namespace

void GearRatios::Clear() {
  gears_.clear();
  finals_.clear();
}

bool GearRatios::Load(const std::string& path) {
  Clear();
  FilePointer file(std::fopen(platform::ResolvePath(path).c_str(), "r"), &std::fclose);
  if (!file) return false;

  // First pass: the number of pairs of each section's last occurrence. Bevel
  // lines wait for the second pass, so each is read once.
  std::int32_t counts[3] = {};
  WalkSections(
      file.get(), false, [](Section, std::int32_t, const GearPair&) {},
      [&](Section section, std::int32_t held) { counts[static_cast<int>(section)] = held; }, [](const GearPair&) {});
  gears_.assign(static_cast<std::size_t>(counts[static_cast<int>(Section::kGears)]), GearPair{});
  finals_.assign(static_cast<std::size_t>(counts[static_cast<int>(Section::kFinals)]), GearPair{});
  std::rewind(file.get());

  // Second pass: every occurrence refills its list from the start, so the
  // last one decides.
  auto listOf = [&](Section section) -> std::vector<GearPair>& {
    return section == Section::kGears ? gears_ : finals_;
  };
  WalkSections(
      file.get(), true,
      [&](Section section, std::int32_t index, const GearPair& pair) {
        std::vector<GearPair>& list = listOf(section);
        if (index < static_cast<std::int32_t>(list.size())) list[static_cast<std::size_t>(index)] = pair;
      },
      [&](Section section, std::int32_t held) {
        std::vector<GearPair>& list = listOf(section);
        const auto filled = std::min(static_cast<std::size_t>(held), list.size());
        std::sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(filled), RatioDescending);
      },
      [&](const GearPair& pair) { bevel = pair; });
  return true;
}

void GearRatios::CopyFrom(const GearRatios& other) {
  gears_ = other.gears_;
  finals_ = other.finals_;
  bevel = other.bevel;
}

std::int32_t GearRatios::GearFirst(std::int32_t index) const { return PairNumber(gears_, index, false); }
std::int32_t GearRatios::GearSecond(std::int32_t index) const { return PairNumber(gears_, index, true); }
std::int32_t GearRatios::FinalFirst(std::int32_t index) const { return PairNumber(finals_, index, false); }
std::int32_t GearRatios::FinalSecond(std::int32_t index) const { return PairNumber(finals_, index, true); }

double GearRatios::OverallRatio(std::int32_t gear, std::int32_t final) const {
  if (gear < 0 || gear >= GearCount() || final < 0 || final >= FinalCount()) return 0.0;
  const GearPair& g = gears_[static_cast<std::size_t>(gear)];
  const GearPair& f = finals_[static_cast<std::size_t>(final)];
  if (g.first <= 0 || f.first <= 0 || bevel.first <= 0) return 0.0;
  // In doubles: products of three 32-bit numbers overflow integers.
  return static_cast<double>(g.second) * f.second * bevel.second /
         (static_cast<double>(g.first) * f.first * bevel.first);
}

double GearRatios::FinalRatio(std::int32_t final) const {
  if (final < 0 || final >= FinalCount()) return 0.0;
  const GearPair& f = finals_[static_cast<std::size_t>(final)];
  if (f.first <= 0 || bevel.first <= 0) return 0.0;
  return static_cast<double>(f.second) * bevel.second / (static_cast<double>(bevel.first) * f.first);
}
