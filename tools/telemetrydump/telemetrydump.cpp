// telemetrydump <log> [--setup]: reads a telemetry log and prints its header,
// record counts and whether its check value holds; with --setup the embedded
// setup file follows. Exit 0 for a whole log (closed with a matching check
// value, or never closed), 1 for a log that cannot be read or ends inside a
// record, 2 for a check value that does not match.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vehiclegfx/datalogformat.h"

namespace {

// A cursor over the log's bytes. Byte, Uint32 and Float do not check the range, so a caller asks
// Has first; String checks for itself. It keeps a reference, so the vector must outlive it.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Subtracting instead of adding count to at keeps a huge length read from the log from wrapping
  // round and passing.
  bool Has(std::size_t count) const { return at <= bytes_.size() && bytes_.size() - at >= count; }
  std::uint32_t Uint32() {
    std::uint32_t value = 0;
    // Assembled low byte first whatever the host's byte order: 01 02 00 00 gives 513.
    for (int b = 0; b < 4; ++b) value |= static_cast<std::uint32_t>(bytes_[at++]) << (8 * b);
    return value;
  }
  float Float() {
    const std::uint32_t bits = Uint32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  bool String(std::string& text) {
    text.clear();
    while (at < bytes_.size() && bytes_[at] != 0) text += static_cast<char>(bytes_[at++]);
    // The bytes ran out before a closing zero, so the name is incomplete.
    if (at >= bytes_.size()) return false;
    ++at;
    return true;
  }
  std::uint8_t Byte() { return bytes_[at++]; }
  std::size_t at = 0;

 private:
  const std::vector<std::uint8_t>& bytes_;
};

int Fail(const char* what) {
  std::printf("damaged: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--setup") != 0)) {
    std::fprintf(stderr, "usage: telemetrydump <log> [--setup]\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail("the log cannot be opened");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader read(bytes);
  // Covers the three fixed fields read next: check value, seed and format, 4 bytes each.
  if (!read.Has(12)) return Fail("too short for its header");
  const std::uint32_t stored = read.Uint32();
  std::array<std::uint8_t, 4> seed{};
  for (std::uint8_t& b : seed) b = read.Byte();
  std::uint32_t computed = 0;
  // Runs over the raw bytes without moving the reader. The sum wraps at 32 bits and is compared
  // only after the records have been walked.
  for (std::size_t i = datalogformat::kCheckedFrom; i < bytes.size(); ++i) {
    computed += bytes[i] * datalogformat::CheckWeight(seed, i - datalogformat::kCheckedFrom);
  }

  const float format = read.Float();
  std::string names[4];
  for (std::string& name : names) {
    if (!read.String(name)) return Fail("a header name has no end");
  }
  if (!read.Has(4)) return Fail("no channel count");
  const std::uint32_t channels = read.Uint32();
  if (channels != static_cast<std::uint32_t>(datalogformat::kChannelCount)) return Fail("not 57 channels");
  for (std::uint32_t c = 0; c < channels; ++c) {
    std::string name;
    // The order matters: Has guards Byte, and Byte steps over the width to where the name starts.
    if (!read.Has(1) || read.Byte() != datalogformat::kValueWidth || !read.String(name)) return Fail("channel table");
    if (name != datalogformat::ChannelNames()[c]) return Fail("a channel's name");
  }
  // One test covers the file checks and the setup length after them, so the reads below need none.
  if (!read.Has(4 * datalogformat::kFileCheckCount + 4)) return Fail("file checks");
  // The values are dropped; reading them only moves the cursor on.
  for (int k = 0; k < datalogformat::kFileCheckCount; ++k) read.Uint32();
  const std::uint32_t setupLength = read.Uint32();
  if (!read.Has(setupLength)) return Fail("the embedded setup file");
  std::string setup;
  for (std::uint32_t i = 0; i < setupLength; ++i) {
    // Unscrambling depends on the byte's position, counted from 0 at the start of the setup. It
    // runs without --setup too, since the reads carry the cursor to the first record.
    setup += static_cast<char>(datalogformat::UnscrambleSetupByte(read.Byte(), i));
  }

  std::size_t samples = 0, status = 0, events = 0;
  while (read.at < bytes.size()) {
    const std::uint8_t kind = read.Byte();
    // Any kind other than sample or status counts as an event with a 4-byte body.
    std::size_t body = 4;
    if (kind == datalogformat::kSampleKind) {
      body = 4 * datalogformat::kChannelCount;
      ++samples;
    } else if (kind == datalogformat::kStatusKind) {
      body = 4 * 6;
      ++status;
    } else {
      ++events;
    }
    // Ending exactly between two records is fine; ending inside one fails before any of the
    // summary is printed.
    if (!read.Has(body)) return Fail("the last record is cut short");
    read.at += body;
  }

  std::printf("format %.2f\ndriver %s\nvehicle %s\nvehicle-file %s\ntrack %s\nchannels %u\n", format,
              names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(), channels);
  std::printf("setup-bytes %u\nsamples %zu\nstatus %zu\nevents %zu\n", setupLength, samples, status, events);
  int result = 0;
  // A stored value of 0 marks a log that was never closed, so there is nothing to compare and the
  // exit code stays 0.
  if (stored == 0) {
    std::printf("check open\n");
  } else if (stored == computed) {
    std::printf("check ok\n");
  } else {
    std::printf("check mismatch\n");
    result = 2;
  }
  if (argc == 3) std::printf("setup-begin\n%s\nsetup-end\n", setup.c_str());
  return result;
}
