/*
 * Loads a camera file into memory in chunks and deals it out line by line. The position in the
 * text only moves forward, so a camera's Read and the scan that called it can take turns on one
 * reader.
 */
#include "camera/camfile/camerafilereader.h"

#include <cstring>

#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"

namespace {

constexpr int kTextMode = 1;
constexpr int kReadChunk = 64 * 1024;

}  // namespace

std::optional<CameraFileReader> CameraFileReader::Open(std::string_view path) {
  FileStream file;
  if (!file.OpenRead(path, kTextMode)) return std::nullopt;
  std::string text;
  char chunk[kReadChunk];
  for (;;) {
    const int count = file.Read(chunk, kReadChunk);
    if (count <= 0) break;
    // Tested before appending, so the text never grows past the limit; a larger file is refused
    // whole, not cut.
    if (text.size() + static_cast<std::size_t>(count) > kMaxFileBytes) {
      file.Close();
      return std::nullopt;
    }
    text.append(chunk, static_cast<std::size_t>(count));
  }
  file.Close();
  return CameraFileReader(std::move(text));
}

bool CameraFileReader::NextLine(ConfigLine& line) {
  while (at_ < text_.size()) {
    std::size_t end = text_.find('\n', at_);
    if (end == std::string::npos) end = text_.size();
    // One byte is kept back for the terminator.
    const std::size_t length = std::min(end - at_, static_cast<std::size_t>(ConfigLine::kSize - 1));
    std::memcpy(line.line, text_.data() + at_, length);
    line.line[length] = '\0';
    // Steps past the real end of the line even when the copy was cut. After a last line without a
    // newline this is one past the size, which still ends the loop.
    at_ = end + 1;
    line.Normalise();
    if (line.line[0] != '\0') return true;
  }
  return false;
}

bool CameraFileReader::ClosesBlock(const ConfigLine& line) {
  const std::size_t length = strnlen(line.line, ConfigLine::kSize);
  return length > 0 && line.line[length - 1] == '}';
}
