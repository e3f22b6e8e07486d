#pragma once
// The program's own keyed cipher: each byte goes through a fixed permutation
// of the byte values, keyed by a keystream drawn from the key and the byte's
// position since SetKey or Reset. Any count of bytes is transformed in one
// call (the result buffer grows past its 1024 bytes when needed).
#include <cstdint>
#include <vector>

#include "foundation/files/streamfilter.h"

class CipherFilter final : public StreamFilter {
 public:
  static constexpr int kKind = 1;
  static constexpr int kBufferSize = 1024;

  CipherFilter();

  void SetKey(int key) override;
  int Kind() const override { return kKind; }
  const char* Name() const override { return "Velora cipher"; }
  void Reset() override { counter_ = 0; }
  const char* Encode(const char* bytes, int count) override;
  const char* Decode(const char* bytes, int count, bool lineMode) override;

 private:
  // The keystream word for the next byte; advances the running state.
  std::uint32_t NextKeyWord();
  // The result buffer, able to hold count bytes and the zero after them.
  char* Output(int count);

  std::int32_t key_ = 0;
  // Bytes transformed since SetKey or Reset.
  std::uint32_t counter_ = 0;
  std::vector<char> buffer_;
};
