#pragma once
// TextReader: FileStream for text, optionally passed through the cipher
// filter, with line-at-a-time reading.
//
// Filter on (always after OpenWrite; for reading when Open is forced or the
// file's header carries the filter's kind and the caller's key): everything
// written is enciphered and everything read is deciphered. Filter off: reads
// and writes are those of the FileStream base.
//
// Lines: ReadLine takes the text in blocks of lineBufferSize bytes, so a
// reader either reads lines or reads bytes (Read) from one open, not both.
#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/files/cipherfilter.h"
#include "foundation/files/filestream.h"

class TextReader : public FileStream {
 public:
  static constexpr std::int32_t lineBufferSize = 512;

  TextReader();
  ~TextReader() override = default;

  // Closes the file and returns to the state after construction (filter on).
  void Reset() override;
  // Opens for reading with filter key `key`. Deciphering is enabled if force
  // is set or the file starts with an engine header naming this filter kind
  // and this key, and disabled otherwise. False when the file
  // cannot be opened.
  bool Open(std::string_view name, int key, bool force);
  // Creates the file (binary mode) with the filter on and keyed by `key`; its
  // header records the filter's kind and the key. The third argument of
  // FileStream::OpenWrite is the key here, whichever way it is called.
  bool OpenWrite(std::string_view name, int backEnd, int key, bool makeWritable, bool recordBackEnd) override;
  // As OpenWrite, through FileStream::OpenWriteReplacing: the file is put in
  // place only by a Close that succeeds.
  bool OpenWriteReplacing(std::string_view name, int backEnd, int key, bool makeWritable, bool recordBackEnd);
  // Opens without deciding the filter (Open is the operation to use); the
  // line buffer starts empty.
  bool OpenRead(std::string_view name, int textMode) override;
  // Appending is not available: false.
  bool OpenAppend(std::string_view name, int backEnd, int textMode, bool makeWritable) override;

  // Enciphers the bytes while the filter is on; returns the count written.
  int Write(const void* bytes, int count) override;
  // Reads up to count bytes and deciphers them while the filter is on (with
  // every line feed turned into a zero after line reading began); returns the
  // count read.
  int Read(void* buffer, int count) override;
  // The next line in out (size bytes, at least 3): at most size - 2
  // characters, then a line feed and a zero. A line ending in "\r\n" reads as
  // one ending in "\n"; a final line with no line feed still counts. Overlong
  // lines are split into chunks, each given its own line feed. With the filter
  // on, a zero byte ends a line too (deciphering puts one for every line
  // feed); with it off, a zero byte is handed out inside the line, so the
  // line's text ends there. Null at the end of the text or for a size below 3.
  char* ReadLine(char* out, int size) override;

  // Rewinds to just past the header and resets the filter state.
  bool Rewind();
  bool SeekDataStart() override { return Rewind(); }
  // Not available on a text reader: false / -1. (-1 is these operations'
  // failure value; 0 would report a move that did not happen as done.)
  bool SeekEnd() override { return false; }
  int Seek(int) override { return -1; }
  int SeekRelative(int) override { return -1; }

  // Reads and writes go through the filter.
  bool filterOn = true;
  CipherFilter filter;
  // Block buffer of the line reading, with room for a final zero.
  std::array<char, lineBufferSize + 1> lineBuffer{};
  // Read position in lineBuffer; -1 = nothing buffered.
  std::int32_t linePos = -1;
  // Bytes held in lineBuffer; -1 = none.
  std::int32_t lineCount = -1;
  // Set once lines are read through the filter; handed to its decode.
  bool lineMode = false;

 private:
  // Empties the line buffer and restarts the filter's running state.
  void ClearLineState();
  // Sets the filter up for writing with `key`.
  void PrepareWrite(int key);
  // The byte `offset` (0 or 1) places after linePos, reading more as needed;
  // -1 past the end of the text.
  int PeekByte(int offset);
  // Moves the unread bytes to the front of lineBuffer and reads more after
  // them; false when nothing more could be read.
  bool Refill();
  // Whether byte c ends a line.
  bool IsLineEnd(int c) const;
};
