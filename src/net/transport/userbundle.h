#pragma once
// The body of a UserBundle: members one after another, each a length byte n
// (0 to 255) and n bytes of one user message.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Flitwire {

inline constexpr std::size_t kMaxBundleMember = 255;

// False (nothing appended) for a member over 255 bytes.
bool AppendBundleMember(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> member);
// Calls `member` for each whole member in order; a member whose length runs
// past the body ends the walk. The number of members delivered.
int ForEachBundleMember(std::span<const std::uint8_t> body,
                        const std::function<void(std::span<const std::uint8_t>)>& member);

}  // namespace Flitwire
