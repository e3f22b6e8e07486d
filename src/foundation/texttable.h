#pragma once
// The localisation table: texts shown to the player, looked up by their key.
// Until a dictionary is loaded every key translates to itself.
#include <string>

class TextTable {
 public:
  // The translated text, or the key itself when the table has none.
  const char* Translate(const char* key) const { return key != nullptr ? key : ""; }
};

extern TextTable textTable;
