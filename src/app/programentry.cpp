#include "app/programentry.h"

#include <cstdio>
#include <vector>

#include "app/commandlineswitches.h"
#include "app/config.h"
#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/terminationsignal.h"

std::uint64_t ChoosePinnedProcessor(std::uint64_t processMask, std::uint64_t systemMask) {
  if (processMask == 1) return 0;
  for (int bit = 0; bit < 32; ++bit)
    if (systemMask & (std::uint64_t{1} << bit)) return std::uint64_t{1} << bit;
  return 0;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    const std::string arg = argv[i];
    const bool quote = arg.find(' ') != std::string::npos && arg.find('"') == std::string::npos;
    line += quote ? '"' + arg + '"' : arg;
  }
  return line;
}

namespace {

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

void PrepareProcess(const std::string& commandLine) {
  // One processor for the program's own threads; the window system and the
  // GL context still start on all of them (see platform::UnpinnedStart), so
  // a software renderer draws with every processor.
  if (!Contains(commandLine, "+fullproc")) {
    const std::uint64_t pinned =
        ChoosePinnedProcessor(platform::ProcessAffinityMask(), platform::SystemAffinityMask());
    if (pinned != 0) platform::SetProcessAffinityMask(pinned);
  }
  if (Contains(commandLine, "+highprio")) platform::RaiseProcessPriority();
  if (Contains(commandLine, "+connect")) {
    std::string folder = platform::ExecutablePath().substr(0, 255);
    const auto slash = folder.find_last_of("/\\");
    if (slash != std::string::npos) {
      folder.erase(slash + 1);
      platform::ChangeWorkingFolder(folder);
    }
  }
}

}  // namespace

int ProgramEntry(const std::string& commandLine) {
  // From the first moment a termination signal is held for the front end to
  // act on, so that one that comes while the program starts is reported too.
  platform::InstallTerminationHandler();
  if (AsksForSwitchList(commandLine)) {
    std::fputs(SwitchListText().c_str(), stdout);
    return 0;
  }
  PrepareProcess(commandLine);
  game.version = kProgramVersion;
  game.networkRole = 3;

  // A switch whose value is refused stops the program before it touches a
  // profile: every refusal is told, and the exit status says so.
  std::vector<std::string> refusals;
  const auto keep = [&refusals](std::string refusal) {
    if (!refusal.empty()) refusals.push_back(std::move(refusal));
  };
  const char* text = commandLine.c_str();
  keep(config.ParseCommandLine(text));
  config.Load();
  // The dictionary, until content loading takes it over: the languages
  // folder's file, else "GAME.DIC" of the user-interface folder.
  if (textTable.Load(config.LanguagesDir.c_str(), config.LanguagesFile.c_str()) == -1)
    textTable.Load(config.OptionsDir.c_str(), nullptr);
  Linked<AppUIService>().ParseCommandLine(text);
  trace.SetLogFolder(config.LogDir);
  keep(trace.ParseCommandLine(text));
  keep(Linked<OptionsService>().ParseCommandLine(text));
  Linked<PlayerFileService>().ParseCommandLine(text);
  keep(Linked<NetCommService>().ParseCommandLine(text));
  game.ParseCommandLine(text);
  Linked<SoundService>().ParseCommandLine(text);
  for (std::string& refusal : UnknownSwitchRefusals(commandLine)) keep(std::move(refusal));
  if (!refusals.empty()) {
    for (const std::string& refusal : refusals) {
      std::fprintf(stderr, "%s\n", refusal.c_str());
      TRACE(1, "%s", refusal.c_str());
    }
    return kRefusedCommandLine;
  }

  int status = game.RunMainLoop();
  if (status == 0) status = Linked<OptionsService>().ExitStatus();
  if (status == 0) status = Linked<PlayerFileService>().ExitStatus();
  // How much the path layer listed folders: a start that keeps listing the same
  // folders again shows here.
  TRACE(2, "Folder listings read: %llu", static_cast<unsigned long long>(platform::FolderListingsRead()));
  return status;
}
