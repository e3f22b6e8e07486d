// NetComm: the ban list the host keeps on disk, and what it gives the
// transport to refuse.
#include <string>

#include "app/config.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "net/session/banlistfile.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/transport/interface.h"
#include "profile/playerfile/playerfile.h"

namespace {

std::string InFolder(std::string folder, const char* name) {
  // An empty folder gets no separator, so the result is then the bare file name.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '\\';
  return folder + name;
}

}  // namespace

std::string NetComm::BanTextPath() {
  std::string folder;
  config.UserDataFolder(folder);
  return InFolder(folder, "bans.txt");
}

std::string NetComm::BanXmlPath() { return InFolder(Linked<PlayerFile>().GetFolder(), "bans.xml"); }

void NetComm::LoadBans() { LoadBansFrom(BanTextPath(), BanXmlPath()); }

void NetComm::LoadBansFrom(const std::string& textPath, const std::string& xmlPath) {
  std::vector<BanEntry>& bans = data_->dispatcher->Bans();
  // The list is emptied first, so when neither file yields entries it ends up empty rather than
  // stale.
  bans.clear();
  if (std::optional<std::vector<BanEntry>> entries = LoadBanFiles(textPath, xmlPath)) bans = std::move(*entries);
  // Without a transport only the list is filled; its addresses reach a transport when this runs
  // again with one present.
  if (data_->transport == nullptr) return;
  for (const BanEntry& ban : bans) data_->transport->AddBan(ban.address.c_str());
}

void NetComm::AddBan(const char* address, const char* name, std::int32_t number) {
  if (address == nullptr) return;
  const BanEntry entry{address, name != nullptr ? name : "", number};
  // A duplicate must match in address, name and identity; the same address under another name is a
  // new entry.
  for (const BanEntry& ban : data_->dispatcher->Bans()) {
    if (ban.address == entry.address && ban.name == entry.name && ban.identity == entry.identity) return;
  }
  // Saving writes the whole list, so the files are read again first to keep entries that are on
  // disk but not in memory.
  LoadBans();
  data_->dispatcher->Bans().push_back(entry);
  SaveBans();
  if (data_->transport != nullptr) data_->transport->AddBan(address);
}

void NetComm::SaveBans() {
  // A failed write is only traced: AddBan still hands the address to the transport.
  if (!WriteBanText(BanTextPath(), data_->dispatcher->Bans()))
    TRACE(1, "NetComm: the ban list could not be written; the old file is kept");
}
