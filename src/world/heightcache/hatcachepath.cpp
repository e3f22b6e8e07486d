#include "world/heightcache/hatcachepath.h"

#include "foundation/files/filenames.h"
#include "foundation/files/pathhelpers.h"

std::optional<std::string> HatCachePath(std::string_view logFolder, std::string_view sceneFile) {
  // The extension is cut from the name alone, so the file stays in the folder
  // even when the name has none and a folder name has a dot.
  std::string name(PathFileName(sceneFile));
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return JoinFileNameInside(std::string(logFolder) + "HAT\\", name + ".hat");
}
