#pragma once
// The host's two integrity sums over its program and track files, which
// the statistics reporter hands on. Each part is computed with its own
// fixed key pair, shared with whatever reads the sums.
#include <array>
#include <cstdint>

class NetDispatcher;

struct IntegrityKeys {
  std::array<std::uint8_t, 2> program;
  std::array<std::uint8_t, 2> dedicatedProgram;
  std::array<std::uint8_t, 2> trackGeometry;
  std::array<std::uint8_t, 2> terrainFile;
  std::array<std::uint8_t, 2> trackDatabase;
  std::uint32_t terrainAddend;
};

inline constexpr IntegrityKeys kIntegrityKeys{{0x5B, 0xC3}, {0x27, 0x91}, {0x6E, 0x14}, {0xA2, 0x3D}, {0x48, 0xF7},
                                              0x2F6B1C85u};

// The dedicated host program whose file the first sum covers when present.
inline constexpr const char* kDedicatedProgramName = "sKarlin Dedicated.exe";

std::array<std::uint32_t, 2> ComputeIntegritySums(NetDispatcher& checks);
