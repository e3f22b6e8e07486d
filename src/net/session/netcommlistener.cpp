#include "net/session/netcommlistener.h"

#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"

bool NetCommListener::OnTimeRequest(int /*senderId*/, double* time, std::uint8_t* data, int* length) {
  if (data_ == nullptr) return false;
  *time = data_->clock.load();
  if (*length >= 1) {
    data[0] = static_cast<std::uint8_t>(data_->sessionType.load());
    *length = 1;
  }
  return true;
}

void NetCommListener::OnNodeInfo(int index, int id, int kind, const std::uint8_t* data, int length) {
  if (data_ != nullptr) data_->net.OnNodeInfo(index, id, kind, data, length);
}
