/*
 * Builds the telemetry log as one stream of bytes. Open writes the header, WriteSample and
 * WriteEvent only add to pending_, and WriteStatus flushes it to the file, as Open and Close do.
 * After the first eight bytes everything passes through WriteCounted, which keeps the running
 * check value that Close puts at the start. Event times are masked with bytes of the latest
 * sample, so the records must be read back in the order they were written.
 */
#include "vehiclegfx/datalog.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "foundation/base/trace.h"
#include "foundation/math/vector3.h"
#include "foundation/messages/wearstaterecord.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/processstart.h"
#include "vehiclegfx/datalogformat.h"

namespace {

constexpr std::int32_t kStepsPerSecond = 360;
constexpr std::int32_t kStepUnit = 9;
constexpr std::size_t kCommandRoom = 255;

}  // namespace

DataLog::~DataLog() { Close(); }

bool DataLog::Wanted(const std::string& file, std::int32_t rate, std::int32_t sessionType, bool inRace) {
  if (file.empty() || rate < 1) return false;
  return inRace || sessionType < 10 || sessionType > 13;
}

std::int32_t DataLog::IntervalForRate(std::int32_t rate) {
  // Also keeps zero out of the division below.
  if (rate < 1) return kStepsPerSecond;
  // A rate of 10 gives 40 / 10 = 4, so 36 steps, ten samples in 360 steps. A rate of 100 rounds to
  // 0 and is raised to 9 by the clamp.
  const std::int32_t interval = kStepUnit * RoundFloatToInt(40.0f / static_cast<float>(rate));
  return std::clamp(interval, kStepUnit, kStepsPerSecond);
}

bool DataLog::Open(const std::string& path, std::int32_t rate, const DataLogHeader& header, std::uint32_t seed) {
  // An open log must get its own check value before the state below is reset for the new one.
  Close();
  file_ = platform::OpenEmptiedStream(path);
  if (file_ == nullptr) return false;
  interval_ = IntervalForRate(rate);
  // Low byte first. The seed must be set before the first counted byte, because it enters the
  // weights.
  for (std::size_t b = 0; b < 4; ++b) seed_[b] = static_cast<std::uint8_t>(seed >> (8 * b));
  check_ = 0;
  counted_ = 0;
  lastSample_ = {};
  pending_.clear();
  // The check value (zero until the log is closed) and the seed are not counted.
  pending_.insert(pending_.end(), 4, 0);
  pending_.insert(pending_.end(), seed_.begin(), seed_.end());

  WriteFloat(datalogformat::kFormatValue);
  WriteString(header.driver);
  WriteString(header.vehicleName);
  WriteString(header.vehicleFile);
  WriteString(header.track);
  WriteUint32(datalogformat::kChannelCount);
  for (const char* name : datalogformat::ChannelNames()) {
    // Each channel entry is a width byte followed by its zero-ended name.
    WriteCounted(&datalogformat::kValueWidth, 1);
    WriteString(name);
  }
  for (const std::uint32_t check : header.fileChecks) WriteUint32(check);
  EmbedFile(header.setupFile);
  // Puts the header in the file before any sample arrives.
  Flush();
  return true;
}

// Does nothing without an open log, so Open and the destructor can call it freely.
void DataLog::Close() {
  if (file_ == nullptr) return;
  // Must come before the seek, or the pending records would be written over the start of the file.
  Flush();
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(check_), static_cast<std::uint8_t>(check_ >> 8),
                                 static_cast<std::uint8_t>(check_ >> 16), static_cast<std::uint8_t>(check_ >> 24)};
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(bytes, 1, 4, file_) != 4) {
    TRACE(1, "The telemetry log's check value could not be written");
  }
  std::fclose(file_);
  file_ = nullptr;
}

void DataLog::WriteSample(const DataLogSample& sample) {
  if (file_ == nullptr) return;
  const std::array<std::uint8_t, DataLogSample::kSize> body = sample.Encode();
  WriteCounted(&datalogformat::kSampleKind, 1);
  WriteCounted(body.data(), body.size());
  // Kept for masking the next event's time. Before the first sample these bytes are zero and leave
  // the time unchanged.
  std::copy_n(body.begin(), 4, lastSample_.begin());
}

void DataLog::WriteStatus(std::uint32_t aidWord, const DataLogWeather& weather) {
  if (file_ == nullptr) return;
  WriteCounted(&datalogformat::kStatusKind, 1);
  WriteUint32(aidWord);
  for (const float value : weather.state) WriteFloat(value);
  // Converts Celsius to kelvin with the same 273.16 that cockpittexts::Degrees takes off.
  WriteFloat(weather.ambientCelsius + 273.16f);
  WriteFloat(weather.trackCelsius + 273.16f);
  Flush();
}

void DataLog::WriteEvent(std::int32_t line, float time) {
  if (file_ == nullptr) return;
  const std::uint8_t kind = datalogformat::EventKind(line);
  WriteCounted(&kind, 1);
  const std::array<std::uint8_t, 4> masked = datalogformat::MaskTime(time, lastSample_);
  WriteCounted(masked.data(), masked.size());
}

bool DataLog::LaunchViewer(const std::string& program, const std::string& logFile) {
  // The command was built in a room of 255 characters: what does not fit is refused, never cut.
  if (program.empty() || program.size() + logFile.size() + 3 > kCommandRoom) return false;
  // Program and log path are passed as separate arguments, so no command line is joined here.
  return platform::StartProcess({program, logFile});
}

void DataLog::WriteCounted(const void* bytes, std::size_t count) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < count; ++i) {
    // counted_ moves on with each byte, so a byte's position affects its weight. The sum wraps at
    // 32 bits.
    check_ += data[i] * datalogformat::CheckWeight(seed_, counted_++);
    pending_.push_back(data[i]);
  }
}

// The extra byte is the ending zero, which marks where the text stops; an empty text still takes
// one byte.
void DataLog::WriteString(const std::string& text) { WriteCounted(text.c_str(), text.size() + 1); }

void DataLog::WriteUint32(std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  WriteCounted(bytes, 4);
}

void DataLog::WriteFloat(float value) {
  std::uint32_t bits = 0;
  // Copies the bit pattern; a cast would convert the number instead.
  std::memcpy(&bits, &value, sizeof bits);
  WriteUint32(bits);
}

void DataLog::EmbedFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!path.empty()) {
    std::ifstream in(platform::ResolvePath(path), std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The length goes first and is written even when it is 0, so the header keeps its layout without
  // a setup file.
  WriteUint32(static_cast<std::uint32_t>(bytes.size()));
  for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = datalogformat::ScrambleSetupByte(bytes[i], i);
  WriteCounted(bytes.data(), bytes.size());
}

// With nothing pending there is no write and flushes_ stays as it is.
void DataLog::Flush() {
  if (file_ == nullptr || pending_.empty()) return;
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0) {
    TRACE(1, "The telemetry log could not be written");
  }
  ++flushes_;
  pending_.clear();
}
