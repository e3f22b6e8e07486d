// The skins of the session's drivers, once file transfer brought new ones.
#include "foundation/base/trace.h"
#include "net/session/netcomm.h"
#include "profile/content/skinlist.h"

void NetComm::ApplyDriverSkins() {
  // The helmets are looked for again; the liveries are read from the vehicle
  // folders whenever a car loads.
  skinList.Scan();
  TRACE(1, "NetComm: helmets and skins looked at again after a download");
}
