#pragma once
// Team logos on the pit boxes: the material "PBOX%02d" of box i takes the
// first of "Logo<team><year>.bmp", "Logo<team>.bmp" and "<material>.bmp"
// that loads, with <team> the first four characters of the box's pit-group
// name and <year> a four-character code of the mod's name. The logos come
// from the track folder's "LOGOMAP.MAS"; without it nothing changes.
#include <array>
#include <optional>
#include <string>

class PitGroups;
struct Scene;

// A name that stays inside its folder: no folder parts, drive or device
// names. Texture names built from outside texts must be such names.
bool IsPlainFileName(const std::string& name);

// The mod's code: the last run of four digits in its name that does not
// begin the name, else the name's first four characters.
std::string ModLogoCode(const std::string& modName);

// The three texture names of box i; none when a name built from the mod's
// texts is not a plain file name.
std::optional<std::array<std::string, 3>> PitBoxLogoTextures(std::int32_t box, const std::string& groupName,
                                                             const std::string& modName);

// Dresses the boxes of every named pit group (at most 52). `trackFolder` is
// the track's folder (ending in a separator); the mod's name is its "Mod
// Name", else "Game Name". Returns the number of boxes given textures.
int ApplyPitBoxLogos(PitGroups& groups, const std::string& trackFolder, const Scene* scene);
