/*
 * Loads and saves the ban list, moving an XML list over to text on the way. LoadBanFiles tries the
 * text reader first and falls back to the XML reader, whose entries it writes out as text before
 * it deletes the XML file. Parser and writer share one line layout, so a converted list can be
 * read back at the next load.
 */
#include "net/session/banlistfile.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/base/trace.h"
#include "net/session/boundedlines.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The handle closes itself when it goes out of scope; a failed open gives a null File, for which
// fclose is not called.
File OpenForReading(const std::string& path) {
  return File(std::fopen(platform::ResolvePath(path).c_str(), "rb"), &std::fclose);
}


}  // namespace

std::optional<BanEntry> ParseBanLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  BanEntry entry;
  entry.address = std::string(line.substr(0, blank));
  entry.identity = -1;
  std::string_view rest = line.substr(blank + 1);
  const std::size_t second = rest.find(' ');
  // With a single blank, as in "abc 7", the text after it is ignored: the number stays -1 and the
  // name empty.
  if (second == std::string_view::npos) return entry;
  const std::string number(rest.substr(0, second));
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  // Text without leading digits gives 0 here, not -1.
  entry.identity = static_cast<std::int32_t>(value);
  // The name may hold blanks: "abc 7 Red Car" gives 7 and "Red Car".
  entry.name = std::string(rest.substr(second + 1));
  return entry;
}

std::optional<std::vector<BanEntry>> ReadBanText(const std::string& path) {
  const std::optional<std::vector<std::string>> lines = ReadBoundedLines(path, kMaxBanLine, kMaxBans);
  if (!lines) return std::nullopt;
  std::vector<BanEntry> entries;
  for (const std::string& line : *lines) {
    if (std::optional<BanEntry> entry = ParseBanLine(line)) entries.push_back(*entry);
  }
  return entries;
}

std::optional<std::vector<BanEntry>> ReadBanXml(const std::string& path) {
  File file = OpenForReading(path);
  if (!file) return std::nullopt;
  tinyxml2::XMLDocument document;
  if (document.LoadFile(file.get()) != tinyxml2::XML_SUCCESS) return std::nullopt;
  const tinyxml2::XMLElement* root = document.FirstChildElement("banlist");
  if (root == nullptr) return std::nullopt;
  std::vector<BanEntry> entries;
  // The limit counts accepted entries, so elements without an address don't use it up.
  for (const tinyxml2::XMLElement* ban = root->FirstChildElement("ban"); ban != nullptr && entries.size() < kMaxBans;
       ban = ban->NextSiblingElement("ban")) {
    const char* address = ban->Attribute("address");
    if (address == nullptr) continue;
    BanEntry entry;
    entry.address = std::string(address).substr(0, kMaxBanLine);
    entry.identity = -1;
    entries.push_back(entry);
  }
  return entries;
}

bool WriteBanText(const std::string& path, const std::vector<BanEntry>& entries) {
  std::string text;
  for (const BanEntry& entry : entries) {
    // The blank after the number is written even for an empty name; ParseBanLine needs it to
    // accept the number.
    text += entry.address + " " + std::to_string(entry.identity) + " " + entry.name + "\n";
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return platform::WriteFileAtomically(path, std::span<const std::uint8_t>(bytes, text.size()));
}

std::optional<std::vector<BanEntry>> LoadBanFiles(const std::string& textPath, const std::string& xmlPath) {
  // An empty text file that opens still counts as a list, so the XML file is then left alone.
  if (std::optional<std::vector<BanEntry>> entries = ReadBanText(textPath)) return entries;
  std::optional<std::vector<BanEntry>> entries = ReadBanXml(xmlPath);
  if (!entries) {
    TRACE(1, "NetComm: Error opening banlist xml file");
    return std::nullopt;
  }
  // The XML file goes only after the text is written; on failure it stays and the entries are
  // still returned.
  if (!WriteBanText(textPath, *entries)) {
    TRACE(1, "NetComm: the ban list could not be written as text; the xml file is kept");
    return entries;
  }
  // A read-only file could not be deleted on Windows.
  platform::MakeFileWritable(xmlPath);
  if (std::remove(platform::ResolvePath(xmlPath).c_str()) != 0) TRACE(1, "NetComm: the xml ban list could not be removed");
  return entries;
}
