#include "foundation/files/filenames.h"

#include <array>
#include <cctype>
#include <cstring>

#include "platform/paths.h"

namespace {

constexpr char kEscapeStart = '+';
constexpr char kEscapeMark = '~';
constexpr std::size_t kEscapeLength = 4;  // "+~" and two hexadecimal digits
constexpr std::size_t kDeviceNameCopy = 7;

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// "+~" and the code as two lower-case hexadecimal digits.
std::array<char, kEscapeLength> EscapeOf(char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto code = static_cast<unsigned char>(c);
  return {kEscapeStart, kEscapeMark, kDigits[code >> 4], kDigits[code & 0x0f]};
}

// Appends the escaped form of `source` to `out` piece by piece, leaving out a
// piece that would make `out` reach `limit` characters.
void EscapeInto(std::string_view source, std::string& out, std::size_t limit) {
  auto append = [&](std::string_view piece) {
    if (out.size() + piece.size() < limit) out.append(piece);
  };
  for (std::size_t at = 0; at < source.size(); ++at) {
    const std::string_view rest = source.substr(at);
    const char c = source[at];
    // A device name only counts as a whole folder or file name: "bacon.txt"
    // and "Falcon\car.veh" are ordinary names.
    const bool nameStart = at == 0 || source[at - 1] == '\\' || source[at - 1] == '/' || source[at - 1] == ':';
    if ((nameStart && IsReservedDeviceName(rest)) || (!IsSafeFileNameChar(c) && c != kEscapeStart)) {
      const auto escape = EscapeOf(c);
      append(std::string_view(escape.data(), escape.size()));
    } else if (c == kEscapeStart && IsEscapeSequence(rest)) {
      append(rest.substr(0, kEscapeLength));
      at += kEscapeLength - 1;
    } else {
      append(std::string_view(&c, 1));
    }
  }
}

// Appends the decoded form of `source` to `out`; false when a character would
// make `out` reach `limit` characters (what was decoded before it stays).
bool UnescapeInto(std::string_view source, std::string& out, std::size_t limit) {
  for (std::size_t at = 0; at < source.size();) {
    char c = source[at];
    if (IsEscapeSequence(source.substr(at))) {
      c = static_cast<char>(HexValue(source[at + 2]) * 16 + HexValue(source[at + 3]));
      at += kEscapeLength;
      if (c == '\0') continue;
    } else {
      ++at;
    }
    if (out.size() + 1 >= limit) return false;
    out += c;
  }
  return true;
}

// Copies a result with its terminator into a buffer known to be large enough.
void CopyOut(const std::string& text, char* destination) {
  std::memcpy(destination, text.c_str(), text.size() + 1);
}

}  // namespace

bool IsSafeFileNameChar(char c) {
  static constexpr std::string_view kSafePunctuation = " !#$%&'(),-./:;=@[\\]^_`{}~";
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         kSafePunctuation.find(c) != std::string_view::npos;
}

bool IsReservedDeviceName(std::string_view text) {
  static constexpr std::string_view kDevices[] = {
      "CON",  "PRN",  "AUX",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
      "COM9", "LPT1", "LPT2", "LPT3",   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "NUL"};
  std::string_view head = text.substr(0, kDeviceNameCopy);
  head = head.substr(0, head.find_first_of(std::string_view("\\/:.\0", 5)));
  for (std::string_view device : kDevices) {
    if (EqualsIgnoringCase(head, device)) return true;
  }
  return false;
}

bool IsEscapeSequence(std::string_view text) {
  return text.size() >= kEscapeLength && text[0] == kEscapeStart && text[1] == kEscapeMark &&
         IsHexDigit(text[2]) && IsHexDigit(text[3]);
}

bool EscapeFileName(const char* source, char* destination, std::size_t capacity) {
  if (source == nullptr || destination == nullptr || capacity == 0) return false;
  std::string escaped;
  EscapeInto(source, escaped, capacity);
  CopyOut(escaped, destination);
  return true;
}

std::string EscapeFileName(std::string_view name) {
  std::string escaped;
  EscapeInto(name, escaped, std::string::npos);
  return escaped;
}

bool UnescapeFileName(const char* source, char* destination, std::size_t capacity) {
  if (source == nullptr || destination == nullptr || capacity == 0) return false;
  std::string decoded;
  const bool complete = UnescapeInto(source, decoded, capacity);
  CopyOut(decoded, destination);
  return complete;
}

std::string UnescapeFileName(std::string_view name) {
  std::string decoded;
  UnescapeInto(name, decoded, std::string::npos);
  return decoded;
}

void FlattenFileName(char* text) {
  if (text == nullptr) return;
  std::string flat(text);
  FlattenFileName(flat);
  CopyOut(flat, text);
}

void FlattenFileName(std::string& text) {
  for (char& c : text) {
    if (c == '.' || c == '/' || c == '\\') c = '_';
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (IsEscapeSequence(std::string_view(text).substr(at))) text[at] = '-';
  }
}

std::optional<std::string> JoinFileNameInside(std::string_view base, std::string_view name) {
  // The decoded form is checked too: a name must not turn into a way out when
  // a later step decodes it ("+~2e+~2e" is "..").
  if (!platform::JoinInside(base, UnescapeFileName(name))) return std::nullopt;
  return platform::JoinInside(base, EscapeFileName(name));
}
