#pragma once
// FileRequest: the 260-byte record of a file exchange. As a request (client
// to host) the leading word is the kind (2: the host's replay file, anything
// else an ordinary file); as a header (host to client) it is the file's size
// in bytes, 0 when the host does not offer it. Then the name, 256 characters
// with its terminator. Little-endian in a session record's payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct VehicleMessage;

struct FileRequest {
  static constexpr std::size_t kNameSize = 256;
  static constexpr std::size_t kSize = 4 + kNameSize;
  static constexpr std::int32_t kReplayKind = 2;

  std::int32_t kind = 0;  // the size, in a header
  std::string name;       // at most kNameSize - 1 characters

  // The payload of a session record: the word, then the name cut to 255
  // characters and padded with zeros.
  void WriteTo(VehicleMessage& record) const;
  // A record's payload; none when it is shorter than the record. The name
  // ends at its first zero or after 255 characters.
  static std::optional<FileRequest> ReadFrom(const VehicleMessage& record);
};

static_assert(FileRequest::kSize == 260);
