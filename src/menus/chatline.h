#pragma once
// The local player's chat line, as the chat page will submit it.

// Sends the line to the session; then, where this machine has the say over
// the session (offline or hosting) or a car is learning the track, every
// computer driver may answer it.
void SubmitChatLine(const char* line);
