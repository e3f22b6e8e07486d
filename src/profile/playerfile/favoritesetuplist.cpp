/*
 * Moves the setup list between memory and its text file. Load reads the file in chunks and hands
 * the joined text to Parse; Save turns the entries back into text with Text and writes them by
 * replacing the old file. Parse works line by line and passes over what it does not know, so a
 * damaged block costs its own values and not the whole list.
 */
#include "profile/playerfile/favoritesetuplist.h"

#include <cstdlib>
#include <sstream>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textutil.h"

namespace {

constexpr std::size_t kLineSize = 1024;
constexpr std::size_t kMaxFileSize = 4u << 20;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A key line's value: up to a "//" comment, trimmed, without its quotes, cut
// to the longest value kept.
std::string Value(std::string value) {
  value = Trimmed(value);
  // Inside quotes a "//" belongs to the value, so the comment cut is left to the unquoted case: 10
  // // not currently used becomes 10. A value without its closing quote runs to the end of the
  // line.
  if (value.size() >= 2 && value.front() == '"') {
    const std::size_t close = value.find('"', 1);
    value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    value = Trimmed(value.substr(0, value.find("//")));
  }
  if (value.size() > FavoriteSetupList::kMaxValue) value.resize(FavoriteSetupList::kMaxValue);
  return value;
}

}  // namespace

std::vector<AutoLoadEntry> FavoriteSetupList::Parse(const std::string& text) {
  std::vector<AutoLoadEntry> entries;
  std::istringstream in(text);
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.size() >= kLineSize) {
      TRACE(1, "%s: a line of %zu characters is passed over", kFileName, line.size());
      continue;
    }
    const std::string trimmed = Trimmed(line);
    // The heading alone opens the block. The "{" line that follows holds no equals sign and is
    // dropped further down.
    if (StrIEqual(trimmed.c_str(), "AutoLoadEntry")) {
      if (entries.size() >= kMaxEntries) {
        TRACE(1, "%s holds more than %zu entries; the rest are passed over", kFileName, kMaxEntries);
        break;
      }
      entries.emplace_back();
      inBlock = true;
      continue;
    }
    if (!inBlock) continue;
    if (trimmed == "}") {
      inBlock = false;
      continue;
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Trimmed(trimmed.substr(0, equals));
    const std::string value = Value(trimmed.substr(equals + 1));
    // There is an entry to take here, because inBlock becomes true only after one was added.
    AutoLoadEntry& entry = entries.back();
    if (StrIEqual(key.c_str(), "Track")) {
      entry.Track = value;
    } else if (StrIEqual(key.c_str(), "Classes")) {
      entry.Classes = value;
      // One trailing blank is dropped; the quotes had kept it from being trimmed.
      if (!entry.Classes.empty() && entry.Classes.back() == ' ') entry.Classes.pop_back();
    } else if (StrIEqual(key.c_str(), "Session")) {
      entry.Session = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
    } else if (StrIEqual(key.c_str(), "File")) {
      entry.File = value;
    }
  }
  return entries;
}

std::string FavoriteSetupList::Text(const std::vector<AutoLoadEntry>& entries) {
  std::string text;
  for (const AutoLoadEntry& entry : entries) {
    text += "AutoLoadEntry\n{\n";
    text += "  Track=\"" + entry.Track + "\"\n";
    text += "  Classes=\"" + entry.Classes + "\"\n";
    text += "  Session=" + std::to_string(entry.Session) + " // not currently used\n";
    text += "  File=\"" + entry.File + "\"\n";
    text += "}\n\n";
  }
  return text;
}

void FavoriteSetupList::Load(const std::string& profileFolder) {
  // Cleared before the file is opened, so the entries of an earlier profile do not survive the
  // early return.
  Clear();
  FileStream stream;
  if (!stream.OpenRead(profileFolder + kFileName, 1)) return;
  std::string text;
  char buffer[4096];
  for (int got = stream.Read(buffer, sizeof buffer); got > 0; got = stream.Read(buffer, sizeof buffer)) {
    text.append(buffer, static_cast<std::size_t>(got));
    // Tested after the append, so the text can pass the limit by up to one buffer. What was read
    // so far is still parsed.
    if (text.size() > kMaxFileSize) {
      TRACE(1, "%s is larger than %zu bytes; the rest is passed over", kFileName, kMaxFileSize);
      break;
    }
  }
  stream.Close();
  entries = Parse(text);
}

bool FavoriteSetupList::Save(const std::string& profileFolder) {
  const std::string name = profileFolder + kFileName;
  FileStream stream;
  const std::string text = Text(entries);
  bool ok = stream.OpenWriteReplacing(name, FileStream::kBackEndStandard, 1, true, true);
  // The chain stops at the first failure. An empty list skips the text but still goes through
  // Close, whose result counts too.
  ok = ok && (text.empty() || stream.WriteText(text.c_str()));
  ok = ok && stream.Close();
  if (!ok) TRACE(1, "Could not write %s; the old file was kept", name.c_str());
  return ok;
}

void FavoriteSetupList::Clear() { entries.clear(); }
