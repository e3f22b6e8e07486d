#include "profile/content/upgradeselection.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "foundation/files/filestream.h"
#include "foundation/text/textutil.h"
#include "profile/content/upgradelist.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// Up to three numbers separated by commas; false when a present number does not read.
bool ReadNumbers(std::string_view text, long long (&values)[3]) {
  std::string copy(text);
  const char* at = copy.c_str();
  for (long long& value : values) {
    while (*at == ' ' || *at == '\t') ++at;
    if (*at == '\0') return true;
    char* end = nullptr;
    const long long read = std::strtoll(at, &end, 0);
    if (end == at) return false;
    value = read;
    at = end;
    while (*at == ' ' || *at == '\t') ++at;
    if (*at == ',') ++at;
  }
  return true;
}

}  // namespace

UpgradeChoice* UpgradeSelection::Find(const char* type) {
  for (UpgradeChoice& choice : choices) {
    if (StrIEqual(choice.type.c_str(), type)) return &choice;
  }
  return nullptr;
}

const UpgradeChoice* UpgradeSelection::Find(const char* type) const {
  return const_cast<UpgradeSelection*>(this)->Find(type);
}

std::int32_t UpgradeSelection::GetLevel(const char* type) const {
  const UpgradeChoice* choice = Find(type);
  return choice != nullptr ? choice->level : 0;
}

void UpgradeSelection::SetLevel(const char* type, std::int32_t level) {
  if (type == nullptr || level < 0 || level > kMaxLevel) return;
  UpgradeChoice* choice = Find(type);
  if (choice == nullptr) choice = &choices.emplace_back(UpgradeChoice{type, 0, 1});
  choice->level = level;
  choice->owned |= std::uint64_t{1} << level;
}

void UpgradeSelection::Read(FileStream& stream) {
  char buffer[256];
  while (stream.ReadLine(buffer, sizeof buffer) != nullptr) {
    std::string_view line(buffer);
    const std::size_t comment = line.find("//");
    const bool commentOnly = comment != std::string_view::npos && Trim(line.substr(0, comment)).empty();
    line = Trim(line.substr(0, comment));
    if (commentOnly) continue;
    if (line.empty() || line.back() == '}') return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string type(Trim(line.substr(0, equals)));
    long long values[3] = {0, 1, 0};
    if (type.empty() || !ReadNumbers(line.substr(equals + 1), values)) continue;
    if (values[0] < 0 || values[0] > kMaxLevel) continue;
    SetLevel(type.c_str(), static_cast<std::int32_t>(values[0]));
    UpgradeChoice* choice = Find(type.c_str());
    choice->owned |= (static_cast<std::uint64_t>(values[1]) & 0xFFFFFFFFu) |
                     ((static_cast<std::uint64_t>(values[2]) & 0xFFFFFFFFu) << 32);
  }
}

std::string UpgradeSelection::GetClassName(const UpgradeList* list) const {
  if (list == nullptr || list->classes.empty()) return {};
  double sum = 0.0;
  for (const UpgradeChoice& choice : choices) {
    for (const UpgradeType& type : list->types) {
      if (!StrIEqual(type.name.c_str(), choice.type.c_str())) continue;
      if (choice.level >= 0 && static_cast<std::size_t>(choice.level) < type.levels.size()) {
        sum += type.levels[static_cast<std::size_t>(choice.level)].classScore;
      }
      break;
    }
  }
  const UpgradeClass* nearest = &list->classes.front();
  for (const UpgradeClass& upgradeClass : list->classes) {
    if (std::fabs(upgradeClass.score - sum) < std::fabs(nearest->score - sum)) nearest = &upgradeClass;
  }
  return nearest->name;
}
