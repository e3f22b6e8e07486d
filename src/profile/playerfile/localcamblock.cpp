/*
 * Collects one camera block from an open stream, leaving the stream just past the closing line so
 * that the caller can read on.
 */
#include "profile/playerfile/localcamblock.h"

#include "foundation/text/configline.h"
#include "foundation/files/filestream.h"

int LocalCamBlock::Read(FileStream& stream, const char* cameraName) {
  name = cameraName != nullptr ? cameraName : "";
  settings.clear();
  ConfigLine line;
  bool opened = false;
  while (stream.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    const int kind = line.Normalise();
    if (kind == ConfigLine::kBlockEnd) {
      if (line.IsKey("}")) return 0;
      // Here the closing brace ends a line that also holds a setting; the setting is kept without
      // it.
      settings.emplace_back(line.line);
      settings.back().pop_back();
      return 0;
    }
    if (kind != ConfigLine::kContent) continue;
    if (!opened && line.IsKey("{")) {
      opened = true;
      continue;
    }
    settings.emplace_back(line.line);
  }
  return 1;
}
