/*
 * Turns a driver's name into a file name and finds the first unused numbered path for it.
 * FreeReceivedSetupPath cleans the name itself, so callers pass it raw.
 */
#include "net/session/receivedsetupname.h"

#include <cctype>
#include <cstdio>

#include "foundation/files/filenames.h"

namespace {
constexpr std::size_t kMaxName = 31;
constexpr int kMostSetups = 99;
}  // namespace

std::string PlainSetupName(std::string_view driver) {
  std::string name;
  for (char c : driver.substr(0, kMaxName)) {
    // The cast matters because isalnum is undefined for negative char values. "A/B.c" becomes
    // "A_B_c".
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  // A name of blanks and underscores alone counts as empty.
  const bool empty = name.find_first_not_of(" _") == std::string::npos;
  return empty ? std::string("Unknown") : name;
}

std::optional<std::string> FreeReceivedSetupPath(const std::string& folder, std::string_view driver,
                                                 const std::function<bool(const std::string&)>& exists) {
  const std::string name = PlainSetupName(driver);
  for (int n = 1; n <= kMostSetups; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d.svm", n);
    // With "Ann01.svm" present, the next try is "Ann02.svm". Nothing is reserved, so the file must
    // be created before the next call or the same path comes back.
    const std::optional<std::string> path = JoinFileNameInside(folder, name + number);
    if (!path) return std::nullopt;
    if (!exists(*path)) return path;
  }
  return std::nullopt;
}
