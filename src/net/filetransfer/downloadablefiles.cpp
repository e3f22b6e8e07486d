/*
 * Judges a file by its extension alone, through two tables: one of the kinds that may be fetched,
 * one of what each kind changes once received. Both are matched by prefix, so a longer extension
 * counts as its kind: "x.gen2" is treated as "gen".
 */
#include "net/filetransfer/downloadablefiles.h"

#include <array>

#include "platform/paths.h"

namespace {

std::string_view Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1);
}

// The extension's first `width` characters equal the kind, case ignored.
bool StartsAs(std::string_view extension, std::string_view kind) {
  return extension.size() >= kind.size() && platform::EqualsIgnoringCase(extension.substr(0, kind.size()), kind);
}

// VCR, TGA, JPG and BMP have no entry in kChanges: they may be fetched, but ChangesOf gives
// kNoChange for them.
constexpr std::array<std::string_view, 17> kDownloadable{"VCR", "DDS", "TBC", "TGA", "VEH", "HDV", "GEN", "SFX", "MAS",
                                                         "INI", "JPG", "BMP", "SCN", "AIW", "GDB", "CAM", "PM"};

struct ChangeKind {
  std::string_view kind;
  std::uint8_t change;
};
constexpr std::array<ChangeKind, 13> kChanges{{
    {"dds", kSkinsChange},
    {"veh", kVehiclesChange},
    {"mas", kVehiclesChange},
    {"hdv", kVehiclesChange},
    {"tbc", kVehiclesChange | kTyreBrandChange},
    {"pm", kVehiclesChange},
    {"sfx", kVehiclesChange},
    {"ini", kVehiclesChange},
    {"gen", kVehiclesChange},
    {"scn", kTracksChange},
    {"aiw", kTracksChange},
    {"gdb", kTracksChange},
    {"cam", kTracksChange},
}};

}  // namespace

bool IsAutoDownloadable(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = Extension(name);
  for (std::string_view kind : kDownloadable) {
    if (StartsAs(extension, kind)) return true;
  }
  return false;
}

std::uint8_t ChangesOf(std::string_view name) {
  const std::string_view extension = Extension(name);
  std::uint8_t changes = kNoChange;
  for (const ChangeKind& entry : kChanges) {
    // No early exit, so the flags of all matching entries are combined. A "tbc" file gives 2 | 8 =
    // 10, vehicles and tyre brands.
    if (StartsAs(extension, entry.kind)) changes |= entry.change;
  }
  return changes;
}
