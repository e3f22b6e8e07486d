/*
 * Compares the text with three fixed commands, treating null as empty, before falling back to a
 * number.
 */
#include "input/quickchatname.h"

#include "foundation/text/textutil.h"

std::string GetQuickChatName(const char* text, int n) {
  const char* said = text != nullptr ? text : "";
  if (StrIEqual(said, "/vote yes")) return "Vote Yes";
  if (StrIEqual(said, "/vote no")) return "Vote No";
  if (StrIEqual(said, "/ping")) return "Ping";
  // Any n outside 2..12, such as 13, is labelled 1.
  return "Quick Chat #" + std::to_string(n >= 2 && n <= 12 ? n : 1);
}
