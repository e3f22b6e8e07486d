// "Dialog.ini": whatever the file holds, loading it ends cleanly, every type
// answers a phrase no longer than its lines' longest alternatives together,
// and clearing empties the table.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/chat/dialogphrases.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "Dialog.ini");
  DialogPhrases phrases;
  phrases.LoadPath(path);
  RandGenerator rand;
  for (DialogPhraseType& type : phrases.types) {
    std::size_t longest = 0;
    for (const std::vector<std::string>& line : type.lines) {
      std::size_t most = 0;
      for (const std::string& alternative : line) most = std::max(most, alternative.size());
      longest += most;
    }
    const std::string phrase = phrases.GetRandomPhrase(type.name.c_str(), rand);
    Require(phrase.size() <= longest, "a phrase is one alternative per line");
  }
  phrases.Clear();
  Require(phrases.types.empty(), "cleared");
  return 0;
}
