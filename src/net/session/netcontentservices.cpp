/*
 * Answers the content lists from NetComm: the session state as it is, and the track and mod names
 * after reduction to plain file names.
 */
#include "net/session/netcontentservices.h"

#include "net/session/netcomm.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/serverinfo.h"

int NetContentServices::NetworkState() { return net_.GetState(); }

bool NetContentServices::QuerySessionInfo(SessionContentInfo& info) {
  ServerInfo description;
  // On failure info is left untouched.
  if (!net_.SessionDescription(description)) return false;
  info.trackName = ServerInfo::PlainContentName(GetFixedText(description.trackName));
  // The description keeps the mod's file name without its extension.
  const std::string mod = ServerInfo::PlainContentName(GetFixedText(description.modName));
  // An empty name stays empty instead of becoming a bare ".SKM"; "abc" becomes "abc.SKM".
  info.modFileName = mod.empty() ? mod : mod + ".SKM";
  return true;
}
