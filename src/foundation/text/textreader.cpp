#include "foundation/text/textreader.h"

#include <cstring>

TextReader::TextReader() { headerKind = filter.Kind(); }

bool TextReader::IsLineEnd(int c) const {
  // Deciphering in line mode turns every line feed into a zero; in a plain
  // text a zero is an ordinary byte, as the base stream's line reading
  // hands it out.
  return c == '\n' || (lineMode && c == '\0');
}

void TextReader::ClearLineState() {
  linePos = -1;
  lineCount = -1;
  lineMode = false;
  filter.Reset();
}

void TextReader::Reset() {
  ClearLineState();
  FileStream::Reset();
  filterOn = true;
  headerKind = filter.Kind();
}

bool TextReader::Open(std::string_view name, int key, bool force) {
  filter.SetKey(key);
  const bool opened = OpenRead(name, 0);
  filterOn = force || (hasHeader && headerKind == filter.Kind() && headerKey == key);
  return opened;
}

bool TextReader::OpenRead(std::string_view name, int textMode) {
  ClearLineState();
  return FileStream::OpenRead(name, textMode);
}

void TextReader::PrepareWrite(int key) {
  filter.SetKey(key);
  ClearLineState();
  filterOn = true;
  headerKind = filter.Kind();
  headerKey = key;
}

bool TextReader::OpenWrite(std::string_view name, int backEnd, int key, bool makeWritable, bool recordBackEnd) {
  PrepareWrite(key);
  return FileStream::OpenWrite(name, backEnd, 0, makeWritable, recordBackEnd);
}

bool TextReader::OpenWriteReplacing(std::string_view name, int backEnd, int key, bool makeWritable,
                                    bool recordBackEnd) {
  PrepareWrite(key);
  return FileStream::OpenWriteReplacing(name, backEnd, 0, makeWritable, recordBackEnd);
}

bool TextReader::OpenAppend(std::string_view, int, int, bool) { return false; }

int TextReader::Write(const void* bytes, int count) {
  if (!filterOn) return FileStream::Write(bytes, count);
  // Nothing may reach the filter that does not reach the file: its running
  // state follows the file position.
  if (bytes == nullptr || count <= 0 || !IsOpen()) return 0;
  return FileStream::Write(filter.Encode(static_cast<const char*>(bytes), count), count);
}

int TextReader::Read(void* buffer, int count) {
  const int got = FileStream::Read(buffer, count);
  if (filterOn && got > 0) {
    const char* plain = filter.Decode(static_cast<const char*>(buffer), got, lineMode);
    std::memcpy(buffer, plain, static_cast<std::size_t>(got));
  }
  return got;
}

bool TextReader::Rewind() {
  ClearLineState();
  return FileStream::SeekDataStart();
}

bool TextReader::Refill() {
  const int keep = linePos >= 0 && lineCount > linePos ? lineCount - linePos : 0;
  if (keep > 0) std::memmove(lineBuffer.data(), lineBuffer.data() + linePos, static_cast<std::size_t>(keep));
  const int got = Read(lineBuffer.data() + keep, lineBufferSize - keep);
  linePos = 0;
  lineCount = keep + got;
  lineBuffer[static_cast<std::size_t>(lineCount)] = '\0';
  return got > 0;
}

int TextReader::PeekByte(int offset) {
  while (linePos < 0 || lineCount - linePos <= offset) {
    if (!Refill()) return -1;
  }
  return static_cast<unsigned char>(lineBuffer[static_cast<std::size_t>(linePos + offset)]);
}

char* TextReader::ReadLine(char* out, int size) {
  if (out == nullptr || size < 3) return nullptr;
  if (filterOn) lineMode = true;
  if (PeekByte(0) < 0) return nullptr;

  const int room = size - 2;
  int length = 0;
  for (;;) {
    const int c = PeekByte(0);
    if (c < 0) break;  // the last line, without a line feed
    if (IsLineEnd(c)) {
      ++linePos;
      break;
    }
    if (c == '\r') {
      const int next = PeekByte(1);
      if (next < 0 || IsLineEnd(next)) {
        linePos += next < 0 ? 1 : 2;
        break;
      }
    }
    // Checked after the line end, so that a line that just fits comes whole.
    if (length == room) break;
    out[length++] = static_cast<char>(c);
    ++linePos;
  }
  out[length++] = '\n';
  out[length] = '\0';
  return out;
}
