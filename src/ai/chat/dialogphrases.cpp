/*
 * Reads a phrase file into a list of named types and draws phrases from it. LoadPath hands each
 * content line to the type opened last, and GetRandomPhrase lets the matching type build its text.
 * Loading adds to what the table holds, so a second load without Clear extends it.
 */
#include "ai/chat/dialogphrases.h"


#include "app/config.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"

void DialogPhrases::Load(const char* fileName) {
  if (fileName == nullptr) return;
  const std::optional<std::string> path = JoinFileNameInside(config.DriversDir, fileName);
  if (path) LoadPath(*path);
}

void DialogPhrases::LoadPath(const std::string& path) {
  TextReader reader;
  if (!reader.Open(path, 0, false)) return;
  ConfigLine line;
  DialogPhraseType* current = nullptr;
  int lineNumber = 0;
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    ++lineNumber;
    if (line.Normalise() != ConfigLine::kContent) continue;
    char name[ConfigLine::kSize];
    if (line.GetString("DialogType", std::span<char>(name))) {
      current = FindIgnoringCase(name);
      if (current != nullptr) {
        TRACE(1, "Just FYI, upgrade type \"%s\" at line %d in file \"%s\" already existed, so we will attempt to edit it",
              name, lineNumber, path.c_str());
      } else {
        // Growing the vector may move its elements; current stays valid because it is set again
        // from the new element each time.
        current = &types.emplace_back(name);
      }
    } else if (current != nullptr) {
      current->AddLine(line.line);
    }
  }
  reader.Close();
}

std::string DialogPhrases::GetRandomPhrase(const char* type, RandGenerator& rand) {
  if (type == nullptr) return {};
  // The match is exact here, case included, unlike the lookup while loading. An unknown type gives
  // an empty string, which FlushChat does not send.
  for (DialogPhraseType& t : types)
    if (t.name == type) return t.BuildPhrase(rand);
  return {};
}

DialogPhraseType* DialogPhrases::FindIgnoringCase(std::string_view name) {
  for (DialogPhraseType& t : types) {
    if (t.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t n = 0; same && n < name.size(); ++n) same = AsciiToUpper(t.name[n]) == AsciiToUpper(name[n]);
    if (same) return &t;
  }
  return nullptr;
}
