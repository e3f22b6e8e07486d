#pragma once
// The texts of a chat line: a sender's name put in front of a line, the
// administration commands a quick-chat text must not send on its own, and
// the choice of the node a whisper is meant for.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Whether the text starts with the prefix, letters compared without regard
// to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Builds the shown chat line, the sender's name, a colon and the text (a null
// name counts as empty), no longer than size - 1 characters. Empty text
// yields an empty string.
std::string FormatChatLine(const char* name, std::string_view text, std::size_t size);

// Whether the text holds, anywhere and with exact case, a command that only
// an administrator gives (a quick-chat text holding one opens the chat line
// for the player to complete instead of being sent).
bool IsAdminCommand(std::string_view text);

// The node a whisper line ("/w name message" or "/whisper name message",
// letters without regard to case) is meant for: the listed name that shares
// the longest start with the text after the command and its blanks, the
// earlier entry on equal counts; -1 when no name shares a letter. `message`
// gets what follows the matched letters, blanks skipped.
int WhisperTarget(std::string_view line, const std::vector<std::string>& names, std::string& message);

// The text of a fixed field of a published record (a name), which need not
// end with a zero.
template <std::size_t N>
std::string FixedText(const std::array<char, N>& field) {
  return std::string(field.data(), strnlen(field.data(), N));
}
