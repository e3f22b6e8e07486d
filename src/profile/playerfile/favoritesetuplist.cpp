#include "profile/playerfile/favoritesetuplist.h"

#include <cstring>

#include "foundation/files/filestream.h"
#include "foundation/base/trace.h"

namespace {

constexpr int kLineSize = 1024;

}  // namespace

void FavoriteSetupList::Load(const std::string& profileFolder) {
  Clear();
  FileStream stream;
  if (!stream.OpenRead(profileFolder + kFileName, 1)) return;
  char line[kLineSize];
  while (stream.ReadLine(line, kLineSize) != nullptr) {
    line[std::strcspn(line, "\r\n")] = '\0';
    entries.emplace_back(line);
  }
  stream.Close();
}

bool FavoriteSetupList::Save(const std::string& profileFolder) {
  const std::string name = profileFolder + kFileName;
  FileStream stream;
  bool ok = stream.OpenWriteReplacing(name, FileStream::kBackEndStandard, 1, true, true);
  for (const std::string& entry : entries) ok = ok && stream.WriteText(entry.c_str()) && stream.WriteText("\n");
  ok = ok && stream.Close();
  if (!ok) TRACE(1, "Could not write %s; the old file was kept", name.c_str());
  return ok;
}

void FavoriteSetupList::Clear() { entries.clear(); }
