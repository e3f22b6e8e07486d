#include "foundation/options/optionline.h"

#include <array>
#include <cstring>

#include "foundation/files/filestream.h"
#include "foundation/text/textutil.h"
#include "foundation/base/trace.h"

namespace {

// Filled into the read buffer before every read, so that a line feed found in
// it afterwards is one the stream delivered.
constexpr char kFill = '\x01';

}  // namespace

std::string FoldOptionKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = AsciiToLower(c);
  return folded;
}

bool OptionLine::ReadText(FileStream& stream) {
  text_.clear();
  tooLong_ = false;
  bool readAny = false;
  bool cutAtZero = false;
  std::array<char, 1024> chunk;
  for (;;) {
    chunk.fill(kFill);
    if (stream.ReadLine(chunk.data(), static_cast<int>(chunk.size())) == nullptr) break;
    readAny = true;
    const void* lineFeed = std::memchr(chunk.data(), '\n', chunk.size() - 1);
    // Without a line feed the stream filled the chunk, or the file ended (and
    // the next read gives nothing).
    const std::size_t delivered =
        lineFeed != nullptr ? static_cast<const char*>(lineFeed) - chunk.data() : chunk.size() - 1;
    // The text ends at a zero byte; the rest of the line is still consumed.
    const std::size_t piece = cutAtZero ? 0 : strnlen(chunk.data(), delivered);
    if (piece < delivered) cutAtZero = true;
    if (text_.size() + piece > kMaxLength) {
      tooLong_ = true;
      cutAtZero = true;  // keep nothing more of this line
    } else {
      text_.append(chunk.data(), piece);
    }
    if (lineFeed != nullptr) break;
  }
  return readAny;
}

void OptionLine::FindKey() {
  hasKey_ = false;
  hasRest_ = false;
  keyLength_ = 0;
  std::size_t at = text_.find_first_not_of('=');
  if (tooLong_ || at == std::string::npos) return;
  hasKey_ = true;
  at = text_.find('=', at);
  hasRest_ = at != std::string::npos;
  keyLength_ = hasRest_ ? at : text_.size();
}

OptionLine::Kind OptionLine::Read(FileStream& stream) {
  if (!ReadText(stream)) return kEnd;
  if (text_.starts_with("//")) return kIgnored;
  const std::size_t carriageReturn = text_.find('\r');
  if (carriageReturn != std::string::npos) text_.resize(carriageReturn);
  if (tooLong_) {
    TRACE(1, "Skipped a line of more than %zu characters in %s", kMaxLength, stream.name.c_str());
  } else if (text_.empty()) {
    return kIgnored;
  }
  FindKey();
  return kContent;
}
