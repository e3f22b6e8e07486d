#pragma once
// What a host NetComm under test stands on: a session clock set by hand,
// the session's cars, the shown lines and the message receipts, each
// registered for the fixture's life.
#include "foundation/base/link.h"
#include "net/support/sessioncars.h"
#include "sessionclockstub.h"
#include "world/events/messagedispatcher.h"

struct HostLinks {
  SessionClockStub clock;
  LinkRegistration<VidManService> clockLink{clock};
  SessionCars cars;
  LinkRegistration<SessionSlots> carsLink{cars};
  ShownLines shown;
  LinkRegistration<OnScreenService> shownLink{shown};
  MessageDispatcher receipts;
  LinkRegistration<MessageDispatcher> receiptsLink{receipts};
};
