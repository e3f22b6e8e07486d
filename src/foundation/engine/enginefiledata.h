#pragma once
// An engine file loaded completely into memory (from OpenEngineFile or
// MASFile::Read), consumed front to back by the scene engine's readers.
#include <cstdint>
#include <memory>

class EngineFileData {
 public:
  // A record with a buffer of size bytes (contents unset) and a zero after
  // them, so that a text file can be read as one zero-terminated text.
  explicit EngineFileData(std::int32_t size);

  // Copies up to n bytes from the read position and advances it; the count copied.
  std::int32_t Read(void* buffer, std::int32_t n);
  enum SeekOrigin { kFromStart = 0, kFromCurrent = 1, kBackFromEnd = 2 };
  // Moves the read position, held within 0 .. size; the new position.
  std::int32_t Seek(std::int32_t offset, SeekOrigin origin);
  const char* Text() const { return reinterpret_cast<const char*>(data.get()); }

  std::unique_ptr<std::uint8_t[]> data;
  std::int32_t size = 0;
  std::int32_t position = 0;
};
