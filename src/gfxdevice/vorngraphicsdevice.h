#pragma once
// The lower-case "vorn" prefix marks the core classes of the 3-D engine beneath
// the game: this device family (vornGraphicsDevice, vornOpenGL) and its views.
//
// vornGraphicsDevice: the one door to the graphics hardware. Used as it is,
// it is the headless device: nothing is drawn and no GPU object exists, yet
// it tracks the device state, gives neutral answers (format 255, size 0) and
// binds shaders to mesh sections so scenes load the same way. Start flag
// 0x01 selects it; otherwise the engine makes vornOpenGL.
//
// Operations that can fail return 0 or -1 after writing the last-error
// store (code -1 error, -2 warning); look-ups return null or 255.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/containers/itemlist.h"
#include "foundation/engine/enginedevice.h"
#include "foundation/engine/particlesystemrecord.h"
#include "foundation/engine/projectorinstance.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/shadowitem.h"
#include "foundation/engine/shadowobject.h"
#include "foundation/engine/surface.h"
#include "foundation/math/enginematrix.h"
#include "gfxdevice/adapterinfo.h"
#include "gfxdevice/devicerect.h"
#include "gfxdevice/devicesection.h"
#include "gfxdevice/bufferpools.h"
#include "gfxdevice/debugoverlay.h"
#include "gfxdevice/devicequery.h"
#include "gfxdevice/linesegment.h"
#include "gfxdevice/meshdebugsubject.h"
#include "gfxdevice/pixelconvert.h"
#include "gfxdevice/pixelformat.h"
#include "gfxdevice/samplerstate.h"
#include "gfxdevice/surfaceobject.h"
#include "gfxdevice/texturestagecache.h"
#include "gfxdevice/renderstatecache.h"
#include "gfxdevice/renderbucket.h"
#include "gfxdevice/scenedrawlinks.h"
#include "gfxdevice/shader.h"
#include "gfxdevice/shaderconstantstate.h"
#include "gfxdevice/shaderprograms.h"

class EngineTimer;
class EngineTextParser;
struct Material;
struct Scene;

class vornGraphicsDevice : public EngineDevice, public StageOutput {
 public:
  // The shader every device has: unlit, one pass of the emulation.
  static constexpr const char* kBuiltInShader = "L0NOLIGHTING";
  // The shader a material falls back to when none of its names exists.
  static constexpr const char* kFallbackShader = "L0DIFFUSET0";

  // Device flag bits (the flag word is EngineDevice::flags).
  static constexpr std::uint32_t kMipLinear = 0x1;
  static constexpr std::uint32_t kAnisotropicMin = 0x2;
  static constexpr std::uint32_t kFixedFunctionOnly = 0x4;
  static constexpr std::uint32_t kShaderLevel1Cap = 0x8;
  static constexpr std::uint32_t kShaderLevel2Cap = 0x10;
  static constexpr std::uint32_t kShaderLevelCaps = 0x1C;
  static constexpr std::uint32_t kDot3 = 0x20;
  static constexpr std::uint32_t kSelectModulate = 0x40;
  static constexpr std::uint32_t kSoftwareVertexPrograms = 0x80;
  static constexpr std::uint32_t kDepthBias = 0x100;
  static constexpr std::uint32_t kTableFog = 0x1000;
  static constexpr std::uint32_t kVertexFog = 0x2000;
  static constexpr std::uint32_t kAnisotropicMag = 0x4000;
  static constexpr std::uint32_t kDxt1 = 0x8000;
  static constexpr std::uint32_t kDxtBits = 0xF8000;
  static constexpr std::uint32_t kProjectedTextures = 0x100000;
  static constexpr std::uint32_t kMipmaps = 0x200000;
  static constexpr std::uint32_t kCubeMipmaps = 0x400000;
  static constexpr std::uint32_t kVolumeMipmaps = 0x800000;
  static constexpr std::uint32_t kDefaultStateMade = 0x8000000;

  vornGraphicsDevice();
  ~vornGraphicsDevice() override;

  // The operations in slot order (0 to 184). What the null device does is
  // the default here; "nothing" and constant answers are its whole work.
  // ---- 0-9 ----
  void AddAdapter(std::unique_ptr<AdapterInfo> adapter);
  void RemoveAdapter(AdapterInfo* adapter);
  // Volume textures keep no per-level objects: the GL device refuses them.
  virtual int GetBestSurface(Surface* /*surface*/, SurfaceLevel* /*out*/, std::int32_t /*level*/,
                             std::int32_t /*kind*/) {
    return 0;
  }
  // One level and face of a surface's object of a kind (0: its own kinds,
  // textures before surfaces, system before video).
  virtual int GetBestSurface(Surface* /*surface*/, SurfaceLevel* /*out*/, std::int32_t /*level*/,
                             std::int32_t /*kind*/, std::int32_t /*face*/) {
    return 0;
  }
  virtual void ReleaseBestSurface(Surface* /*surface*/, const SurfaceLevel& /*level*/, std::int32_t /*kind*/) {}
  virtual int SetupHWDevice() { return 0; }
  virtual void BindVertexStream(const VertexStream& /*stream*/, std::uint32_t /*fvf*/,
                                std::uintptr_t /*declaration*/, bool /*useFvf*/) {}
  virtual void BindGeometryStreams(VertexBuffer& /*buffer*/, bool /*useFvf*/) {}
  virtual void BindIndexBuffer(IndexBuffer& /*buffer*/) {}
  // Makes a pass's programs current (only those that differ from the
  // current ones are sent) and answers their records (null arguments skip).
  virtual void SetShaderPass(Shader* shader, std::int32_t pass, VertexProgram** vertexProgram,
                             PixelProgram** pixelProgram);
  // ---- 10-19 ----
  virtual void SetRenderState(std::uint32_t /*state*/, std::uint32_t /*value*/) {}
  // Binds the textures of the material's current stages and sets each
  // stage's presets and sampler values; the stage after the last is
  // disabled. Every value goes through the stage and sampler records, so a
  // material set twice in a row sends nothing the second time.
  virtual void SetMaterialStages(Material* material, DeviceSection* section);
  // One shadow onto its receivers and extra batches; with the item's
  // texture projected from the caster through the shadow view.
  virtual void DrawShadowObject(ShadowObject* object, View* view, const ShadowItem* item);
  // The scene's static and dynamic shadow lists, as its flags ask, with the
  // clip planes nudged towards the view and put back afterwards.
  virtual void DrawShadowLists(Scene* scene, View* view);
  // The projectors of the list the view sees (at most the scene's limit,
  // nearest first, the current one always), each onto its sections.
  virtual void DrawProjectors(std::vector<ProjectorInstance*>& list, View* view, Scene* scene);
  // The systems of one of the scene's particle lists, through the scene
  // engine's drawing, in a view that draws particles.
  void DrawSceneParticles(OwnedList<ParticleSystemRecord>& list, Scene* scene, View* view);
  virtual void Reserved15() {}
  // Draws one render bucket shader by shader, material by material. Pass
  // flags: bit 0 normal drawing, bit 1 the mirrored copies. With clear the
  // bucket and the filed sections are emptied afterwards.
  virtual void RenderBucket(Scene* scene, View* view, std::int32_t bucket, std::int32_t passFlags, bool clear);
  virtual void SetDepthWrite(bool /*on*/) {}
  // Plain pixel work on both devices (pixelconvert.h).
  virtual void CopyPixelsKeyed(const void* source, std::int32_t sourcePitch, void* destination,
                               std::int32_t destinationPitch, std::int32_t width, std::int32_t height,
                               std::uint32_t key, std::int32_t code) {
    ::CopyPixelsKeyed(source, sourcePitch, destination, destinationPitch, width, height, key, code);
  }
  virtual void FillPixels(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height,
                          std::uint32_t value, std::int32_t code) {
    ::FillPixels(pixels, pitch, width, height, value, code);
  }
  // ---- 20-29 ----
  // The debug drawings of one section of an instance its flags ask for:
  // vertex normals (and tangent frames) of the length the holder gives,
  // collision segments, the bounding box. Nothing without any flag.
  virtual void DrawMeshDebug(const float* length, const MeshDebugSubject* subject, DeviceSection* section);
  // Recomputes the overlay's rectangles from the back buffer's size and the
  // overlay's two screen fractions.
  virtual void LayoutDebugOverlay();
  int CreateApi() override { return Initialize(); }
  // Forgets the fog state, then makes the shader resources: 0 or -1.
  virtual int Initialize();
  int ReleaseApi() override { return Shutdown(); }
  virtual int Shutdown() { return 0; }
  virtual void ResetFogState() { fogCache = FogCache{}; }
  virtual void Reserved25() {}
  virtual int Reserved26() { return 0; }
  virtual void EnumerateAdapters(std::uint32_t /*startFlags*/) {}
  // Fills a driver's flags, multisample support and modes: 0 or -1.
  virtual int EnumerateVideoModes(VideoDriver& /*driver*/) { return 0; }
  // CreateDevice: EngineDevice's.
  // ---- 30-39 ----
  // GetDesktopMode: EngineDevice's.
  virtual void ReleaseDevice() {}
  // SetModeLimits: EngineDevice's.
  // Sets the shader levels from the shader version words: 0, or -1 for a
  // pair the engine cannot use.
  virtual int ChooseShaderLevels(std::uint32_t vertexVersion, std::uint32_t pixelVersion);
  // The game window through the window system the handle names (a
  // platform::WindowSystem*): mode 1 windowed, else full screen. 0 or -1.
  virtual int CreateMainWindow(std::intptr_t windows, std::int32_t width, std::int32_t height, std::int32_t mode);
  virtual void DestroyMainWindow(std::intptr_t windows);
  const std::int32_t* GetSixValues() const { return sixValues; }
  void SetSixValues(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f);
  Surface* GetRenderTargetSurface() const { return renderTargetSurface; }
  void SetRenderTargetSurface(Surface* surface) { renderTargetSurface = surface; }
  // ---- 40-49 ----
  // The device's drawing interface (the GL layer of vornOpenGL); null
  // before creation.
  virtual void* GetD3DDevice() const { return nullptr; }
  // The null device knows no device formats: format 0, code 255.
  virtual std::int32_t FormatFromCode(DeviceFormat* out, std::int32_t code, std::int32_t /*bits*/) const;
  virtual void CodeFromFormat(DeviceFormat format, std::int32_t* bits, std::int32_t* code) const;
  // The format code used for textures of that bit depth (16 or 32), with or
  // without an alpha channel.
  virtual std::int32_t GetTextureFormat(std::int32_t /*bits*/, bool /*alpha*/) const { return kNoFormatCode; }
  std::int32_t GetTextureFormatEx(std::int32_t bits, bool alpha, std::int32_t /*unused*/) const {
    return GetTextureFormat(bits, alpha);
  }
  virtual std::uint64_t GetTextureMemory() const { return 0; }
  std::uint64_t GetLowTextureMemory() const { return lowTextureMemory; }
  void SetLowTextureMemory(std::uint64_t bytes) { lowTextureMemory = bytes; }
  virtual void SetDebugOverlayMode(bool shown, bool bars) {
    overlayShown = shown;
    overlayBars = bars;
  }
  // Each fraction clamped to 0..1; the layout follows.
  virtual void SetDebugOverlayPosition(float x, float y);
  // ---- 50-59 ----
  // Once a frame: the texture-memory watch (the reduction raised when
  // memory runs short or textures had to be made after eviction), then the
  // overlay. The null device does neither.
  virtual void DrawDebugOverlay() {}
  std::int32_t GetAdapterCount() const { return adapters.Count(); }
  std::int32_t GetCurrentAdapter() const { return currentAdapter; }
  // Adapter n, null when out of range.
  AdapterInfo* GetAdapter(std::int32_t n) const { return adapters.GetItemAt(n); }
  // The adapter's identifier as text; the null device writes an empty text.
  virtual std::string GuidToText(const AdapterInfo& /*adapter*/) const { return ""; }
  virtual void Reserved55() {}
  virtual void SetRenderFlags(std::uint32_t /*word*/, std::uint32_t /*blendPair*/, std::uint32_t /*alphaRef*/) {}
  virtual void SetColorWriteMask(std::uint32_t /*flags*/) {}
  virtual std::uint32_t GetColorWriteMask() const { return 15; }
  virtual int CreateSurfaceObjects(Surface* /*surface*/, std::int32_t /*mipLevels*/) { return 0; }
  // ---- 60-69 ----
  // The null device holds no objects: clears the kind bits 1, 2, 4 and 8.
  virtual int ReleaseSurfaceObjects(Surface* surface);
  virtual int TouchSurfaceObjects(Surface* /*surface*/) { return 0; }
  virtual int CreateTextureObject(Surface* /*surface*/, std::int32_t /*levels*/, std::uint32_t /*usage*/,
                                  std::int32_t /*code*/, std::int32_t /*pool*/) {
    return 0;
  }
  // The last presented frame (or a rectangle of it: width and height above
  // 0) into an image file: the path given, or the next free "GRAB_" name in
  // the screenshot folder in the requested format (1 BMP, 3 PNG, 4 DDS,
  // other JPG). 0 or -1.
  virtual int SaveScreenshot(Surface* /*surface*/, std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*width*/,
                             std::int32_t /*height*/, const char* /*path*/, std::int32_t /*format*/) {
    return 0;
  }
  // The default render state: does nothing (0) once it exists.
  virtual int SetDefaultState() { return 0; }
  virtual void ReleaseDefaultState() {}
  // Releases what the device holds for drawing: the scene engine's shadow
  // maps first learn that their copies go; the null device has nothing of its
  // own, and the particle buffers it asks the scene engine to release (with
  // the flag) and to make again.
  virtual int ReleaseDeviceResources(bool /*textures*/, bool particles, bool /*defaultState*/,
                                     bool /*backBuffer*/) {
    if (sceneLinks.releaseShadowTargets) sceneLinks.releaseShadowTargets();
    if (particles) ReleaseParticleResources();
    return 0;
  }
  virtual int RestoreDeviceResources() {
    RestoreParticleResources();
    return 0;
  }
  void ReleaseParticleResources() {
    if (particleBufferReleaser) particleBufferReleaser();
  }
  void RestoreParticleResources() {
    if (particleBufferRestorer) particleBufferRestorer();
  }
  virtual int CreateZBuffer(Surface* /*surface*/) { return 0; }
  virtual int CreateZBufferForSamples(Surface* /*surface*/, std::uint32_t /*multisampleBit*/) { return 0; }
  // ---- 70-79 ----
  virtual int ReleaseZBuffer(Surface* /*surface*/) { return 0; }
  virtual int CopySurfaceLevels(Surface* /*source*/, std::int32_t /*sourceKind*/, Surface* /*destination*/,
                                std::int32_t /*destinationKind*/, std::uint32_t /*flags*/) {
    return 0;
  }
  virtual int CopySurface(Surface* /*source*/, Surface* /*destination*/, std::int32_t /*level*/) { return 0; }
  virtual int LoadTextureFromMemory(const std::uint8_t* /*data*/, std::size_t /*size*/, Surface* /*surface*/,
                                    std::int32_t /*kind*/, std::int32_t /*skipLevels*/) {
    return 0;
  }
  virtual int Reserved74() { return 0; }
  // The null device reads no image: 0 x 0, code 255, no levels, kind 0.
  virtual int GetImageFileInfo(const std::uint8_t* data, std::size_t size, std::int32_t* width, std::int32_t* height,
                               std::int32_t* code, std::int32_t* levels, std::int32_t* kind);
  virtual bool IsDDSFile(const std::uint8_t* /*data*/, std::size_t /*size*/) const { return false; }
  // Level 0 of a face of a cube texture (no object when there is none).
  virtual SurfaceLevel GetCubeFace(Surface* /*surface*/, std::int32_t /*face*/) { return SurfaceLevel{}; }
  static std::uint32_t RoundUpToPowerOfTwo(std::uint32_t& size) { return ::RoundUpToPowerOfTwo(size); }
  virtual std::int32_t GetRenderTargetFormat16(bool /*floating*/) const { return kNoFormatCode; }
  // ---- 80-89 ----
  virtual std::int32_t GetRenderTargetFormat32(bool /*floating*/) const { return kNoFormatCode; }
  // Kind 1 by the video mode's depth, 2 the 16-bit, 3 the 32-bit form.
  virtual std::int32_t GetRenderTargetFormat(std::int32_t kind, bool floating) const;
  // Vertex and index bytes of a mesh's sections (88, 128 or 64 bytes a
  // vertex by the layout flags, 2 bytes an index).
  static std::uint64_t GetMeshVideoMemory(const std::vector<const DeviceSection*>& sections);
  static std::uint64_t GetSurfaceMemory(const Surface* surface) { return SurfaceMemory(surface); }
  virtual int CopyRect(Surface* /*source*/, std::int32_t /*sourceX*/, std::int32_t /*sourceY*/,
                       Surface* /*destination*/, std::int32_t /*destinationX*/, std::int32_t /*destinationY*/,
                       std::int32_t /*width*/, std::int32_t /*height*/, std::uint32_t /*colourKey*/) {
    return 0;
  }
  // A copy that stretches the source rectangle over a destination rectangle
  // of another size; each is clipped to its own surface first.
  virtual int CopyRectScaled(Surface* /*source*/, PixelRect /*from*/, Surface* /*destination*/, PixelRect /*to*/,
                             std::uint32_t /*colourKey*/) {
    return 0;
  }
  virtual int ClearRect(std::int32_t /*count*/, const DeviceRect* /*rects*/, std::uint32_t /*colour*/) { return 0; }
  virtual int FillRect(Surface* /*surface*/, std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*width*/,
                       std::int32_t /*height*/, std::uint32_t /*colour*/, std::int32_t /*face*/) {
    return 0;
  }
  // The pitch of the locked level (its pixels in the lock pointer), 0 on
  // failure. The null device has no pixels: the lock pointer is cleared.
  virtual std::int32_t LockSurface(Surface* surface, std::int32_t level, std::int32_t kind, std::int32_t face);
  virtual void UnlockSurface(Surface* /*surface*/, std::int32_t /*level*/, std::int32_t /*kind*/,
                             std::int32_t /*face*/) {}
  virtual int RefreshSurface(Surface* /*surface*/, std::int32_t /*from*/, std::int32_t /*to*/) { return 0; }
  // ---- 90-99 ----
  virtual int RefreshTexture(Surface* /*surface*/, std::int32_t /*from*/, std::int32_t /*to*/) { return 0; }
  // Gives a texture frame its up-to-date video copy (made, reused from an
  // unused texture of the same shape, or made after eviction) and stamps its
  // last use: 1 when it may be bound, 0 when not (or no frame).
  virtual int MakeTextureResident(Surface* texture);
  // The frame's video texture, halved by the texture reduction when large:
  // 0, -1 when it cannot be made, -2 when it exists already.
  virtual int CreateVideoTexture(Surface* /*texture*/) { return 0; }
  // Drops the frame's video texture (render targets only when asked).
  virtual int ReleaseVideoTexture(Surface* texture, bool renderTargetsToo = true);
  // Drops resident textures' video copies, walking the texture list from the
  // front, until at least wantedBytes of texture memory are free (0 drops
  // every one).
  virtual void EvictTextures(bool renderTargetsToo, std::uint64_t wantedBytes);
  // The polygons' device buffers belong to the scene engine: this asks its
  // registered releaser to free them, and does nothing without one.
  virtual void ReleasePolygonBuffers() {
    if (polygonBufferReleaser) polygonBufferReleaser();
  }
  virtual int Reserved96() { return 0; }
  // Empties all four pools, freeing each buffer's device objects and record.
  virtual int DestroyBufferPools();
  // Locks every buffer of the four pools whole.
  virtual void LockPools();
  // Unlocks the static-vertex, dynamic-vertex and static-index pools.
  virtual void UnlockPools();
  // ---- 100-109 ----
  // Deletes every released or unused buffer of the chosen pools.
  virtual void CompactPools(bool vertexPools = true, bool indexPools = true);
  virtual void Reserved101() {}
  // Releases the device buffers of the chosen pools, keeping the records.
  virtual void ReleasePoolObjects(bool vertexPools = true, bool indexPools = true);
  // Reservations: a buffer of the pool (null: the default pool of the kind)
  // and the first vertex or index reserved; 0, or -1 when no buffer can be
  // made or locked. A reservation leaves its buffer locked.
  virtual int AllocDynamicVertices(VertexBufferPool* pool, std::int32_t capacity, std::int32_t count, std::uint32_t kinds,
                                   VertexBuffer** out, std::int32_t* start, bool ownBuffer);
  virtual int AllocDynamicIndices(IndexBufferPool* pool, std::int32_t capacity, std::int32_t count, IndexBuffer** out,
                                  std::int32_t* start);
  virtual int AllocStaticVertices(VertexBufferPool* pool, std::int32_t size, std::int32_t count, std::uint32_t kinds,
                                  VertexBuffer** out, std::int32_t* start, std::uintptr_t owner, bool matchOwner);
  virtual int AllocStaticIndices(IndexBufferPool* pool, std::int32_t size, std::int32_t count, IndexBuffer** out,
                                 std::int32_t* start, std::uintptr_t owner, bool matchOwner);
  // Copies a section's vertices (and indices when asked) into its locked
  // buffers, at its own positions when asked, else at their starts.
  virtual void CopySectionGeometry(DeviceSection* section, bool indices, bool takePositions);
  // Upload modes: per instance (the owner's own buffers) and dynamic.
  static constexpr std::uint32_t kUploadPerInstance = 0x100000;
  static constexpr std::uint32_t kUploadDynamic = 0x200000;
  // Copies one section into device buffers of the mode: 1, or 0 when no
  // buffer space can be found even after eviction.
  virtual int UploadSection(DeviceSection* section, std::uint32_t mode, std::uintptr_t owner = 0,
                            std::int32_t poolSize = 0);
  // Makes every section of a mesh resident (mesh flags 0x800 vertices, 0x1000
  // indices, 0x2000 keep the marks, 0x20000000 dynamic); an owner gives the
  // instance's own buffers of poolSize vertices. 1, or 0 on failure or while
  // the device is lost.
  virtual int UploadMeshGeometry(std::vector<DeviceSection*>& sections, std::uint32_t& meshFlags,
                                 std::uintptr_t owner = 0, std::int32_t poolSize = 0);
  // Copies the vertices of sections the device already holds again (their
  // colours or texture coordinates changed) and marks the mesh's vertices
  // resident; false when a section has no buffer yet or the device is lost.
  bool RefreshMeshVertices(std::vector<DeviceSection*>& sections, std::uint32_t& meshFlags);
  // ---- 110-119 ----
  // Clears every section's buffer references and the mesh's resident marks
  // (0x800, 0x1000, 0x2000).
  virtual void ReleaseMeshGeometry(std::vector<DeviceSection*>& sections, std::uint32_t& meshFlags);
  // A buffer record with its streams (the null device keeps their contents
  // in memory only): 0, or -1 with "Invalid VORN vertex buffer pointer" for
  // a null out or an error when a stream cannot be made.
  virtual int CreateVertexBuffer(VertexBuffer** buffer, std::int32_t count, std::uint32_t kinds, std::uint32_t usage);
  // Releases the streams of the kinds (0: all); a pooled record then goes
  // with the pools' compaction, any other is deleted. The handle is cleared.
  virtual void ReleaseVertexBuffer(VertexBuffer*& buffer, std::uint32_t kinds);
  // The pointer of the last stream locked (start and count in vertices,
  // count 0 = to the end); a buffer already locked gives its kept pointer.
  // Null when a lock fails or the range lies outside the buffer.
  virtual void* LockVertexBuffer(VertexBuffer* buffer, std::int32_t start, std::int32_t count, std::uint32_t kinds);
  virtual void UnlockVertexBuffer(VertexBuffer* buffer, std::uint32_t kinds);
  virtual void Reserved115() {}
  // Draws a buffer's vertices directly (screen pictures, debug shapes):
  // unlit, depth test off, a triangle list or, with a fan count, a fan.
  virtual void DrawVertexBufferTextured(VertexBuffer* buffer, std::int32_t first, std::int32_t count, Shader* shader,
                                        Surface* const* textures, std::int32_t textureCount,
                                        std::uint32_t drawFlags, std::uint32_t textureFlags,
                                        std::uint32_t alphaRef, std::int32_t fanCount);
  virtual void DrawVertexBuffer(VertexBuffer* buffer, std::int32_t first, std::int32_t count, Shader* shader,
                                Surface* texture, std::uint32_t drawFlags, std::uint32_t textureFlags,
                                std::uint32_t alphaRef, std::int32_t fanCount);
  // The live particles of a system; nothing when they need more vertices or
  // indices than the section holds.
  virtual void DrawParticleSystem(View* view, ParticleSystemRecord* system);
  // A named query added to the device's list (out: the record): 0, or -1
  // when the device cannot make its object.
  virtual int CreateQuery(const char* name, std::int32_t type, DeviceQuery** out);
  // ---- 120-129 ----
  virtual void DestroyQueryByName(const char* name);
  virtual void DestroyQuery(DeviceQuery* query);
  // The first query of that name, case ignored; null when none.
  virtual DeviceQuery* FindQuery(const char* name) const;
  virtual int CreateIndexBuffer(IndexBuffer** buffer, std::int32_t count, std::uint32_t usage);
  virtual void ReleaseIndexBuffer(IndexBuffer*& buffer);
  // Locks indices start .. start + count (count 0 = to the end): 0, or -1
  // when there is nothing to lock or the range lies outside the buffer. A
  // locked buffer stays as it is (0).
  virtual int LockIndexBuffer(IndexBuffer* buffer, std::int32_t start, std::int32_t count);
  virtual void UnlockIndexBuffer(IndexBuffer* buffer);
  virtual void Reserved127() {}
  virtual void BeginScene(bool force);
  virtual void EndScene(bool force);
  // ---- 130-139 ----
  // Present: EngineDevice's; shows the frame: 0, -1, or -2 after a reset.
  // The null device shows nothing and returns 0.
  int Present(std::uint32_t /*flags*/) override { return 0; }
  // Clears the view's viewport: depth only with kClearDepthOnly, else colour
  // too when the view asks for it (View::kClearTarget).
  static constexpr std::uint32_t kClearDepthOnly = 0x10000000;
  virtual void ClearView(View* view, std::uint32_t flags);
  // Draws the scene's buckets through the view in their fixed order (mode 0:
  // the scene's own mode); with clear the buckets are left empty.
  virtual void RenderScene(Scene* scene, View* view, std::int32_t mode = 0, bool clear = true);
  // Draws one section with its bucket's settings.
  virtual void RenderSection(Scene* scene, View* view, DeviceSection* section, std::int32_t passFlags);
  virtual void SetGammaRamp(const std::uint16_t* /*ramp*/) {}
  // Sets the start ramp and fades to the end ramp over the seconds: Present
  // advances it, or with wait it runs here to its end. Nothing in windowed
  // mode; a fade of no (or no finite) length sets the end ramp at once.
  virtual void FadeGammaRamp(const std::uint16_t* from, const std::uint16_t* to, float seconds, bool wait);
  // Line lists in batches through the default buffers: screen segments in
  // pixels (32 a batch), world segments through the view or, without one,
  // the current view (512 a batch). A colour of kPerEndColours takes each
  // end's colour from its record. Segments with a non-finite end are left
  // out. Nothing without the default buffers.
  virtual void DrawScreenLines(Surface* surface, const LineSegment* lines, std::uint32_t colour, std::int32_t count);
  virtual void DrawScreenLine(Surface* surface, const float* from, const float* to, std::uint32_t colour);
  virtual int DrawWorldLines(View* view, Surface* surface, const LineSegment* lines, std::uint32_t colour,
                             std::int32_t count);
  virtual int DrawWorldLine(View* view, Surface* surface, const Vector3& from, const Vector3& to,
                            std::uint32_t colour);
  // ---- 140-149 ----
  // The twelve edges of a box of eight corners (0-3 one face, 4-7 the
  // other) through the current view.
  virtual void DrawBox(Surface* surface, const Vector3* corners, std::uint32_t colour);
  // Fill level 0 of a 32-bit texture's system copy (every face of a cube);
  // nothing for other textures or without a system copy.
  virtual void FillSpecularPowerTexture(Surface* texture, float exponent);
  virtual void FillNormalizationCubeMap(Surface* texture);
  virtual void ClearTarget(std::uint32_t /*colour*/) {}
  // A caster's sections in opaque black into the current (shadow) target
  // through the object's projection view. Flags: kAlphaTestedCaster,
  // kBlendedCaster.
  static constexpr std::uint32_t kAlphaTestedCaster = 0x10;
  static constexpr std::uint32_t kBlendedCaster = 0x20;
  virtual void DrawShadowCaster(ProjectionObject* object, std::vector<DeviceSection*>& sections,
                                std::uint32_t& meshFlags, Shader* shader, std::uint32_t flags);
  void SetShadowColor(std::uint32_t colour) { shadowColour = colour; }
  std::uint32_t GetShadowColor() const { return shadowColour; }
  bool WasPresented() const { return lastPresentShown; }
  virtual int Reserved148() { return 0; }
  std::uint32_t GetCompressedFormats() const { return flags & kDxtBits; }
  // ---- 150-159 ----
  virtual int Reserved150() { return 0; }
  bool SupportsProjectedTextures() const { return (flags & kProjectedTextures) != 0; }
  bool SupportsAnisotropy() const { return (flags & (kAnisotropicMin | kAnisotropicMag)) != 0; }
  float GetMaxAnisotropy() const { return maxAnisotropy; }
  virtual void Reserved154() {}
  virtual void SetVideoTextureReduction(std::int32_t halvings) { textureReduction = halvings > 0 ? halvings : 0; }
  virtual void SetMipBias(float bias);
  // Anisotropy n (0 linear, 1 linear, more: anisotropic up to the device's
  // maximum) for one sampler or all (-1); 0.
  virtual int SetTextureFilter(std::int32_t anisotropy, std::int32_t sampler);
  virtual void SetCullMode(std::uint32_t /*mode*/) {}
  // Kind 1 world, 2 view, 4 projection; other kinds nothing.
  virtual void SetTransform(std::int32_t /*kind*/, const EngineMatrix& /*matrix*/) {}
  // ---- 160-169 ----
  // The view's rectangle as viewport; the default cull mode follows the
  // view's mirroring.
  virtual void SetViewViewport(View* view);
  virtual void SetViewport(float /*x*/, float /*y*/, float /*width*/, float /*height*/, float /*minZ*/,
                           float /*maxZ*/) {}
  // Draws into the surface from now on (null: the back buffer); nothing is
  // bound when surface and face are the current ones.
  virtual void SetRenderTarget(Surface* surface, View* view);
  virtual int SetFog(const Scene* /*scene*/) { return 0; }
  // Copies the levels into the constant state, clears the mirrors and the
  // buckets, makes the built-in shaders (once) and, unless shader files are
  // skipped, loads the shader files: 0 or -1.
  virtual int CreateShaderResources();
  // Drops the device objects of the programs; the records stay (materials
  // point at shaders) and get their objects again at the next creation.
  virtual void ReleaseShaderResources();
  // Builds a program from its source text: the version line, the macros and
  // the profile as #define lines, then the source with its #include lines
  // expanded, into code. "ASM" sources cannot be built: -1 with "Fatal error
  // assembling shader.". The GL device also compiles the text (the log goes
  // to the trace) and fails the same way when GL refuses it.
  virtual int AssembleShader(const std::string& source, const std::vector<ShaderMacro>& macros, const char* entry,
                             const char* profile, bool assemble, bool vertexStage, std::string& code);
  virtual int Reserved167() { return 0; }
  // Replaces every "#INCLUDE name" line of the text by the named file's text:
  // 0, or -1 with "Error opening include file %s".
  virtual int ExpandIncludes(std::string& text);
  // Reads one shader description file from a parser at its start: 0, or -1
  // with the last error set.
  virtual int ReadShaderFile(EngineTextParser& parser);
  // ---- 170-184 ----
  // Prepares a mesh section drawn with the material: chooses the highest
  // shader level the device runs whose shader exists, stores it as the
  // material's current level, copies the pixel program's address modes into
  // the material's stages and returns the shader (the built-in one when
  // even the fall-back is missing).
  virtual Shader* PrepareSection(Material& material);
  Shader* ChooseShaderLevel(Material& material) { return PrepareSection(material); }
  // A new shader with its pass 0, appended to the list (which owns it); null
  // when the pass cannot be added.
  Shader* CreateShader(const char* name, std::int32_t levelCode, const char* description, const char* vertexName,
                       const char* pixelName, const char* longDescription, bool isPublic);
  // Appends a pass with the programs of these exact names: 0, or -1 with
  // "Invalid shader pass", "Invalid vertex shader" or "Invalid pixel shader".
  // The pass number only has to be valid: the pass goes last.
  int AddShaderPass(Shader* shader, std::int32_t pass, const char* vertexName, const char* pixelName);
  std::int32_t GetShaderCount() const { return static_cast<std::int32_t>(shaders_.size()); }
  Shader* GetShader(std::int32_t n) const;
  // The first shader of the name (case ignored, old codes translated) and,
  // unless 0, of the level code; null when none.
  Shader* FindShader(const char* name, std::int32_t levelCode = 0);
  // Programs by exact name; null when none.
  VertexProgram* FindVertexProgram(const std::string& name) const;
  PixelProgram* FindPixelProgram(const std::string& name) const;
  // Appends a program record to its list (which owns it).
  VertexProgram* AddVertexProgram(std::unique_ptr<VertexProgram> program);
  PixelProgram* AddPixelProgram(std::unique_ptr<PixelProgram> program);
  std::int32_t GetVertexProgramCount() const { return static_cast<std::int32_t>(vertexPrograms_.size()); }
  std::int32_t GetPixelProgramCount() const { return static_cast<std::int32_t>(pixelPrograms_.size()); }
  // Gives a new program record its device object from its code: true, or
  // false when the device refuses it. The null device makes none.
  virtual bool CreateVertexProgramObject(VertexProgram& /*program*/) { return true; }
  virtual bool CreatePixelProgramObject(PixelProgram& /*program*/) { return true; }
  // The one pass a shader is drawn with: 0 without omni lights in the scene,
  // else its last pass.
  std::int32_t GetShaderPassRange(const Shader& shader) const;
  // The device's shader levels: vertex, pixel and combined.
  virtual void GetShaderVersions(std::int32_t* vertex, std::int32_t* pixel, std::int32_t* combined) const;
  void SetShaderLevelLimit(std::uint32_t limit) override;
  // The handle of a declaration by name ("STANDARDDECL", ...; case
  // ignored): 0, or -1 with out untouched. The null device answers a null
  // handle.
  virtual int FindDeclaration(const char* /*name*/, std::uintptr_t* out) {
    if (out != nullptr) *out = 0;
    return 0;
  }
  std::uintptr_t GetDeclarationHandle(const char* name) {
    std::uintptr_t handle = 0;
    return FindDeclaration(name, &handle) == 0 ? handle : 0;
  }
  // The device's layout object of a handle: 0, or -1 for an unknown handle.
  virtual int FindDeclarationObject(std::uintptr_t /*handle*/, std::uintptr_t* out) {
    if (out != nullptr) *out = 0;
    return 0;
  }
  std::uintptr_t GetDeclarationObject(std::uintptr_t handle) {
    std::uintptr_t object = 0;
    return FindDeclarationObject(handle, &object) == 0 ? object : 0;
  }
  virtual void Reserved182() {}
  virtual void Reserved183() {}
  virtual void Reserved184() {}

  // Not slots: what the engine and the draw paths use beside them.
  int AdapterCount() const override { return GetAdapterCount(); }
  bool InitVideoDriver(int adapter, VideoDriver& driver) override;
  // Binds a section's index buffer and its interleaved vertex stream.
  void BindSectionGeometry(DeviceSection& section, bool useFvf);
  // Forgets everything the device keeps of the scene that is unloaded: the
  // buckets, the materials registered with the shaders and the constants'
  // change detectors.
  virtual void ClearSceneState(void* state);
  // Render buckets: a new empty entry array of that capacity; the material's
  // registration with the shader for a bucket; one section filed for the
  // frame (its shader, material and bucket).
  void SetBucketCapacity(std::int32_t bucket, std::int32_t capacity);
  void AddMaterialToBucket(Shader* shader, Material* material, std::int32_t bucket) {
    if (shader != nullptr) shader->AddMaterialPass(material, bucket);
  }
  void FileSection(DeviceSection& section);
  RenderBucketRecord buckets[Shader::kPassCount];

  // ---- Shader constants (the register contract of the GLSL programs) ----
  // Once per scene drawing: the view's transforms and eye, fog, the shadow
  // brightness; then the scene's pixel constants.
  void SetSceneConstants(Scene* scene, View* view);
  void SetScenePixelConstants();
  // Per section: the uploads the program's constant flags ask for (flags 0:
  // the program's own; kReflection: mirrored transforms). 1 when the section
  // may be drawn.
  int ApplyConstants(VertexProgram* program, View* view, DeviceSection* section, std::uint32_t flags);
  void SetMaterialPixelConstants(PixelProgram* program, Material* material, DeviceSection* section);
  // Per projector or shadow object: its matrix, its view's matrices, a second
  // view's matrix, with the flag its view direction; sent only for another
  // object than the last.
  void SetObjectConstants(ProjectionObject* object, View* secondView, bool withDirection);
  // Uploads pixel registers only when they differ from the mirror.
  void SetPixelConstants(std::int32_t first, const float* values, std::int32_t count);
  // The light registers: a list of per-instance lights for a program of the
  // level code, or cleared (once until lights are uploaded again).
  void SetInstanceLights(const ConstantLight* lights, std::int32_t count, std::int32_t levelCode);
  void ClearLights(std::int32_t levelCode);
  // The omni lights of the section's instance, or none.
  void ApplyInstanceLights(VertexProgram* program, DeviceSection* section);
  // The smallest view update: the projection from the view's fields and the
  // view-projection, then the scene constants when a scene is being drawn.
  void UpdateView(View* view, std::uint32_t flags);
  ShaderConstantState constants;

  // Draw passes in use: how many shaders use each pass index.
  std::int32_t passUseCounts[Shader::kPassCount] = {};

  // Shader levels: vertex code (1, 2, 4, 8), pixel code (256, 512, 1024) and
  // their sum.
  std::int32_t vertexLevel = 8;
  std::int32_t pixelLevel = 1024;
  std::int32_t combinedLevel = 1032;
  ItemList<AdapterInfo> adapters;
  std::int32_t currentAdapter = 0;
  RenderStateCache renderStates;
  struct FogCache {
    bool active = false;
    ColourValue colour{-1.0f, -1.0f, -1.0f, -1.0f};
    float start = -1.0f;
    float end = -1.0f;
    float density = -1.0f;
    std::int32_t type = -1;
  } fogCache;
  float maxAnisotropy = 0.0f;
  std::uint64_t lowTextureMemory = 0x800000;
  // Presentation.
  bool inScene = false;
  bool deviceLost = false;
  bool justReset = false;
  bool lastPresentShown = true;  // no present was refused yet
  std::uint32_t presentedFrames = 0;
  // Gamma fade: seconds (0 = none) and the start and end ramps (red, green,
  // blue, 256 entries each). fadeClock, when set, stands in for the fade
  // timer's elapsed seconds.
  float fadeSeconds = 0.0f;
  std::uint16_t fadeStart[768] = {};
  std::uint16_t fadeEnd[768] = {};
  std::unique_ptr<EngineTimer> fadeTimer;
  std::function<double()> fadeClock;
  std::uint32_t shadowColour = 0x80000000;
  // The view that places a projected shadow at its caster, the projectors
  // kept for sorting (key, projector) and the scene engine's answers.
  View shadowView;
  // The texture factor the shadow and projector paths set last.
  std::uint32_t textureFactorColour = 0xFFFFFFFF;
  void SetTextureFactor(std::uint32_t colour);
  std::vector<std::pair<float, ProjectorInstance*>> projectorSort;
  SceneDrawLinks sceneLinks;
  std::int32_t sixValues[6] = {};
  Surface* renderTargetSurface = nullptr;
  // The back buffer's surface record.
  Surface backBuffer;
  // Fits the scene engine's screen view (a global view of the engine) to
  // the back buffer whenever the default state is rebuilt.
  std::function<void()> screenViewRefit;
  // The four buffer pools.
  VertexBufferPool staticVertices;
  VertexBufferPool dynamicVertices;
  IndexBufferPool staticIndices;
  IndexBufferPool dynamicIndices;
  // The default buffers of the default state.
  VertexBuffer* screenVertices = nullptr;
  VertexBuffer* worldVertices = nullptr;
  IndexBuffer* boxIndices = nullptr;
  // The eight texture stages and samplers, the global mip bias and the
  // anisotropy last set.
  static constexpr int kStageCount = 8;
  TextureStageCache stages[kStageCount];
  SamplerState samplers[kStageCount];
  std::int32_t samplerCount = kStageCount;
  float globalMipBias = 0.0f;
  std::int32_t anisotropy = 0;
  // Device objects made: surfaces (with depth buffers) and buffers; the
  // watch's resource-creation counter.
  std::int32_t createdSurfaces = 0;
  // Residency: the engine's texture list (null: none registered), the
  // texture reduction (halvings of large textures) and the watch's other
  // counters.
  std::vector<TextureFrames>* textureList = nullptr;
  // The debug overlay: shown, bar mode, the screen fractions and the
  // rectangles; the text drawer the scene engine registers (text, ARGB
  // colour, x, y; none: the text line is not drawn).
  bool overlayShown = false;
  bool overlayBars = false;
  float overlayX = 0.0f;
  float overlayY = 0.0f;
  DebugOverlayLayout overlayLayout;
  std::function<void(const std::string&, std::uint32_t, std::int32_t, std::int32_t)> debugTextDrawer;
  // Walks the engine's polygon list for ReleasePolygonBuffers.
  std::function<void()> polygonBufferReleaser;
  // Release and make again the scene engine's particle buffers.
  std::function<void()> particleBufferReleaser;
  std::function<void()> particleBufferRestorer;
  // The device queries, in creation order.
  std::vector<std::unique_ptr<DeviceQuery>> queries;
  std::int32_t textureReduction = 0;
  std::int32_t evictionCreations = 0;
  std::int32_t textureUploads = 0;
  std::int32_t geometryCopies = 0;
  // The programs last made current.
  VertexProgram* currentVertexProgram = nullptr;
  PixelProgram* currentPixelProgram = nullptr;
  // The render target bound last and its cube face.
  Surface* currentTarget = nullptr;
  std::int32_t currentTargetFace = 0;
  std::int32_t renderTargetBinds = 0;

 protected:
  // The device buffer behind a stream or an index buffer: made (false when
  // it cannot be), sent a range of bytes (orphaning the old storage first
  // when asked), released. The null device has none.
  virtual bool CreateDeviceBuffer(std::uint32_t& name, std::size_t /*bytes*/) {
    name = 0;
    return true;
  }
  virtual void SendDeviceBuffer(std::uint32_t /*name*/, std::size_t /*offset*/, std::size_t /*bytes*/,
                                const void* /*data*/, bool /*orphan*/, std::size_t /*totalBytes*/) {}
  virtual void ReleaseDeviceBuffer(std::uint32_t& name) { name = 0; }
  // Draws primitives of a kind (4 triangle list, 6 fan) from the bound
  // streams; nothing on the null device.
  virtual void DrawPrimitive(std::int32_t /*type*/, std::int32_t /*first*/, std::int32_t /*primitives*/) {}
  // Draws an indexed list from the bound streams and index buffer (2 line
  // list); nothing on the null device.
  virtual void DrawIndexedPrimitive(std::int32_t /*type*/, std::int32_t /*vertices*/, std::int32_t /*primitives*/) {}
  // Clipping against the view on, and the world transform the identity.
  virtual void EnableClipping() {}
  virtual void SetWorldIdentity() {}
  // The depth test setting the default state chose.
  virtual std::uint32_t DepthEnableValue() const { return 1; }
  // Draws a line list of the vertices 0 .. 2 x segments and records the
  // batch.
  void DrawLineBatch(std::int32_t segments);
  // Writes and draws segments through the bound world buffer in batches.
  void DrawWorldSegments(const LineSegment* lines, std::uint32_t colour, std::int32_t count);
  // Writes and draws segments through `buffer` in batches: screen segments
  // (x, y) or world segments (x, y, z). Stops at a buffer that will not lock.
  void DrawSegmentBatches(VertexBuffer* buffer, bool screen, const LineSegment* lines, std::uint32_t colour,
                          std::int32_t count);
  // The view's target, viewport, projection and scene constants made current.
  void MakeViewCurrent(View* view);
  // The view the line drawers last made current, else the one the scene
  // constants were last made for.
  View* CurrentView() const { return lineView != nullptr ? lineView : constants.view; }
  View* lineView = nullptr;
  // Draws a section's primitives from the bound streams and indices.
  virtual void DrawSectionPrimitives(const DeviceSection& /*section*/) { ++sectionDraws; }
  // Draws a triangle list of the bound streams and indices: triangles from
  // firstIndex, the indices counted from baseVertex.
  virtual void DrawIndexedTriangles(std::int32_t /*baseVertex*/, std::int32_t /*vertices*/,
                                    std::int32_t /*firstIndex*/, std::int32_t /*triangles*/) {
    ++sectionDraws;
  }
  // The view's matrix and transposed camera matrix into c16-c23, sent.
  void UploadViewMatrices(const View& view);
  // Places the shadow view at the caster for the object.
  void PlaceShadowView(const Vector3& casterPosition, const ShadowObject& object);
  // The texture of the material's first stage at its current level; null
  // without one.
  static Surface* FirstStageTexture(const Material* material);
  static const TextureStage* FirstStage(const Material* material);
  // One kept projector onto its sections.
  void DrawProjector(ProjectorInstance& projector, View* view);
  // Whether the current pixel program has code.
  bool HasPixelProgram() const { return currentPixelProgram != nullptr && currentPixelProgram->HasCode(); }
  // Sends mirror registers to the programs: vertex first .. first + count,
  // pixel likewise, the integer register. The null device only counts.
  virtual void SendVertexConstants(std::int32_t first, std::int32_t count) {
    ++constantUploads.vertexCalls;
    constantUploads.lastVertexFirst = first;
    constantUploads.lastVertexCount = count;
  }
  virtual void SendPixelConstants(std::int32_t /*first*/, std::int32_t /*count*/) { ++constantUploads.pixelCalls; }
  virtual void SendIntegerConstant() { ++constantUploads.integerCalls; }
  // Binds a surface as the render target (null: the back buffer).
  virtual void BindRenderTarget(Surface* /*surface*/, std::int32_t /*face*/) {}
  // Clears a rectangle of the render target: depth to 1, and colour too
  // when asked.
  virtual void ClearViewRect(const DeviceRect& /*rect*/, bool /*colour*/, std::uint32_t /*argb*/) {}
  // What every scene drawing starts with: fog, depth writes, the scene's
  // vertex and pixel constants.
  void BeginSceneDrawing(Scene* scene, View* view);
  // The material's render flags, blend pair and alpha reference.
  void SetMaterialRenderFlags(const Material& material);
  // One filed section: its material constants and stages, its geometry, the
  // mirrored copy and the section itself as the pass flags ask.
  void DrawBucketSection(View* view, VertexProgram* vertex, PixelProgram* pixel, Material* material,
                         DeviceSection* section, std::int32_t passFlags, bool useFvf);

 public:
  struct ConstantUploads {
    std::int32_t vertexCalls = 0;
    std::int32_t pixelCalls = 0;
    std::int32_t integerCalls = 0;
    std::int32_t lastVertexFirst = -1;
    std::int32_t lastVertexCount = 0;
  } constantUploads;
  std::int32_t sectionDraws = 0;
  // Segments of each line-list batch drawn, in order (tests clear it).
  std::vector<std::int32_t> lineBatches;

 protected:
  // The built-in programs and shaders, made once.
  int CreateBuiltInShaders();
  // Every shader file of the search-path folders, then of the core archive.
  int LoadShaderFiles();
  // The fixed-function transforms of the current view and a world matrix.
  void SetFixedFunctionTransforms(const Matrix4& worldMatrix, const View* view);
  // VIEWPROJ, SHADOWDRAW and MATLIGHT of ApplyConstants.
  void ApplyViewProjection(VertexProgram* program, View* view, DeviceSection* section, bool reflection);
  void ApplyShadowDraw(VertexProgram* program, View* view, DeviceSection* section);
  void ApplyTextureProjection(VertexProgram* program, DeviceSection* section);
  void ApplyMaterialLight(DeviceSection* section, bool forced);
  // Writes mirror registers and sends them.
  void WriteVertexRegisters(std::int32_t first, const float* values, std::int32_t count);
  void WriteMatrixRegisters(std::int32_t first, const Matrix4& matrix);
  // What the stage and sampler records send: nothing on the null device.
  void SendStageValue(std::int32_t /*stage*/, StageValue /*value*/, std::uint32_t /*setting*/) override {}
  void SendTexCoordIndex(std::int32_t /*stage*/, std::int32_t /*index*/) override {}
  void SendSamplerValue(std::int32_t /*sampler*/, SamplerValue /*value*/, float /*setting*/) override {}
  void SendSamplerTexture(std::int32_t /*sampler*/, Surface* /*texture*/) override {}
  // The filters SetTextureFilter sets past the sampler records: the
  // minification and magnification filters (-1 left as they are; 1 point, 2
  // linear, 3 anisotropic) and the maximum anisotropy.
  virtual void SendTextureFilter(std::int32_t /*sampler*/, std::int32_t /*minFilter*/, std::int32_t /*magFilter*/,
                                 std::int32_t /*anisotropy*/) {}
  // Puts the stage and sampler records in their reset state (the default
  // state, construction).
  void ResetStagesAndSamplers();
  // Locks as the usage word says, or with discard, or without overwriting.
  // Locking a locked buffer widens the range sent at unlock and gives the
  // kept pointer.
  enum class LockMode { kUsage, kDiscard, kNoOverwrite };
  void* LockStreams(VertexBuffer* buffer, std::int32_t start, std::int32_t count, std::uint32_t kinds, LockMode mode);
  int LockIndices(IndexBuffer* buffer, std::int32_t start, std::int32_t count, LockMode mode);
  // Releases the device buffers of a record's streams (kinds 0: all) or of
  // an index buffer, unlocking first; marks the record released.
  void ReleaseStreams(VertexBuffer& buffer, std::uint32_t kinds);
  void ReleaseIndexObject(IndexBuffer& buffer);
  // The fade's elapsed seconds.
  double FadeElapsed();
  // One step of the gamma fade (Present): the ramp between start and end,
  // or the end ramp when the time is up.
  void AdvanceGammaFade();
  // The last frame found that is resident, unused in this frame, not kept
  // resident and of the same shape as the texture; null when none.
  Surface* FindReusableTexture(const Surface& texture) const;
  // Makes a query's device object: the null device has none ("No HW device
  // available for creating device query", -1).
  virtual int InitQuery(DeviceQuery& query, const char* name, std::int32_t type);
  virtual void ReleaseQuery(DeviceQuery& query);

 protected:
  std::vector<std::unique_ptr<Shader>> shaders_;
  std::vector<std::unique_ptr<VertexProgram>> vertexPrograms_;
  std::vector<std::unique_ptr<PixelProgram>> pixelPrograms_;
};

// The running engine's device when it is a vornGraphicsDevice; otherwise one
// program-wide null device (tests that load meshes without an engine).
vornGraphicsDevice& CurrentGraphicsDevice();

// Makes the null device for the engine start-up (register with a
// LinkRegistration<BaseDeviceMaker>).
class NullDeviceMaker : public BaseDeviceMaker {
 public:
  std::unique_ptr<EngineDevice> Make() override;
};
