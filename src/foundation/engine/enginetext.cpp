/*
 * Copies text with a length limit or in ASCII upper case, leaving the source unchanged.
 */
#include "foundation/engine/enginetext.h"

#include "foundation/text/textutil.h"

void StrCopyBounded(char* destination, const char* source, int n) { StrCopyN(destination, source, n); }

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiToUpper(c);
  return upper;
}

std::string BoundedText(const char* text, std::size_t limit) {
  // Null is replaced first, since a string_view must not be built from it.
  return std::string(std::string_view(text != nullptr ? text : "").substr(0, limit));
}
