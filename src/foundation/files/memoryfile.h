#pragma once
// A file inside the MemoryFileStore, kept in 4096-byte pages. Bytes are
// masked with their offset: the one at p is held as value ^ (p & 0xff), and
// reads reverse that.
// Sizes and positions are 32-bit: a file never grows past INT32_MAX bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemoryFile {
 public:
  static constexpr int kPageSize = 4096;

  explicit MemoryFile(std::string name) : name(std::move(name)) {}

  // Stores the bytes at `position` and moves past them; `size` grows when the
  // position passes it. Returns the count stored: all of them unless the file
  // would pass its size limit.
  int Write(const void* bytes, int count);
  // Copies up to count bytes from `position`, never past the end of the data.
  int Read(void* buffer, int count);
  // fgets on the data: at most size - 1 characters, up to and including a
  // line feed, then a terminating zero. Null at the end of the data or for a
  // size below 2.
  char* ReadLine(char* buffer, int size);
  // Frees every page; size and position become 0.
  void Truncate();

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The stored (exclusive-ored) bytes of one page; null for a missing page.
  const std::uint8_t* Page(int index) const;

  // Set while a FileStream holds the file.
  bool open = false;
  // The escaped name; compared without regard to case.
  std::string name;
  int size = 0;
  // The read and write position, 0 .. size.
  int position = 0;

 private:
  // Moves `count` bytes at `position` between the pages and the caller
  // (from `source` into the pages when it is given, else from the pages into
  // `target`), applying the position mask and advancing the position. Pages
  // are added as the position reaches them.
  void Transfer(const std::uint8_t* source, std::uint8_t* target, int count);

  std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
};
