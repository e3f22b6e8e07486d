#pragma once
// A file's bytes as the engine's file stream reads them: after the engine
// header, decompressed where the file is gzip.
#include <string>

#include "foundation/files/filestream.h"

inline std::string ReadStreamPayload(const std::string& path) {
  FileStream file;
  std::string bytes;
  if (!file.OpenRead(path, 0)) return bytes;
  char buffer[65536];
  for (int got; (got = file.Read(buffer, sizeof(buffer))) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}
