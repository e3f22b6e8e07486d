/*
 * Defines the device's vertex layouts as constant tables and hands out pointers into them. Each
 * layout pairs a list of elements (byte offset, type, attribute location) with the size of a whole
 * vertex, and the two must agree. Callers either walk the arrays by the counts in the header or
 * find a declaration by name. The tables are static, so the pointers stay valid and can be
 * compared as handles.
 */
#include "gfxdevice/vertexdeclarations.h"

#include "foundation/text/textutil.h"
#include "gfxdevice/vertexattributes.h"

namespace {

using T = VertexElementType;
// Coordinate set n sits at location 8 + n, so set 3 is at 11, where the shared shader header
// declares inTex3.
constexpr std::int32_t kTex = VELORA_ATTRIB_TEXCOORD0;

// The last element starts at 56 and takes 8 bytes, which gives the vertex size of 64 used below.
constexpr VertexElement kShadeElements[] = {
    {0, T::kFloat3, VELORA_ATTRIB_POSITION}, {12, T::kFloat3, VELORA_ATTRIB_NORMAL},
    {24, T::kColour, VELORA_ATTRIB_COLOUR0}, {28, T::kColour, VELORA_ATTRIB_COLOUR1},
    {32, T::kFloat2, kTex + 0},              {40, T::kFloat2, kTex + 1},
    {48, T::kFloat2, kTex + 2},              {56, T::kFloat2, kTex + 3},
};

// Tangent and binormal add 24 bytes after the colours, so the first coordinate set moves from 32
// to 56 and the vertex grows from 64 to 88.
constexpr VertexElement kShadeBumpElements[] = {
    {0, T::kFloat3, VELORA_ATTRIB_POSITION}, {12, T::kFloat3, VELORA_ATTRIB_NORMAL},
    {24, T::kColour, VELORA_ATTRIB_COLOUR0}, {28, T::kColour, VELORA_ATTRIB_COLOUR1},
    {32, T::kFloat3, VELORA_ATTRIB_TANGENT}, {44, T::kFloat3, VELORA_ATTRIB_BINORMAL},
    {56, T::kFloat2, kTex + 0},              {64, T::kFloat2, kTex + 1},
    {72, T::kFloat2, kTex + 2},              {80, T::kFloat2, kTex + 3},
};

// Also 64 bytes: one set of four floats at 48 fills the space that two pairs take in
// kShadeElements.
constexpr VertexElement kParticleElements[] = {
    {0, T::kFloat3, VELORA_ATTRIB_POSITION}, {12, T::kFloat3, VELORA_ATTRIB_NORMAL},
    {24, T::kColour, VELORA_ATTRIB_COLOUR0}, {28, T::kColour, VELORA_ATTRIB_COLOUR1},
    {32, T::kFloat2, kTex + 0},              {40, T::kFloat2, kTex + 1},
    {48, T::kFloat4, kTex + 2},
};

// Colour 1 is one float here, and the blend weights four bytes read as a
// colour.
constexpr VertexElement kStandardElements[] = {
    {0, T::kFloat3, VELORA_ATTRIB_POSITION},       {12, T::kFloat3, VELORA_ATTRIB_NORMAL},
    {24, T::kColour, VELORA_ATTRIB_COLOUR0},       {28, T::kFloat1, VELORA_ATTRIB_COLOUR1},
    {32, T::kUByte4, VELORA_ATTRIB_BLEND_INDICES}, {36, T::kColour, VELORA_ATTRIB_BLEND_WEIGHT},
    {40, T::kFloat3, VELORA_ATTRIB_TANGENT},       {52, T::kFloat3, VELORA_ATTRIB_BINORMAL},
    {64, T::kFloat2, kTex + 0},                    {72, T::kFloat2, kTex + 1},
    {80, T::kFloat2, kTex + 2},                    {88, T::kFloat2, kTex + 3},
    {96, T::kFloat2, kTex + 4},                    {104, T::kFloat2, kTex + 5},
    {112, T::kFloat2, kTex + 6},                   {120, T::kFloat2, kTex + 7},
};

// Transformed position with its reciprocal w, the diffuse colour, one
// coordinate set of three values.
constexpr VertexElement kScreenElements[] = {
    {0, T::kFloat4, VELORA_ATTRIB_POSITION},
    {16, T::kColour, VELORA_ATTRIB_COLOUR0},
    {20, T::kFloat3, kTex + 0},
};

// Takes the array by reference so that its length is deduced; a plain pointer would not compile.
template <std::size_t N>
constexpr std::int32_t Count(const VertexElement (&)[N]) {
  return static_cast<std::int32_t>(N);
}

// GShade and PShade share their elements but are separate entries, so their handles differ.
constexpr VertexDeclaration kDeclarations[kDeclarationCount] = {
    {"GShade", "GSHADEDECL", 0, 64, kShadeElements, Count(kShadeElements)},
    {"PShade", "PSHADEDECL", 0, 64, kShadeElements, Count(kShadeElements)},
    {"PShadeBump", "PSHADEBUMPDECL", 0, 88, kShadeBumpElements, Count(kShadeBumpElements)},
    {"Particle", "PARTICLEDECL", 0, 64, kParticleElements, Count(kParticleElements)},
    {"Standard", "STANDARDDECL", 0, 128, kStandardElements, Count(kStandardElements)},
};

// Position, normal, diffuse, specular and four 2-D coordinate sets: the
// "PShade" elements.
constexpr VertexDeclaration kFvfLayouts[kFvfLayoutCount] = {
    {"FVF 0x4D2", nullptr, 0x4D2, 64, kShadeElements, Count(kShadeElements)},
    {"FVF 0x10144", nullptr, 0x10144, 32, kScreenElements, Count(kScreenElements)},
};

}  // namespace

const VertexDeclaration* Declarations() { return kDeclarations; }

const VertexDeclaration* FvfLayouts() { return kFvfLayouts; }

const VertexDeclaration* FindDeclarationByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (const VertexDeclaration& declaration : kDeclarations) {
    // Compares the lookup name: "standarddecl" is found, "Standard" is not. The FVF layouts are
    // not searched.
    if (StrIEqual(declaration.lookupName, name)) return &declaration;
  }
  return nullptr;
}
