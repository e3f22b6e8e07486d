/*
 * Collects what the platform reports about processor and memory, and measures the time-stamp rate
 * on demand. Identify() has to come first: it clears the object and then stores the identification
 * that the name, features and speed class are looked up from. Those lookups go through
 * ClockRate(), which keeps its result until it is cleared or replaced. The current object is a
 * plain pointer that this code neither creates nor deletes.
 */
#include "foundation/base/systeminfo.h"

#include <array>

#include "foundation/base/processorname.h"
#include "foundation/engine/timercounters.h"
#include "foundation/text/lasterror.h"
#include "platform/clock.h"
#include "platform/memorystatus.h"
#include "platform/processorid.h"

namespace {

SystemInfo* current = nullptr;

// One round: time-stamp ticks over a busy wait of at least one round's time on
// the performance counter, in MHz. The process keeps its normal priority, so
// the round divides by the time that really passed rather than assuming the
// wait ended exactly on time.
std::uint64_t MeasureRound(std::uint64_t frequency) {
  // Counter first, then stamp, both here and at the end of the round, so the delay between the two
  // readings affects both ends alike.
  const std::uint64_t counterStart = ReadPerformanceCounter();
  const std::uint64_t stampStart = ReadProcessorTimeStamp();
  const auto minimumTicks = static_cast<std::uint64_t>(SystemInfo::kRoundSeconds * static_cast<double>(frequency));
  std::uint64_t counterTicks = 0;
  do {
    counterTicks = ReadPerformanceCounter() - counterStart;
  } while (counterTicks < minimumTicks);
  const std::uint64_t stampTicks = ReadProcessorTimeStamp() - stampStart;
  // Reached with 0 only if minimumTicks was truncated to 0, at a frequency below 100; the division
  // below needs a nonzero count.
  if (counterTicks == 0) return 0;
  // Whole MHz, truncated: stamp ticks per counter tick times counter ticks per second.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(stampTicks) * frequency;
  // 20,000,000 stamp ticks over 100,000 counter ticks at 10,000,000 per second give 2000 MHz. The
  // 128-bit product leaves room for long rounds and fast counters.
  return static_cast<std::uint64_t>(scaled / (static_cast<unsigned __int128>(counterTicks) * 1'000'000u));
}

std::uint64_t MeasureClockRate() {
  const std::uint64_t frequency = PerformanceCounterFrequency();
  if (frequency == 0) return 0;
  platform::SleepMilliseconds(0);  // start the rounds on a fresh time slice
  std::array<std::uint64_t, SystemInfo::kMeasureRounds> rounds{};
  for (std::uint64_t& round : rounds) round = MeasureRound(frequency);
  return SmoothClockRates(rounds);
}

std::string Clipped(std::string text) {
  if (text.size() > SystemInfo::kTextCapacity) text.resize(SystemInfo::kTextCapacity);
  return text;
}

}  // namespace

void SystemInfo::Clear() {
  ClearError();
  *this = SystemInfo();
}

void SystemInfo::Identify() {
  Clear();
  const platform::ProcessorId id = platform::ReadProcessorId();
  identified_ = id.identified;
  vendor_ = id.vendor;
  brand_ = id.brand;
  signature = id.signature;
  const platform::MemoryStatus memory = platform::ReadMemoryStatus();
  totalPhysicalMemory = memory.totalPhysical;
  availablePhysicalMemory = memory.availablePhysical;
  totalPageFile = memory.totalPageFile;
  availablePageFile = memory.availablePageFile;
}

std::uint64_t SystemInfo::ClockRate() {
  // The optional being empty, not a rate of 0, means "not measured yet", so a failed measurement
  // is kept and not repeated on every call.
  if (!clockRate_) clockRate_ = identified_ ? MeasureClockRate() : 0;
  return *clockRate_;
}

std::string SystemInfo::ProcessorName() {
  if (!identified_) return "Non-compatible CPU";
  return Clipped(ClassifyProcessor(vendor_, signature, ClockRate()).name);
}

std::uint32_t SystemInfo::Features() {
  if (!identified_) return 0;
  return ClassifyProcessor(vendor_, signature, ClockRate()).features;
}

std::int32_t SystemInfo::SpeedClass() {
  if (!identified_) return 0;
  const std::uint64_t megahertz = ClockRate();
  return RaiseSpeedClass(ClassifyProcessor(vendor_, signature, megahertz).speedClass, megahertz);
}

std::string SystemInfo::Text() {
  // Leading spaces of the brand are skipped; an empty or all-space brand falls back to the name
  // from the table.
  const std::size_t firstLetter = brand_.find_first_not_of(' ');
  const std::string name = firstLetter == std::string::npos ? ProcessorName() : brand_.substr(firstLetter);
  return Clipped(ProcessorText(name, ClockRate()));
}

void IdentifySystem(SystemInfo& info, const DisplayDriverSummary* firstDriver) {
  info.Identify();
  // Without a driver the display fields keep the empty values that Identify() has just given them.
  if (firstDriver == nullptr) return;
  info.displayDriverName = Clipped(firstDriver->name);
  info.displayDriverValues[0] = firstDriver->reservedValue;
  info.displayDriverValues[1] = firstDriver->availableTextureMemory;
}

SystemInfo* CurrentSystemInfo() { return current; }

void SetCurrentSystemInfo(SystemInfo* info) { current = info; }
