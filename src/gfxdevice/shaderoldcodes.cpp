/*
 * Brings a shader name into its comparison form: cut to 63 characters, upper-cased, then matched
 * whole against a fixed table of old codes. A match returns the table's name and a miss returns
 * the upper-cased name, so an unknown name is no error.
 */
#include "gfxdevice/shaderoldcodes.h"

#include "foundation/text/textutil.h"

namespace {

// Two codes may share a name (N000 and R000 both give L0NOLIGHTING), so a name can't be turned
// back into its code.
struct OldCode {
  const char* code;
  const char* name;
};

// In the order they are compared: the first match wins.
constexpr OldCode kOldCodes[] = {
    {"S000", "L0SCREENT0"},         {"N000", "L0NOLIGHTING"},          {"N001", "L1USEVERTEXONLY"},
    {"N002", "L2USEVERTEXPIXEL"},   {"N004", "L0NONDIRECTIONALT0"},    {"R000", "L0NOLIGHTING"},
    {"R001", "L0SPECULART0"},       {"R002", "L0CMAPT0"},              {"R003", "L0BUMPT0"},
    {"N005", "L0SHADOWDRAW"},       {"N006", "L0SHADOWDRAWTEX"},       {"N007", "L0SHADOWPROJECT"},
    {"N008", "L0SHADOWPROJECTTEX"}, {"N010", "L1SHADOWDRAW"},          {"N011", "L1SHADOWDRAWTEX"},
    {"N012", "L1SHADOWPROJECT"},    {"N013", "L1SHADOWPROJECTTEX"},    {"N020", "L1NOLIGHTINGT0"},
    {"P000", "L1DIFFUSET0"},        {"P001", "L1DIFFUSET0T1"},         {"P002", "L1DIFFUSET0XT1"},
    {"P003", "L1DIFFUSET0T1T2"},    {"P004", "L1DIFFUSET0T1XT2"},      {"P005", "L1DIFFUSET0XT1T2"},
    {"P006", "L1DIFFUSET0XT1XT2"},  {"P007", "L1DIFFUSET0T1T2T3"},     {"P008", "L1DIFFUSET0T1XT2T3"},
    {"P009", "L1DIFFUSET0XT1T2T3"}, {"P010", "L1DIFFUSET0XT1XT2T3"},   {"P011", "L1DIFFUSET0T1T2XT3"},
    {"P012", "L1DIFFUSET0T1XT2XT3"}, {"P013", "L1DIFFUSET0XT1T2XT3"},  {"P014", "L1DIFFUSET0XT1XT2XT3"},
    {"P100", "L1SPECULART0"},       {"P101", "L1SPECULART0T1"},        {"P102", "L1SPECULART0XT1"},
    {"P110", "L1SPECULARMAPT0"},    {"P115", "L1SPECIALROADT0"},       {"P120", "L1CMAPT0"},
    {"P121", "L1CMAPT0T1"},         {"P122", "L1CMAPT0XT1"},           {"P123", "L1CMAPADDALPHAREFLECTT0"},
    {"P124", "L1CMAPLERPALPHAREFLECTT0"}, {"P130", "L1BUMPT0"},        {"P131", "L1BUMPT0T1"},
    {"P132", "L1BUMPT0XT1"},        {"P140", "L1BUMPCMAPT0"},          {"P150", "L1CMAPSPECT0"},
    {"P151", "L1CMAPSPECMAPT0"},    {"P152", "L1CMAPSPECADDT0"},       {"P161", "L1BUMPSPECMAPT0"},
};
// Adding or removing a row stops the build until this count is changed too.
static_assert(sizeof kOldCodes / sizeof kOldCodes[0] == 51);

}  // namespace

std::string TranslateShaderName(std::string_view name) {
  // Names that differ only after the 63rd character become equal here; an empty name stays empty.
  std::string upper(name.substr(0, 63));
  for (char& c : upper) c = AsciiToUpper(c);
  // "p000" becomes L1DIFFUSET0, but "P0001" matches nothing and comes back unchanged.
  for (const OldCode& old : kOldCodes)
    if (upper == old.code) return old.name;
  return upper;
}
