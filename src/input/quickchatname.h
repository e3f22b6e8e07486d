#pragma once
// Label shown for quick-chat key n (1..12): the vote and ping commands in
// the player's text for it (matched without regard to case) show as
// "Vote Yes", "Vote No" or "Ping"; any other text as "Quick Chat #n".
#include <string>

std::string GetQuickChatName(const char* text, int n);
