#pragma once
// The device's vertex layouts: the five named declarations and the two FVF
// codes (0x4D2 world vertices, 0x10144 screen vertices), each a list of
// elements at fixed attribute locations (vertexattributes.h). A
// declaration's handle is the address of its table.
#include <cstdint>

// Element types: floats of 1 to 4 components, a colour of four bytes
// (B, G, R, A, read as normalised values), four unsigned bytes.
enum class VertexElementType { kFloat1, kFloat2, kFloat3, kFloat4, kColour, kUByte4 };

struct VertexElement {
  std::int32_t offset;
  VertexElementType type;
  std::int32_t location;
};

struct VertexDeclaration {
  const char* name;        // "PShadeBump"
  const char* lookupName;  // "PSHADEBUMPDECL"; null for the FVF layouts
  std::uint32_t fvfCode;   // 0 for the declarations
  std::int32_t vertexSize;
  const VertexElement* elements;
  std::int32_t elementCount;
};

// The five declarations in their creation order: "GShade", "PShade",
// "PShadeBump", "Particle", "Standard".
inline constexpr int kDeclarationCount = 5;
const VertexDeclaration* Declarations();
// The two FVF layouts.
inline constexpr int kFvfLayoutCount = 2;
const VertexDeclaration* FvfLayouts();
// A declaration by its lookup name (case ignored); null when unknown.
const VertexDeclaration* FindDeclarationByName(const char* name);
