#pragma once
// The display name of quick-chat control n (1 to 12) from the player's text
// for it: "Vote Yes", "Vote No" and "Ping" for the vote and ping commands
// (any case), otherwise "Quick Chat #n".
#include <string>

std::string GetQuickChatName(const char* text, int n);
