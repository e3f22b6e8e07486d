#pragma once
// A weighted byte sum of a file or a memory block, compared between machines
// (the program's own file, mod files, track databases) to tell whether they
// hold the same data. The same parameters must be used on every machine.
#include <cstdint>

// source: a file name when length is -1, else a memory block of length bytes.
// startWeight: 0-255 (taken modulo 256). capture: when given, holds a byte
// offset on entry and receives the running sum at that byte. Returns false if
// the file will not open or read, and for memory-file names ("?|..."), which
// this function does not handle.
bool FileChecksum(const void* source, std::uint8_t rangeParameter, int startWeight, std::int32_t& sum,
                  std::int64_t length = -1, std::int32_t* capture = nullptr);

// Bytes read by the last FileChecksum, and the sum of the last completed one.
std::int64_t ChecksumTotal();
std::int32_t ChecksumLast();
