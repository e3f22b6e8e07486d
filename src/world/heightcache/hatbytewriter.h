#pragma once
// Little-endian numbers appended to a byte buffer (the machine's own order:
// the program runs on little-endian machines only).
#include <bit>
#include <cstddef>
#include <string>
#include <type_traits>

static_assert(std::endian::native == std::endian::little);

class HatByteWriter {
 public:
  template <class T>
  void Put(T value) {
    static_assert(std::is_arithmetic_v<T>);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  void PutBytes(const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); }

  std::string bytes;
};
