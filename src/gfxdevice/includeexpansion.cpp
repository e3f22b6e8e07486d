/*
 * Rewrites a shader text by copying it line by line into a new string and putting file contents
 * where include lines stand. Each line is parsed for a name, which is either the built-in register
 * header or a file that must pass the name check before it is opened. The caller's text is
 * replaced at the end, so a failure midway leaves it whole.
 */
#include "gfxdevice/includeexpansion.h"

#include <string_view>

#include "foundation/engine/enginefile.h"
#include "foundation/files/filenames.h"
#include "foundation/text/textutil.h"
#include "gfxdevice/shaderregisters.h"

namespace {

constexpr std::string_view kIncludeKey = "#INCLUDE";

// The file name of an include line; empty when the line is none.
std::string IncludedName(std::string_view line) {
  // The line must be longer than the key, since the character after it is read below.
  if (line.size() <= kIncludeKey.size()) return {};
  for (std::size_t n = 0; n < kIncludeKey.size(); ++n)
    if (AsciiToUpper(line[n]) != kIncludeKey[n]) return {};
  if (line[kIncludeKey.size()] != ' ' && line[kIncludeKey.size()] != '\t') return {};
  std::string_view rest = line.substr(kIncludeKey.size());
  const std::size_t start = rest.find_first_not_of(" \t\"<");
  if (start == std::string_view::npos) return {};
  rest = rest.substr(start);
  // The name ends at a closing quote, bracket or carriage return, or at the line's end if none
  // follows. Thus #include "a b.h" // x gives a b.h, while an unquoted name keeps inner blanks.
  const std::size_t end = rest.find_first_of("\"\r>");
  rest = rest.substr(0, end);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return std::string(rest);
}

}  // namespace

bool IsShaderSourceName(std::string_view name) { return JoinFileNameInside("data", name).has_value(); }

int ExpandIncludeLines(std::string& text, std::string& failedName) {
  std::string out;
  bool included = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // Points past the newline, so ordinary lines are copied with their ending unchanged.
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
    const std::string name = IncludedName(line);
    if (name.empty()) {
      out.append(text, at, next - at);
    } else {
      std::string upper = name;
      for (char& c : upper) c = AsciiToUpper(c);
      if (upper == kShaderRegisterHeaderName) {
        out += ShaderRegisterHeader();
      } else {
        const auto file = IsShaderSourceName(name) ? OpenEngineFile(name.c_str()) : nullptr;
        if (!file) {
          failedName = name;
          return -1;
        }
        out.append(file->Text(), static_cast<std::size_t>(file->size));
      }
      // A file without a final newline would otherwise run into the next shader line.
      if (out.empty() || out.back() != '\n') out += '\n';
      included = true;
    }
    at = next;
  }
  if (included) text = std::move(out);
  return 0;
}
