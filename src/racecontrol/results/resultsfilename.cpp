/*
 * Builds results file names and prunes old files by recognising the same shape again. The name
 * puts the year first and pads the later fields with zeros, so sorting by name is sorting by age;
 * pruning depends on that.
 */
#include "racecontrol/results/resultsfilename.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "foundation/files/filefinder.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"

namespace {

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char of 0x80 or above can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool AllDigits(const std::string& text, std::size_t begin, std::size_t end) {
  if (begin >= end) return false;
  for (std::size_t i = begin; i < end; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// "Y_M_D_h_m_s-N" + suffix + ".XML" (upper case): six numbers joined by
// '_', a '-', the random number, the suffix exactly, then the extension.
bool IsResultsName(const std::string& upper, const std::string& suffix) {
  std::size_t at = 0;
  for (int field = 0; field < 7; ++field) {
    const char separator = field < 5 ? '_' : field == 5 ? '-' : '\0';
    std::size_t end = at;
    while (end < upper.size() && std::isdigit(static_cast<unsigned char>(upper[end]))) ++end;
    if (!AllDigits(upper, at, end)) return false;
    at = end;
    if (separator != '\0') {
      if (at >= upper.size() || upper[at] != separator) return false;
      ++at;
    }
  }
  const std::string tail = Upper(suffix) + ".XML";
  // The lengths must match as well, so an empty suffix does not accept a name ending in "R1.XML"
  // and files with several sessions are pruned apart from single-session ones. `at` never passes
  // the end, so the subtraction cannot wrap.
  return upper.size() - at == tail.size() && upper.compare(at, tail.size(), tail) == 0;
}

}  // namespace

const char* SessionCode(std::int32_t sessionType) {
  static constexpr const char* kCodes[] = {"TD", "P1", "P2", "P3", "P4", "Q1", "Q2",
                                           "Q3", "Q4", "WU", "R1", "R2", "R3", "R4"};
  return sessionType >= 0 && sessionType <= 13 ? kCodes[sessionType] : "NA";
}

std::string ResultsFileName(const std::tm& local, std::int32_t number, const std::string& suffix) {
  char text[96];
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, number);
  return text + suffix + ".xml";
}

void PruneResultsFiles(const std::string& folder, const std::string& suffix, std::int32_t keep,
                       const std::string& newName) {
  FileFinder finder;
  finder.Search("*.xml", false, folder.c_str(), true);
  // This counts files of every suffix; the limit for the matching names is applied further down.
  if (finder.Count() <= keep) return;
  std::vector<std::string> older;
  for (bool more = finder.First(); more; more = finder.Next()) {
    const std::string name = finder.CurrentFileName();
    if (StrIEqual(name.c_str(), newName.c_str())) continue;
    const std::string upper = Upper(name);
    if (IsResultsName(upper, suffix)) older.push_back(name);
  }
  std::sort(older.begin(), older.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  // One place is left for the new file: with keep 100 and 120 older matches, remain is 99 and the
  // first 21 are deleted. With keep 0 or less, all older matches go.
  const std::size_t remain = keep > 0 ? static_cast<std::size_t>(keep - 1) : 0;
  for (std::size_t i = 0; older.size() - i > remain; ++i) DeleteFileForced(folder + older[i]);
}
