/*
 * Stores a car's description as a uniquely numbered in-memory scene and returns its name.
 */
#include "vehicle/slots/graphicsscene.h"

#include <cstdio>

#include "foundation/files/filestream.h"

std::string WriteGraphicsScene(const std::string& description) {
  if (description.empty()) return {};
  static unsigned counter = 0;
  char name[32];
  std::snprintf(name, sizeof name, "?|VehGen%u.scn", counter++);
  FileStream stream;
  if (!stream.OpenWrite(name, FileStream::kBackEndStandard, 1, false, false)) return {};
  const int length = static_cast<int>(description.size());
  const bool written = stream.Write(description.data(), length) == length;
  // Close comes first in the condition, so the stream is closed even after a short write.
  return stream.Close() && written ? std::string(name) : std::string();
}
