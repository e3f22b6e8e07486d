/*
 * Turns texts and points into the forms that the results file and the batch template can hold.
 */
#include "racecontrol/results/xmltext.h"

#include <cstdio>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (c >= 0x80) {
          // The top two bits go into the lead byte and the low six into the second: 0xE9 gives
          // 0xC0 + 3 = 0xC3 and 0x80 + 0x29 = 0xA9.
          out += static_cast<char>(0xC0 + (c >> 6));
          out += static_cast<char>(0x80 + (c & 0x3F));
        } else {
          out += c < 0x20 ? ' ' : ch;
        }
    }
  }
  return out;
}

std::string SingleLineText(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (IsControl(static_cast<unsigned char>(ch))) ch = ' ';
  return out;
}

std::string PointsText(float points) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(points));
  std::string out = text;
  // Rounding comes first, so 9.96 becomes "10.0" and then "10".
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out;
}
