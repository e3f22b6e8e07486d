#pragma once
// ReplayBytes and ReplayInput: the little-endian field writer and the checked
// field reader of replay files. The writer gathers a record in memory so the
// caller writes it in one piece; the reader reads a file stream field by field
// and stops for good at the first field the file cannot give (`Failed()`), so
// a cut-short or absurd file can never make a reader run past its end or loop.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class FileStream;

class ReplayBytes {
 public:
  void U8(std::uint8_t value) { bytes.push_back(value); }
  void U16(std::uint16_t value);
  void I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
  void U32(std::uint32_t value);
  void F32(float value);
  void Raw(std::span<const std::uint8_t> data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  // A 32-bit length and the text's bytes.
  void String(const std::string& text);
  // The text cut to size - 1 bytes, zero-filled to size bytes.
  void FixedText(const std::string& text, std::size_t size);
  // Writes the bytes gathered so far to the stream and empties the buffer;
  // false when the stream took fewer.
  bool WriteTo(FileStream& stream);

  std::vector<std::uint8_t> bytes;
};

class ReplayInput {
 public:
  explicit ReplayInput(FileStream& stream) : stream_(stream) {}
  // Each reads one field; false (and Failed() from then on) when the file
  // ends first or an earlier read failed.
  bool U8(std::uint8_t& value);
  bool U16(std::uint16_t& value);
  bool I16(std::int16_t& value);
  bool U32(std::uint32_t& value);
  bool F32(float& value);
  bool Raw(std::span<std::uint8_t> out);
  bool Skip(std::size_t count);
  // A string field of at most maxLength bytes; a longer claim fails the
  // reader with `what` as its error.
  bool String(std::string& out, std::size_t maxLength, const char* what);
  // A zero-terminated text in a field of size bytes.
  bool FixedText(std::string& out, std::size_t size);
  // Fails the reader with a reason of the caller's.
  void Refuse(const std::string& reason);

  bool Failed() const { return failed_; }
  // Why the reader stopped ("" while it has not).
  const std::string& Error() const { return error_; }
  FileStream& Stream() { return stream_; }

 private:
  FileStream& stream_;
  bool failed_ = false;
  std::string error_;
};
