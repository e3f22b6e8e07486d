// The null device: every query answers its default, the size helpers count
// what the formats hold, and a loaded mesh's video memory is summed from its
// sections.
#include <gtest/gtest.h>

#include "engine/enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/meshfile.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Checks a vornGraphicsDevice that has no real hardware behind it, together with the free and
// static helpers that turn formats and sizes into numbers. The device tests each build their own
// device, so no state passes between them, apart from the global lastError, which is read straight
// after a refused call. The helper tests walk tables of cases and need no device. The last test
// goes through engine content: it writes a mesh file, loads it into an instance and compares the
// device's sum with one made from the loaded sections.
TEST(NullDevice, AnswersEveryQueryWithItsDefault) {
  vornGraphicsDevice device;
  EXPECT_EQ(device.GetTextureFormat(16, false), 255);
  EXPECT_EQ(device.GetTextureFormat(32, true), 255);
  for (int kind = 0; kind <= 4; ++kind) EXPECT_EQ(device.GetRenderTargetFormat(kind, false), 255) << kind;
  EXPECT_EQ(device.GetTextureMemory(), 0u);
  // The outputs start at -1, which is none of the expected results, so a call that left them alone
  // would fail below.
  std::int32_t width = -1, height = -1, code = -1;
  EXPECT_EQ(device.GetDesktopMode(&width, &height, &code), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(device.GetAdapterCount(), 0);
  EXPECT_EQ(device.GetAdapter(0), nullptr);
  EXPECT_EQ(device.GetColorWriteMask(), 15u);
  EXPECT_EQ(device.GetShadowColor(), 0x80000000u);
  EXPECT_EQ(device.GetCompressedFormats(), 0u);
  EXPECT_FALSE(device.SupportsAnisotropy());
  EXPECT_EQ(device.Present(0), 0);
  EXPECT_TRUE(device.WasPresented());
  EXPECT_EQ(device.SetDefaultState(), 0);
  EXPECT_NE(device.FindShader("l0nolighting"), nullptr);
  // Distinct values in order show that the last argument ends up at index 5.
  device.SetSixValues(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(device.GetSixValues()[5], 6);
  device.BeginScene(false);
  EXPECT_TRUE(device.inScene);
  device.EndScene(false);
  EXPECT_FALSE(device.inScene);
}

TEST(NullDevice, KeepsRecordsButNoDeviceObjects) {
  vornGraphicsDevice device;
  // Starts at a real format so that the overwrite with kUnknown shows. The return value is still
  // the code passed in.
  DeviceFormat format = DeviceFormat::kA8R8G8B8;
  EXPECT_EQ(device.FormatFromCode(&format, 8, 0), 8);
  EXPECT_EQ(format, DeviceFormat::kUnknown);  // the null device knows no formats
  std::int32_t bits = -1, code = -1, levels = -1, kind = -1, width = -1, height = -1;
  device.CodeFromFormat(DeviceFormat::kA8R8G8B8, &bits, &code);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(bits, 0);
  EXPECT_EQ(device.GetImageFileInfo(nullptr, 0, &width, &height, &code, &levels, &kind), 0);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(levels, 0);

  Surface surface;
  // Releasing clears the two texture bits and must leave kRenderTarget standing.
  surface.kind = Surface::kSystemTexture | Surface::kVideoTexture | Surface::kRenderTarget;
  EXPECT_EQ(device.ReleaseSurfaceObjects(&surface), 0);
  EXPECT_EQ(surface.kind, Surface::kRenderTarget);
  // Any non-null address will do as a marker; the lock has to reset it to null while still
  // returning 0.
  surface.lockPointer = &surface;
  EXPECT_EQ(device.LockSurface(&surface, 0, 0, 0), 0);
  EXPECT_EQ(surface.lockPointer, nullptr);

  // A null output pointer is refused with -1 and a message in lastError. Each message is read
  // before the next refusal replaces it.
  EXPECT_EQ(device.CreateVertexBuffer(nullptr, 10, 0x1000, 0), -1);
  EXPECT_STREQ(lastError.errorText, "Invalid VORN vertex buffer pointer");
  EXPECT_EQ(device.CreateIndexBuffer(nullptr, 10, 0), -1);
  EXPECT_STREQ(lastError.errorText, "Invalid VORN index buffer pointer");
  device.flags |= vornGraphicsDevice::kSoftwareVertexPrograms;
  DeviceSection section;
  ASSERT_EQ(device.CreateVertexBuffer(&section.vertexBuffer, 64, 0x1000, 0x1E), 0);
  ASSERT_EQ(device.CreateIndexBuffer(&section.indexBuffer, 96, 2), 0);
  // Of the requested 0x1E, the bits 0xE are kept and 0x10 is dropped, while 0x40 is added.
  EXPECT_EQ(section.vertexBuffer->flags, 0x40u | 0xEu);
  EXPECT_EQ(section.vertexBuffer->streams[0].kind, 0x1000u);
  EXPECT_EQ(section.indexBuffer->capacity, 96);
  std::vector<DeviceSection*> sections{&section};
  // The flags go in by reference: 0x3801 is 0x3800 plus 0x1, and the release takes off 0x3800 but
  // keeps the unrelated low bit.
  std::uint32_t meshFlags = 0x3801;
  device.ReleaseMeshGeometry(sections, meshFlags);
  EXPECT_EQ(section.vertexBuffer, nullptr);
  EXPECT_EQ(section.indexBuffer, nullptr);
  EXPECT_EQ(meshFlags, 0x1u);
}

TEST(NullDevice, RoundsUpToPowersOfTwo) {
  struct Case {
    std::uint32_t size, expected;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{17, 32}, Case{64, 64}}) {
    // The helper returns the result and also writes it back through its argument, so each case
    // works on a copy. Zero gives 1, exact powers stay as they are, and 17 goes up to 32.
    std::uint32_t size = c.size;
    EXPECT_EQ(vornGraphicsDevice::RoundUpToPowerOfTwo(size), c.expected) << c.size;
    EXPECT_EQ(size, c.expected) << c.size;
  }
}

// Each level halves both sides, so 16 x 8 at 4 bytes gives 512 and then 8 x 4 gives 128. For the
// block formats a side counts in fours: 256 x 256 is 64 x 64 blocks of 8 bytes, or 32768, and the
// levels 4, 2 and 1 wide take one whole block each.
TEST(NullDevice, SurfaceMemoryCountsEveryLevel) {
  struct Case {
    std::int32_t width, height, levels, code;
    std::uint64_t bytes;
  };
  const Case cases[] = {
      // 8-byte blocks, at least one a level: 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8.
      {256, 256, 9, 9, 43704},
      {4, 4, 1, 11, 16},        // DXT3: 16-byte blocks
      {16, 8, 2, 8, 512 + 128}, // 4 bytes a pixel
      {16, 16, 1, 4, 256},      // palette: 1 byte
      {16, 16, 1, 7, 768},      // 3 bytes
      {16, 16, 1, 6, 512},
      {16, 16, 1, 17, 0},       // float formats are not counted
  };
  for (const Case& c : cases) {
    Surface surface;
    surface.width = c.width;
    surface.height = c.height;
    surface.mipLevels = c.levels;
    surface.formatCode = c.code;
    EXPECT_EQ(vornGraphicsDevice::GetSurfaceMemory(&surface), c.bytes) << c.width << "x" << c.height << " code " << c.code;
  }
  EXPECT_EQ(vornGraphicsDevice::GetSurfaceMemory(nullptr), 0u);
}

// The depth works as a filter on the code: 0 accepts the code's usual format, while code 8 with 16
// bits matches nothing. The code is returned in every case, even for 99, which has no format.
TEST(PixelFormats, FromCodeNarrowsByDepth) {
  struct Case {
    std::int32_t code, bits;
    DeviceFormat expected;  // kUnknown: the output stays as it was
  };
  const Case cases[] = {
      {8, 0, DeviceFormat::kA8R8G8B8},  {4, 0, DeviceFormat::kP8},        {5, 0, DeviceFormat::kA1R5G5B5},
      {8, 16, DeviceFormat::kUnknown},  {16, 32, DeviceFormat::kR16F},    {17, 32, DeviceFormat::kR32F},
      {3, 16, DeviceFormat::kA4R4G4B4}, {7, 24, DeviceFormat::kR8G8B8},   {7, 32, DeviceFormat::kUnknown},
      {9, 16, DeviceFormat::kDxt1},     {13, 32, DeviceFormat::kDxt5},    {4, 8, DeviceFormat::kP8},
      {99, 0, DeviceFormat::kUnknown},  {14, 32, DeviceFormat::kX8R8G8B8},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, because a case without a match leaves the output alone and would
    // otherwise show the previous result.
    DeviceFormat out = DeviceFormat::kUnknown;
    EXPECT_EQ(FormatFromCode(&out, c.code, c.bits), c.code);
    EXPECT_EQ(out, c.expected) << "code " << c.code << " bits " << c.bits;
  }
  EXPECT_EQ(FormatFromCode(nullptr, 8, 0), 8);
}

// The way back is not an exact inverse: kX1R5G5B5 gives code 5, which FormatFromCode turns into
// kA1R5G5B5. A value outside the enumeration gives 255 and depth 0, as kUnknown does.
TEST(PixelFormats, CodeFromFormatGivesCodeAndDepth) {
  struct Case {
    DeviceFormat format;
    std::int32_t code, bits;
  };
  const Case cases[] = {
      {DeviceFormat::kX1R5G5B5, 5, 16}, {DeviceFormat::kA8P8, 4, 8},    {DeviceFormat::kX8R8G8B8, 14, 32},
      {DeviceFormat::kR16F, 16, 16},    {DeviceFormat::kR32F, 17, 32},  {DeviceFormat::kDxt2, 10, 1},
      {DeviceFormat::kUnknown, 255, 0}, {static_cast<DeviceFormat>(77), 255, 0},
  };
  for (const Case& c : cases) {
    std::int32_t bits = -1, code = -1;
    CodeFromFormat(c.format, &bits, &code);
    EXPECT_EQ(code, c.code) << static_cast<std::uint32_t>(c.format);
    EXPECT_EQ(bits, c.bits) << static_cast<std::uint32_t>(c.format);
  }
  CodeFromFormat(DeviceFormat::kR5G6B5, nullptr, nullptr);  // null outputs are skipped
}

class MeshVideoMemoryTest : public EngineContentTest {};

TEST_F(MeshVideoMemoryTest, CountsTheSectionsOfALoadedMesh) {
  // Four corners and two triangles that share the edge between corners 1 and 2, hence 4 vertices
  // and 6 indices.
  KvmWriter writer = TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 2, 1, 1, 2, 3});
  WriteBytes("quad.kvm", writer.Build());
  Scene scene;
  Instance instance(&scene);
  ASSERT_EQ(LoadMeshFile(instance, "quad.kvm", nullptr, nullptr, 0), 0);
  ASSERT_EQ(instance.meshes.size(), 1u);
  std::vector<const DeviceSection*> sections;
  std::uint64_t expected = 0;
  for (const MeshSection& section : instance.meshes[0]->sections) {
    sections.push_back(&section);
    // Uses the section's own vertex size, so a change of vertex layout does not break the test.
    // Indices take 2 bytes each, 12 for this mesh.
    expected += static_cast<std::uint64_t>(section.vertexCount) * static_cast<std::uint64_t>(section.VertexSize()) +
                2u * static_cast<std::uint64_t>(section.indexCount);
  }
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->vertexCount, 4);
  EXPECT_EQ(sections[0]->indexCount, 6);
  EXPECT_EQ(vornGraphicsDevice::GetMeshVideoMemory(sections), expected);
  EXPECT_EQ(vornGraphicsDevice::GetMeshVideoMemory({}), 0u);
}

}  // namespace
