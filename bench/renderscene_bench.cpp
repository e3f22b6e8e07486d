// Drawing a scene of 10,000 sections in 50 materials under one shader
// through the render buckets (the buckets are filed again before every
// frame, untimed): on the null device (aim: under 1 ms a frame), and on
// the GL device (Mesa's llvmpipe, 320 x 240 into a render target) next to a
// bare GL loop of the same 10,000 draws, each with a uniform upload (aim:
// within twice the bare loop).
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "foundation/engine/scenerecords.h"
#include "gfxdevice/shaderregisters.h"
#include "offscreengl.h"
#include "platform/glcontext.h"

namespace {

// Takes the place of the device's own vertex program in the bare loop only. The five outputs sit
// at locations 0 to 4 because the pixel program left bound still reads them, so locations and
// types must keep matching it. Specular and texture coordinates are constants. The four rows fill
// uniform locations 0 to 3, which lets one upload at location 0 set the whole transform.
constexpr const char* kBareVertexProgram = R"(#version 450 core
layout(location = 0) uniform vec4 rows[4];
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inDiffuse;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 vDiffuse;
layout(location = 1) out vec4 vSpecular;
layout(location = 2) out vec4 vTex01;
layout(location = 3) out vec4 vTex23;
layout(location = 4) out float vFog;
void main() {
  gl_Position = inPosition.x * rows[0] + inPosition.y * rows[1] + inPosition.z * rows[2] + rows[3];
  vDiffuse = inDiffuse;
  vSpecular = vec4(0.0);
  vTex01 = vec4(0.0);
  vTex23 = vec4(0.0);
  vFog = 1.0;
}
)";

constexpr int kSections = 10000;
constexpr int kMaterials = 50;

// Small quads in front of the eye, 64-byte world vertices, white.
struct SceneOfQuads {
  std::deque<DeviceSection> sections;
  // Sized once, before any section takes the address of an element; resizing later could leave the
  // sections' material pointers dangling.
  std::deque<Material> materials;
  Scene scene;
  View view;

  // One vertex and one index buffer hold every quad; a section is its
  // place in them.
  VertexBuffer* vertices = nullptr;
  IndexBuffer* indices = nullptr;
  // Used again in the destructor, so the device must outlive this object: declare it first.
  vornGraphicsDevice& device;

  explicit SceneOfQuads(vornGraphicsDevice& owner) : device(owner) {
    materials.resize(kMaterials);
    Shader* shader = device.FindShader("L0NOLIGHTING");
    device.CreateVertexBuffer(&vertices, kSections * 4, VertexBuffer::kWorldVertices, 0);
    device.CreateIndexBuffer(&indices, kSections * 6, 0);
    auto* vertexBytes = static_cast<std::uint8_t*>(device.LockVertexBuffer(vertices, 0, 0, 0));
    device.LockIndexBuffer(indices, 0, 0);
    auto* indexWords = static_cast<std::uint16_t*>(indices != nullptr ? indices->lockedPointer : nullptr);
    // If either lock gives no pointer, the loop makes no section at all, and the scene stays
    // empty.
    for (int n = 0; n < kSections && vertexBytes != nullptr && indexWords != nullptr; ++n) {
      DeviceSection& section = sections.emplace_back();
      section.vertexCount = 4;
      section.indexCount = 6;
      // Lays the quads out in 100 columns and 100 rows at depth 10. Section 1234 is column 34 of
      // row 12, so its corner is at x = 6.8 - 10 = -3.2 and y = 1.8 - 7.5 = -5.7. The grid spans
      // about -10 to 9.9 across and -7.5 to 7.45 up, inside the half-extent of 10 that a 90 degree
      // field of view has at this depth.
      const float x = static_cast<float>(n % 100) * 0.2f - 10.0f;
      const float y = static_cast<float>(n / 100) * 0.15f - 7.5f;
      const float corners[4][3] = {{x, y, 10}, {x + 0.1f, y, 10}, {x + 0.1f, y + 0.1f, 10}, {x, y + 0.1f, 10}};
      const std::uint32_t white = 0xFFFFFFFF;
      for (int v = 0; v < 4; ++v) {
        std::uint8_t* vertex = vertexBytes + (n * 4 + v) * 64;
        std::memset(vertex, 0, 64);
        std::memcpy(vertex, corners[v], 12);
        // The colour lies 24 bytes into the 64-byte vertex; the bytes not written here stay zero
        // from the memset.
        std::memcpy(vertex + 24, &white, 4);
      }
      // Counted from the section's own first vertex, so every quad stores the same six values and
      // the draw adds the base vertex. Section 7 has vertices 28 to 31 and indices 42 to 47.
      const std::uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
      std::memcpy(indexWords + n * 6, quad, sizeof quad);
      section.vertexBuffer = vertices;
      section.indexBuffer = indices;
      section.bufferPositions[0] = n * 4;
      section.bufferPositions[1] = n * 6;
      section.primitiveType = 4;
      section.primitiveCount = 2;
      // Neighbouring sections never share a material: sections 0, 50, 100 and so on use the first
      // one, 200 sections to each material. Drawn in filing order, the scene would change material
      // at every draw.
      section.material = &materials[static_cast<std::size_t>(n % kMaterials)];
      section.shader = shader;
      section.passIndex = 2;
    }
    device.UnlockVertexBuffer(vertices, 0);
    device.UnlockIndexBuffer(indices);
    view.width = 320;
    view.height = 240;
    view.centreX = 160;
    view.centreY = 120;
    view.fovVertical = view.fovHorizontal = 1.5707964f;
    view.nearDistance = 1.0f;
    view.farDistance = 1000.0f;
    view.flags = View::kClearTarget;
    // Comes after the fields above are set; the bare loop later copies the view's viewProjection.
    device.UpdateView(&view, 0);
  }

  ~SceneOfQuads() {
    device.ClearSceneState(nullptr);
    device.ReleaseVertexBuffer(vertices, 0);
    device.ReleaseIndexBuffer(indices);
  }

  void File() {
    for (DeviceSection& section : sections) device.FileSection(section);
  }
};

// Counts what one frame changes: shaders (bucket entries) and materials
// with sections.
void CountChanges(vornGraphicsDevice& device, benchmark::State& state) {
  int shaders = 0;
  int materials = 0;
  for (const RenderBucketRecord& bucket : device.buckets) {
    for (const RenderBucketEntry& entry : bucket.entries) {
      ++shaders;
      for (int bucketNumber = 0; bucketNumber < Shader::kPassCount; ++bucketNumber) {
        // An entry does not carry its bucket's number, so the number is found by comparing
        // addresses; it then picks the shader's count for that pass.
        if (&device.buckets[bucketNumber] == &bucket) materials += entry.shader->materialPasses[bucketNumber];
      }
    }
  }
  state.counters["shader changes"] = shaders;
  state.counters["material changes"] = materials;
}

void BM_RenderSceneNullDevice(benchmark::State& state) {
  vornGraphicsDevice device;
  SceneOfQuads quads(device);
  for (auto _ : state) {
    state.PauseTiming();
    quads.File();
    state.ResumeTiming();
    device.RenderScene(&quads.scene, &quads.view);
  }
  quads.File();
  CountChanges(device, state);
  // The device is new in each call of the benchmark, so its running total divided by the
  // iterations gives the draws of one frame.
  state.counters["draws"] = benchmark::Counter(static_cast<double>(device.sectionDraws) / state.iterations());
}
BENCHMARK(BM_RenderSceneNullDevice)->Unit(benchmark::kMillisecond);

// A 320 x 240 render target for both GL loops.
struct Target {
  explicit Target(vornOpenGL& device) : device(device) {
    surface.kind = Surface::kVideoTexture | Surface::kRenderTarget;
    surface.width = 320;
    surface.height = 240;
    surface.formatCode = 8;
    // Zero means success. The benchmark that times the device checks this flag before it draws.
    made = device.CreateSurfaceObjects(&surface, 0) == 0;
  }
  ~Target() {
    // Unbinds the surface before its objects are released, so the device is not left drawing into
    // them.
    device.SetRenderTarget(nullptr, nullptr);
    device.ReleaseSurfaceObjects(&surface);
  }
  vornOpenGL& device;
  Surface surface;
  bool made = false;
};

void BM_RenderSceneGl(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  {
    SceneOfQuads quads(*device);
    Target target(*device);
    if (!target.made) {
      state.SkipWithError("no render target");
      return;
    }
    quads.view.renderTarget = &target.surface;
    std::uint64_t calls = 0;
    for (auto _ : state) {
      state.PauseTiming();
      quads.File();
      state.ResumeTiming();
      // Target and viewport set-up count as part of the frame's GL calls, the read-back below does
      // not. The counter reports the last frame alone.
      const std::uint64_t before = device->Gl()->CallCount();
      device->SetRenderTarget(&target.surface, &quads.view);
      device->SetViewViewport(&quads.view);
      device->RenderScene(&quads.scene, &quads.view);
      calls = device->Gl()->CallCount() - before;
      // Reading one pixel back makes GL finish the frame inside the timed iteration; without it
      // much of the drawing could still be queued. The bare loop does the same, which keeps the
      // two comparable.
      device->Gl()->ReadFramebuffer(RenderTargetFramebuffer(target.surface, 0), 0, 0, 1, 1);
    }
    state.counters["GL calls"] = static_cast<double>(calls);
    quads.File();
    CountChanges(*device, state);
  }
}
// Wall time, because llvmpipe rasterises on threads of its own, which the main thread's processor
// time would miss.
BENCHMARK(BM_RenderSceneGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same draws with nothing of the device between them: a vertex program
// of its own with a plain uniform set before every draw, the emulation's
// pixel program, one layout.
void BM_BareGlLoop(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  {
    SceneOfQuads quads(*device);
    Target target(*device);
    platform::GlContext& context = *device->Gl();
    device->SetRenderTarget(&target.surface, &quads.view);
    device->SetViewViewport(&quads.view);
    quads.File();
    device->RenderScene(&quads.scene, &quads.view);  // binds programs, layout and buffers once
    const unsigned framebuffer = RenderTargetFramebuffer(target.surface, 0);
    std::string log;
    const unsigned program = context.CreateProgram(platform::GlStage::kVertex, kBareVertexProgram, log);
    if (program == 0) {
      state.SkipWithError(log.c_str());
      return;
    }
    context.UseProgram(platform::GlStage::kVertex, program);
    float transform[4][4] = {};
    std::memcpy(transform, &quads.view.viewProjection, sizeof transform);
    for (auto _ : state) {
      for (DeviceSection& section : quads.sections) {
        transform[3][3] = 1.0f + static_cast<float>(section.bufferPositions[0] & 1) * 1e-7f;
        context.SetProgramUniform(program, 0, transform[0], 4);
        // Six indices from the section's first index, with its first vertex as the base.
        context.DrawIndexed(platform::GlPrimitive::kTriangles, 6, section.bufferPositions[1],
                            section.bufferPositions[0]);
      }
      context.ReadFramebuffer(framebuffer, 0, 0, 1, 1);
    }
    // The loop bound its program behind the device's back. Binding the device's own again makes
    // the context agree with what the device believes is bound, before the clean-up uses it.
    context.UseProgram(platform::GlStage::kVertex, device->BoundVertexProgramObject());
    context.DeleteProgram(program);
  }
}
BENCHMARK(BM_BareGlLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
