#pragma once
// The online-service plugin as its users reach it: the object the plugin
// manager accepted (null when none) and forwarders that do nothing and give
// the neutral answer without it. Texts are handed on as given; a null text
// is handed on as "".
#include <cstddef>
#include <cstdint>

struct ServerStats;
struct VeloraOnlinePlugin;

namespace OnlinePlugin {

// Set by the plugin manager while it holds the object.
extern VeloraOnlinePlugin* current;

// The longest friend name, and the longest bookmark name, password and
// comment, that reach the plugin; longer ones are skipped as if accepted.
inline constexpr std::size_t kMaxFriendName = 32;
inline constexpr std::size_t kMaxBookmarkText = 64;

// The object info's version (thousandths); 0 without a plugin.
std::uint32_t Version();
bool SendServerInfo(const ServerStats* stats);
void SendUpdate(const ServerStats* stats);
void EndSession(const ServerStats* stats);
void SessionStarted(const ServerStats* stats);
void BeginSession(const ServerStats* stats);
// The rank factor; 1.0 without a plugin.
float QueryFactor();
// Both tell the plugin the service location first. False on failure.
bool AddFriend(const char* location, const char* name, const char* address, std::uint16_t port);
bool AddBookmark(const char* location, const char* name, const char* address, std::uint16_t port,
                 const char* password, const char* comment);
// Only for a signed-in account (regId above 0); false otherwise.
bool FriendsLoaded(std::int32_t regId);
bool BookmarksLoaded(std::int32_t regId);
// Seconds between statistics updates; 0 without a plugin.
float GetUpdateInterval();
bool ReportVehicleContact(const char* driver, std::int32_t slotId, float strength, const char* otherDriver,
                          std::int32_t otherSlotId);
bool ReportObjectContact(const char* driver, std::int32_t slotId, float strength, const char* objectKind);
void SetServerLocation(const char* location);

}  // namespace OnlinePlugin
