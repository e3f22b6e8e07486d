/*
 * Fills a ProcessorId from the CPUID instruction on x86; on other processors the result keeps its
 * defaults, with identified false.
 */
#include "platform/processorid.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {
namespace {

constexpr std::uint32_t kSignatureMask = 0x3FFF;  // type, family, model, stepping
constexpr unsigned kFirstExtendedLeaf = 0x80000000u;
constexpr unsigned kBrandLeaves[3] = {0x80000002u, 0x80000003u, 0x80000004u};

// Each register holds four characters in memory order. The text ends at the first zero byte, or at
// full length when there is none.
std::string TextOfRegisters(const unsigned* registers, std::size_t count) {
  std::string text(count * 4, '\0');
  std::memcpy(text.data(), registers, text.size());
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

ProcessorId ReadProcessorId() {
  ProcessorId id;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return id;
  // CPUID spreads the vendor text over ebx, edx and ecx in that order, not in register order.
  const unsigned vendorWords[3] = {ebx, edx, ecx};
  id.vendor = TextOfRegisters(vendorWords, 3);
  id.identified = true;
  if (eax >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) id.signature = eax & kSignatureMask;
  // eax now holds the highest extended leaf. The brand is read only if all three of its leaves
  // exist, 16 bytes each, 48 in all.
  if (__get_cpuid(kFirstExtendedLeaf, &eax, &ebx, &ecx, &edx) != 0 && eax >= kBrandLeaves[2]) {
    unsigned brandWords[12] = {};
    for (int leaf = 0; leaf < 3; ++leaf) {
      unsigned* words = brandWords + leaf * 4;
      __get_cpuid(kBrandLeaves[leaf], &words[0], &words[1], &words[2], &words[3]);
    }
    id.brand = TextOfRegisters(brandWords, 12);
  }
#endif
  return id;
}

}  // namespace platform
