/*
 * Finds the layout name and looks up its language id in a fixed table. A name set by
 * SetKeyboardLayoutName comes before the environment, and "us" is the last resort. The environment
 * is read anew on each call that needs it, so nothing is cached.
 */
#include "platform/keyboardlayout.h"

#include <cstdlib>
#include <mutex>

#include "platform/paths.h"

namespace platform {
namespace {

struct LayoutId {
  const char* name;
  std::uint16_t languageId;
};

constexpr LayoutId kLayouts[] = {
    {"us", 0x0409}, {"gb", 0x0809}, {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x040A}, {"it", 0x0410},
    {"pt", 0x0816}, {"br", 0x0416}, {"nl", 0x0413}, {"be", 0x080C}, {"ch", 0x0807}, {"at", 0x0C07},
    {"se", 0x041D}, {"no", 0x0414}, {"dk", 0x0406}, {"fi", 0x040B}, {"is", 0x040F}, {"pl", 0x0415},
    {"cz", 0x0405}, {"sk", 0x041B}, {"hu", 0x040E}, {"ru", 0x0419}, {"ua", 0x0422}, {"tr", 0x041F},
    {"gr", 0x0408}, {"jp", 0x0411}, {"kr", 0x0412}, {"cn", 0x0804}, {"ca", 0x0C0C}, {"latam", 0x080A},
};
constexpr std::uint16_t kUsEnglish = 0x0409;

// Guards injectedLayout, which may be set and read from different threads.
std::mutex layoutMutex;
std::string injectedLayout;

std::string EnvironmentLayout() {
  const char* list = std::getenv("XKB_DEFAULT_LAYOUT");
  if (list == nullptr) return "";
  const std::string layouts(list);
  // "de,us" gives "de". Without a comma, find returns npos and substr takes the whole text.
  return layouts.substr(0, layouts.find(','));
}

}  // namespace

std::uint16_t LanguageIdOfLayout(const std::string& xkbLayout) {
  for (const LayoutId& layout : kLayouts)
    if (EqualsIgnoringCase(xkbLayout, layout.name)) return layout.languageId;
  return kUsEnglish;
}

std::string KeyboardLayoutName() {
  std::string name;
  {
    std::lock_guard<std::mutex> lock(layoutMutex);
    // Copied under the lock, so the rest works on a private string.
    name = injectedLayout;
  }
  if (name.empty()) name = EnvironmentLayout();
  return name.empty() ? "us" : name;
}

std::uint16_t KeyboardLanguageId() { return LanguageIdOfLayout(KeyboardLayoutName()); }

void SetKeyboardLayoutName(const std::string& xkbLayout) {
  std::lock_guard<std::mutex> lock(layoutMutex);
  injectedLayout = xkbLayout;
}

}  // namespace platform
