#include "profile/content/upgradelist.h"

#include "foundation/text/textutil.h"

namespace {

UpgradeList::Reader registeredReader = nullptr;

}  // namespace

void UpgradeList::SetReader(Reader reader) { registeredReader = reader; }

void UpgradeList::Read(const char* fileName) {
  *this = UpgradeList();
  if (registeredReader == nullptr || fileName == nullptr || *fileName == '\0') return;
  if (!registeredReader(fileName, *this)) *this = UpgradeList();
}

const UpgradeClass* UpgradeList::FindClass(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const UpgradeClass& upgradeClass : classes) {
    if (StrIEqual(upgradeClass.name.c_str(), name)) return &upgradeClass;
  }
  return nullptr;
}
