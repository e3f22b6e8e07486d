/*
 * Packs small user messages into one body and walks them again by their length bytes.
 */
#include "net/transport/userbundle.h"

namespace Flitwire {

bool AppendBundleMember(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> member) {
  if (member.size() > kMaxBundleMember) return false;
  out.push_back(static_cast<std::uint8_t>(member.size()));
  out.insert(out.end(), member.begin(), member.end());
  return true;
}

int ForEachBundleMember(std::span<const std::uint8_t> body,
                        const std::function<void(std::span<const std::uint8_t>)>& member) {
  int count = 0;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t length = body[at];
    // Body 2, a, b, 0 yields two members, the second empty; body 5, a, b yields none, as 6 > 3.
    if (at + 1 + length > body.size()) break;
    member(body.subspan(at + 1, length));
    at += 1 + length;
    ++count;
  }
  return count;
}

}  // namespace Flitwire
