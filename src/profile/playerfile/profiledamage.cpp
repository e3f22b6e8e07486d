/*
 * Looks for signs that a player file was cut short and returns the text for the first one found.
 * Whether the program wrote the file decides how strict the later checks are. Its own files must
 * hold the whole comment box and end with a line end; for others, what remains is a look at the
 * last line.
 */
#include "profile/playerfile/profiledamage.h"

#include <algorithm>

#include "foundation/files/filestream.h"

namespace {

// Without a line end, npos + 1 wraps to 0 and the result is empty, which the caller has to test
// for.
std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find('\n') + 1); }

// The last line has no line end and stops inside a quoted value or a section
// name.
bool LastLineCut(std::string_view bytes) {
  if (bytes.empty() || bytes.back() == '\n') return false;
  const std::size_t end = bytes.rfind('\n');
  const std::string_view last = end == std::string_view::npos ? bytes : bytes.substr(end + 1);
  if (last.starts_with("//")) return false;
  // A last line of Name="Jo has one quote, an odd count, so it stops inside the value.
  const bool openQuote = std::count(last.begin(), last.end(), '"') % 2 != 0;
  const bool openSection = last.find('[') != std::string_view::npos && last.find(']') == std::string_view::npos;
  return openQuote || openSection;
}

}  // namespace

std::string ProfileDamage(std::string_view bytes, std::string_view header) {
  if (bytes.empty()) return "it is empty";
  if (bytes.find('\0') != std::string_view::npos) return "it holds bytes that are no text";
  // The program's files start with the stream's header line, then the box.
  std::string_view body = bytes;
  bool programWritten = false;
  if (bytes.starts_with(FileStream::kHeaderMagic)) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return "it ends inside its first line";
    body = bytes.substr(end + 1);
    programWritten = true;
  }
  const std::string_view headerLine = FirstLine(header);
  if (!headerLine.empty() && body.starts_with(headerLine)) programWritten = true;
  if (programWritten) {
    if (!body.starts_with(header)) return "it ends inside the comment box at its head";
    if (bytes.back() != '\n') return "its last line is cut short";
  }
  if (LastLineCut(bytes)) return "its last line is cut short";
  return "";
}
