/*
 * Answers the player file's question for the local name from NetComm.
 */
#include "net/session/netplayerfilelinks.h"

#include "net/session/netcomm.h"

const char* NetPlayerFileLinks::LocalPlayerName() { return net_.GetConfiguredName(); }
