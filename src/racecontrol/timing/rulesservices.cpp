/*
 * Forwards chat to the linked network service, even in the plain form.
 */
#include "racecontrol/timing/rulesservices.h"

#include "app/services/net.h"
#include "foundation/base/link.h"

void RulesServices::SendChat(const char* line) { Linked<NetCommService>().SendChat(line, 1, nullptr); }
