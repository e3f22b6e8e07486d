/*
 * Checks the command line's words against one table of switches and prints that table as help.
 * CommandLineWords splits the text first; the help check then looks for its own two words, while
 * the refusal check walks the list, looks each word up with Find and steps over the words that are
 * a switch's value. What a value says is not judged here. A new switch needs its row in the table,
 * or it is reported as unknown.
 */
#include "app/commandlineswitches.h"

#include <algorithm>
#include <array>

#include "foundation/text/textutil.h"

namespace {

// How a switch is written: a word alone, a name with its value after "="
// ("seed=5"), or a word followed by a value of its own ("+profile "Name"").
enum class Form { kWord, kEquals, kNextWord, kOptionalNextWord };

// usage and effect are help text; form and ignoresCase decide what is accepted. A row with an
// empty usage is recognised but not listed, as "-h" is, since the "--help" row already shows it.
struct Switch {
  std::string_view name;
  Form form;
  bool ignoresCase;
  std::string_view usage;
  std::string_view effect;
};

constexpr std::array kSwitches = {
    Switch{"trace=", Form::kEquals, false, "trace=N",
           "trace level 0 to 3: 0 none, 1 failures and notable events, 2 also the life-cycle steps, 3 also the frame "
           "markers"},
    Switch{"+logtime", Form::kWord, false, "+logtime", "every trace line starts with the system's uptime in seconds"},
    Switch{"+fullproc", Form::kWord, false, "+fullproc", "do not pin the process to one processor"},
    Switch{"+highprio", Form::kWord, false, "+highprio", "raise the process priority"},
    Switch{"+connect", Form::kOptionalNextWord, false, "+connect [ADDRESS:PORT]",
           "make the program's own folder the working folder; with an address, join that multiplayer session once "
           "the menus are up"},
    Switch{"+host", Form::kWord, false, "+host", "host a multiplayer session once the menus are up"},
    Switch{"+password", Form::kNextWord, false, "+password \"TEXT\"", "the multiplayer game password"},
    Switch{"+gamename", Form::kNextWord, false, "+gamename \"NAME\"", "the name of the hosted multiplayer game"},
    Switch{"+name", Form::kNextWord, false, "+name NAME", "the driver's name in multiplayer sessions"},
    Switch{"+maxplayers", Form::kNextWord, false, "+maxplayers N", "the most players a hosted session takes, 2 to 104"},
    Switch{"+portstart", Form::kNextWord, false, "+portstart N", "the first network port the session tries"},
    Switch{"+queryportstart", Form::kNextWord, false, "+queryportstart N", "the first port of server queries"},
    Switch{"relaunched", Form::kWord, true, "relaunched", "do not show the legal picture"},
    Switch{"config=", Form::kEquals, false, "config=FILE",
           "another configuration file (a relative path inside the installation)"},
    Switch{"+profile", Form::kNextWord, true, "+profile \"NAME\"", "load that player profile"},
    Switch{"noPlayer", Form::kWord, true, "noPlayer", "the local player takes no vehicle"},
    Switch{"+nosound", Form::kWord, true, "+nosound", "run without sound (no mixer, no music)"},
    Switch{"+gentelem", Form::kWord, true, "+gentelem",
           "write the telemetry header of every vehicle into the log folder when the session's cars are loaded"},
    Switch{"seed=", Form::kEquals, false, "seed=N",
           "the seed of a quick race's random draws, 0 to 4294967295 (default 1)"},
    Switch{"drive=", Form::kEquals, false, "drive=1",
           "the player drives the quick race in a window (0, the default: every car is computer-driven)"},
    Switch{"clients=", Form::kEquals, false, "clients=N",
           "a network weekend's host (Config.ini [AUTOLAUNCH] Mode=MultiServer) starts the race once N clients "
           "have loaded, 0 to 32 (default 0: when its practice's time is up)"},
    Switch{"--help", Form::kWord, false, "--help, -h", "print these switches and exit"},
    Switch{"-h", Form::kWord, false, "", ""},
};

bool NameMatches(const Switch& entry, std::string_view word, bool ignoringCase) {
  // Only the "name=" form compares a prefix: from "seed=5" the first 5 characters are compared
  // with "seed=". The other forms compare the whole word, so "+hosting" is not "+host".
  const std::string_view head = word.substr(0, entry.form == Form::kEquals ? entry.name.size() : word.size());
  if (head.size() != entry.name.size()) return false;
  return ignoringCase ? StrIEqual(std::string(head).c_str(), std::string(entry.name).c_str()) : head == entry.name;
}

const Switch* Find(std::string_view word, bool ignoringCase) {
  // A row's own ignoresCase holds even when the caller asks for exact case: "+PROFILE" is found
  // either way, "+HOST" only with ignoringCase.
  for (const Switch& entry : kSwitches)
    if (NameMatches(entry, word, ignoringCase || entry.ignoresCase)) return &entry;
  return nullptr;
}

}  // namespace

std::vector<std::string> CommandLineWords(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : commandLine) {
    if (c == '"') {
      // A quote switches quoting on or off inside a word too, so a"b c"d gives ab cd. Setting
      // inWord makes an empty pair of quotes count as an empty word.
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // The last word may have no blank after it to end it; a quote left open also ends here.
  if (inWord) words.push_back(word);
  return words;
}

bool AsksForSwitchList(std::string_view commandLine) {
  for (const std::string& word : CommandLineWords(commandLine))
    if (word == "--help" || word == "-h") return true;
  return false;
}

std::string SwitchListText() {
  std::string text = "velora: the switches it takes (anything else is refused):\n";
  for (const Switch& entry : kSwitches) {
    if (entry.usage.empty()) continue;
    std::string usage(entry.usage);
    // Pads the usage to 18 characters, or to two more than its length when that is longer:
    // "trace=N" (7) becomes 18, "+connect [ADDRESS:PORT]" (23) becomes 25.
    usage.resize(std::max<std::size_t>(usage.size() + 2, 18), ' ');
    text.append("  ").append(usage).append(entry.effect).append("\n");
  }
  return text;
}

std::vector<std::string> UnknownSwitchRefusals(std::string_view commandLine) {
  std::vector<std::string> refusals;
  const std::vector<std::string> words = CommandLineWords(commandLine);
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (const Switch* known = Find(word, false)) {
      const bool valueFollows = at + 1 < words.size();
      // The next word is the value whatever it looks like: in "+name +host" the second word is
      // taken as the name and is not checked. With nothing after it the switch passes alone.
      if (known->form == Form::kNextWord && valueFollows) ++at;
      // "+connect" may be followed by an address, which is no switch.
      if (known->form == Form::kOptionalNextWord && valueFollows && Find(words[at + 1], true) == nullptr &&
          words[at + 1].find('=') == std::string::npos && words[at + 1].front() != '+')
        ++at;
      continue;
    }
    std::string refusal = "Command line: \"" + word + "\" refused: the program has no such switch";
    // The second search ignores case and serves only the hint: "+HOST" is refused but named as
    // resembling "+host", while "+foo" gets no hint.
    if (const Switch* resembled = Find(word, true))
      refusal += " (switches are written as listed, letter case included: \"" + std::string(resembled->name) + "\")";
    refusals.push_back(refusal + "; --help lists them");
  }
  return refusals;
}
