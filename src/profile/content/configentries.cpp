/*
 * Turns the lines of a configuration file into entries, one line at a time. A value entry is
 * finished within its line; a selection entry hands the reader to UpgradeSelection::Parse, which
 * takes the lines that follow, so both share one read position.
 */
#include "profile/content/configentries.h"

#include <string_view>

#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/text/textreader.h"

namespace {

constexpr int kConfigLineSize = 258;  // lines of at most 256 characters

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// A double-quoted text at the start of text: its contents, and text moves past it.
bool TakeQuoted(std::string_view& text, std::string& quoted) {
  if (text.empty() || text.front() != '"') return false;
  const std::size_t close = text.find('"', 1);
  if (close == std::string_view::npos) return false;
  quoted = text.substr(1, close - 1);
  // The rest is trimmed so that the caller finds the separator, or nothing, at its very first
  // character.
  text = Trim(text.substr(close + 1));
  return true;
}

}  // namespace

void ReadConfigEntries(const std::string& file, const char* kind, std::vector<VehicleConfigEntry>& entries) {
  TextReader reader;
  if (!reader.Open(file, DataTree::kFileKey, false)) return;
  char buffer[kConfigLineSize];
  while (reader.ReadLine(buffer, kConfigLineSize) != nullptr) {
    std::string_view line(buffer);
    // Without a comment find gives npos, and substr then keeps the whole line. Quotes are not
    // considered, so two slashes inside a quoted text also end the line.
    line = Trim(line.substr(0, line.find("//")));
    if (line.find('"') == std::string_view::npos) continue;
    std::string_view rest = line;
    std::string name, value;
    if (TakeQuoted(rest, name)) {
      if (!rest.empty() && rest.front() == '=') {
        rest = Trim(rest.substr(1));
        if (TakeQuoted(rest, value) && rest.empty()) {
          entries.push_back(VehicleConfigEntry{name, value, {}});
          continue;
        }
      } else if (!rest.empty() && rest.front() == ':' && rest.find('=') == std::string_view::npos) {
        // The entry is added first and then parsed in place; the loop goes on where Parse stopped
        // reading.
        VehicleConfigEntry& entry = entries.emplace_back(VehicleConfigEntry{name, {}, {}});
        entry.upgrades.Parse(reader);
        continue;
      }
    }
    TRACE(1, "Couldn't figure out line in %s file \"%s\":", kind, file.c_str());
    TRACE(1, "Erroneous line->%s", std::string(line).c_str());
  }
}
