/*
 * Hands online-service calls on to the plugin object in `current` through its table of function
 * pointers. The two Forward templates check the object and the entry, then pass the plugin's own
 * object pointer first; Version goes through the object info instead. Callers need no plugin check
 * of their own, since a missing object or entry gives the neutral answer.
 */
#include "plugins/onlineplugin.h"

#include <cstring>

#include "plugins/plugintables.h"

namespace OnlinePlugin {

VeloraOnlinePlugin* current = nullptr;

namespace {

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Reads at most limit + 1 bytes, so a huge text is not walked to its end. With limit 32, a text of
// 32 bytes passes, while 33 or more measure 33 and count as longer. Null is not longer.
bool Longer(const char* text, std::size_t limit) { return text != nullptr && strnlen(text, limit + 1) > limit; }

// Calls the entry when there is a plugin that offers it; otherwise the
// neutral answer.
template <typename Result, typename... Args, typename... Given>
Result Forward(Result (*VeloraOnlinePlugin::*entry)(void*, Args...), Result neutral, Given... given) {
  // Result is deduced from the entry and from the neutral value, so both types must match exactly:
  // callers write std::uint8_t{0}, not 0.
  if (current == nullptr || current->*entry == nullptr) return neutral;
  return (current->*entry)(current->base.object, given...);
}

template <typename... Args, typename... Given>
void Forward(void (*VeloraOnlinePlugin::*entry)(void*, Args...), Given... given) {
  if (current != nullptr && current->*entry != nullptr) (current->*entry)(current->base.object, given...);
}

bool Yes(std::uint8_t answer) { return answer != 0; }

}  // namespace

std::uint32_t Version() {
  // The version sits in the object info, not in the online table, so every step towards it is
  // checked here.
  if (current == nullptr || current->base.Info == nullptr) return 0;
  const VeloraPluginObjectInfo* info = current->base.Info(current->base.object);
  return info != nullptr && info->Version != nullptr ? info->Version(info) : 0;
}

bool SendServerInfo(const ServerStats* stats) {
  return Yes(Forward(&VeloraOnlinePlugin::SendServerInfo, std::uint8_t{0}, stats));
}
void SendUpdate(const ServerStats* stats) { Forward(&VeloraOnlinePlugin::SendUpdate, stats); }
void EndSession(const ServerStats* stats) { Forward(&VeloraOnlinePlugin::EndSession, stats); }
void SessionStarted(const ServerStats* stats) { Forward(&VeloraOnlinePlugin::SessionStarted, stats); }
void BeginSession(const ServerStats* stats) { Forward(&VeloraOnlinePlugin::BeginSession, stats); }
float QueryFactor() { return Forward(&VeloraOnlinePlugin::GetRankFactor, 1.0f); }

bool AddFriend(const char* location, const char* name, const char* address, std::uint16_t port) {
  if (current == nullptr) return false;
  // Sent before the length check, so the plugin learns the location even when the name is then
  // skipped.
  SetServerLocation(location);
  if (Longer(name, kMaxFriendName)) return true;
  return Yes(Forward(&VeloraOnlinePlugin::AddFriend, std::uint8_t{0}, Text(name), Text(address), port));
}

bool AddBookmark(const char* location, const char* name, const char* address, std::uint16_t port,
                 const char* password, const char* comment) {
  if (current == nullptr) return false;
  SetServerLocation(location);
  // One text over the limit drops the whole bookmark; nothing is cut to fit.
  if (Longer(name, kMaxBookmarkText) || Longer(password, kMaxBookmarkText) || Longer(comment, kMaxBookmarkText))
    return true;
  return Yes(Forward(&VeloraOnlinePlugin::AddBookmark, std::uint8_t{0}, Text(name), Text(address), port,
                     Text(password), Text(comment)));
}

bool FriendsLoaded(std::int32_t regId) {
  // The && stops at a regId of 0 or below, so the plugin is not called then.
  return regId > 0 && Yes(Forward(&VeloraOnlinePlugin::FriendsLoaded, std::uint8_t{0}, regId));
}
bool BookmarksLoaded(std::int32_t regId) {
  return regId > 0 && Yes(Forward(&VeloraOnlinePlugin::BookmarksLoaded, std::uint8_t{0}, regId));
}
float GetUpdateInterval() { return Forward(&VeloraOnlinePlugin::GetUpdateInterval, 0.0f); }

bool ReportVehicleContact(const char* driver, std::int32_t slotId, float strength, const char* otherDriver,
                          std::int32_t otherSlotId) {
  return Yes(Forward(&VeloraOnlinePlugin::ReportVehicleContact, std::uint8_t{0}, Text(driver), slotId, strength,
                     Text(otherDriver), otherSlotId));
}
bool ReportObjectContact(const char* driver, std::int32_t slotId, float strength, const char* objectKind) {
  return Yes(Forward(&VeloraOnlinePlugin::ReportObjectContact, std::uint8_t{0}, Text(driver), slotId, strength,
                     Text(objectKind)));
}
void SetServerLocation(const char* location) { Forward(&VeloraOnlinePlugin::SetServerLocation, Text(location)); }

}  // namespace OnlinePlugin
