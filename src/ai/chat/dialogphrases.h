#pragma once
// DialogPhrases: the computer drivers' phrase table, read from "Dialog.ini"
// in the talent folder with the rest of the content.
//
// File: lines normalised as the program's text files are; `DialogType="NAME"`
// starts a type (a name met again, case ignored, adds to the first type of
// that name), every other line is a line of quoted alternatives of the
// current type. Lines before the first type are dropped.
#include <string>
#include <string_view>
#include <vector>

#include "ai/chat/dialogphrasetype.h"
#include "app/services/ai.h"

class DialogPhrases final : public DialogPhrasesService {
 public:
  // Reads the named file of the talent folder; a missing file leaves the
  // table empty.
  void Load(const char* fileName) override;
  // Reads the file at that path (the table is not emptied first).
  void LoadPath(const std::string& path);
  void Clear() override { types.clear(); }
  std::string GetRandomPhrase(const char* type, RandGenerator& rand) override;

  std::vector<DialogPhraseType> types;

 private:
  DialogPhraseType* FindIgnoringCase(std::string_view name);
};
