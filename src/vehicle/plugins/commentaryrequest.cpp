/*
 * Turns a request record into an event that owns its name, checking the name and then each value,
 * so the caller gets a whole event or none.
 */
#include "vehicle/plugins/commentaryrequest.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/trace.h"

namespace {

// 31, since the array has 32 bytes.
constexpr std::size_t kMaxName = sizeof(CommentaryRequest::name) - 1;

bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::optional<PluginCommentaryEvent> ReadCommentaryRequest(const CommentaryRequest& request) {
  const char* begin = request.name;
  // Without a NUL in the first 31 bytes this is the end of that range, so the last byte is not
  // read.
  const char* end = std::find(begin, begin + kMaxName, '\0');
  PluginCommentaryEvent event;
  event.name.assign(begin, end);
  if (event.name.empty()) {
    TRACE(1, "Plugin commentary request refused: no event name");
    return std::nullopt;
  }
  if (!std::all_of(event.name.begin(), event.name.end(), Printable)) {
    TRACE(1, "Plugin commentary request refused: the event name holds unprintable characters");
    return std::nullopt;
  }
  // One bad value refuses the whole request.
  for (int i = 0; i < 3; ++i) {
    const double value = request.values[i];  // a copy: the packed field may be unaligned
    if (!std::isfinite(value)) {
      TRACE(1, "Plugin commentary request \"%s\" refused: value %d is not finite", event.name.c_str(), i + 1);
      return std::nullopt;
    }
    event.values[i] = value;
  }
  event.flags = request.flags;
  return event;
}
