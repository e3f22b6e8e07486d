#pragma once
// A plugin's commentary request read as outside input.
#include <cstdint>
#include <optional>
#include <string>

#include "vehicle/plugins/pluginrecords.h"

struct PluginCommentaryEvent {
  std::string name;
  double values[3] = {};
  std::uint8_t flags = 0;
};

// The event a request asks for: its name read up to its NUL or 31
// characters, whichever comes first. A request with an empty name, a
// character outside printable ASCII or a value that is not finite is
// refused (none, with a trace line).
std::optional<PluginCommentaryEvent> ReadCommentaryRequest(const CommentaryRequest& request);
