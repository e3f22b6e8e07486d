#include "foundation/engine/enginefile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/engine/engineswitches.h"
#include "foundation/engine/enginetext.h"
#include "foundation/text/lasterror.h"
#include "foundation/archives/masfile.h"
#include "foundation/files/filestream.h"
#include "foundation/files/searchpaths.h"

namespace {

constexpr std::size_t kMaxNameLength = 767;

// The whole of an open file; null when it cannot be read whole.
std::unique_ptr<EngineFileData> ReadWhole(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  const long length = std::ftell(file);
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max() || std::fseek(file, 0, SEEK_SET) != 0) {
    return nullptr;
  }
  auto result = std::make_unique<EngineFileData>(static_cast<std::int32_t>(length));
  if (std::fread(result->data.get(), 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length)) {
    return nullptr;
  }
  return result;
}

// Asks each archive of the list. found: an archive holds the name (its data
// or its failure is the answer). An archive without the name leaves no error:
// only the lookup as a whole reports a miss.
std::unique_ptr<EngineFileData> ReadFromArchives(ItemList<MASFile>& list, const std::string& name,
                                                 const std::string& key, bool& found) {
  for (MASFile* archive = list.First(); archive != nullptr; archive = list.Next()) {
    const std::int32_t entry = archive->IndexOf(key);
    if (entry >= 0) {
      found = true;
      archive->current = entry;
      return archive->ReadCurrent(name.c_str());
    }
  }
  return nullptr;
}

}  // namespace

namespace {

// A memory file ("?|" names: a car's expanded graphics description) read
// whole; null when there is no such file.
std::unique_ptr<EngineFileData> ReadMemoryFile(const char* name) {
  FileStream stream;
  if (!stream.OpenRead(name, 0)) return nullptr;
  std::string bytes;
  char chunk[4096];
  for (int got = 0; (got = stream.Read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(got));
  stream.Close();
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)) return nullptr;
  auto data = std::make_unique<EngineFileData>(static_cast<std::int32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), data->data.get());
  return data;
}

}  // namespace

std::unique_ptr<EngineFileData> OpenEngineFile(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  if (std::string_view(name).starts_with(FileStream::kMemoryPrefix)) {
    std::unique_ptr<EngineFileData> data = ReadMemoryFile(name);
    if (!data) SetError(kEngineNotFound, "Could not locate file %s", name);
    return data;
  }
  const std::string upper = UpperCaseAscii(std::string_view(name).substr(0, kMaxNameLength + 1));
  if (upper.size() > kMaxNameLength) {
    SetError(kEngineNotFound, "Could not locate file %s", upper.c_str());
    return nullptr;
  }

  if (EngineFileHandle file = OpenOnSearchPaths(upper)) {
    std::unique_ptr<EngineFileData> data = ReadWhole(file.get());
    if (!data) SetError(kEngineError, "Error reading file %s", upper.c_str());
    return data;
  }

  bool found = false;
  const std::string key = MasEntryKey(upper);
  if (engineSwitches.globalLookup) {
    std::unique_ptr<EngineFileData> data = ReadFromArchives(MASFileList(false), upper, key, found);
    if (found) return data;
  }
  std::unique_ptr<EngineFileData> data = ReadFromArchives(MASFileList(true), upper, key, found);
  if (found) return data;
  SetError(kEngineNotFound, "Could not locate file %s", upper.c_str());
  return nullptr;
}
