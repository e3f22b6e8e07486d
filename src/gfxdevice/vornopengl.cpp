// The OpenGL device: context, adapters, video modes and device creation.
#include "gfxdevice/vornopengl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/engine/videodriver.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/shaderlevels.h"
#include "platform/displaymodes.h"
#include "platform/glcontext.h"
#include "platform/windowsystem.h"

namespace {

using platform::GlFormat;

// 64-bit FNV-1a of a text, starting from a given basis.
std::uint64_t HashText(const std::string& text, std::uint64_t hash) {
  // Each byte is mixed in before the multiplication, so the order of the characters counts; an
  // empty text returns the basis unchanged.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// An adapter's identifier from what GL tells of it: the same vendor and
// renderer always give the same identifier.
void FillIdentifier(AdapterInfo& adapter, const platform::GlInfo& info) {
  // Two 64-bit hashes fill the identifier, 16 bytes in all, so it must not grow beyond that.
  // Swapping the two names and starting from another basis keeps the halves from being copies of
  // each other.
  const std::uint64_t halves[2] = {HashText(info.vendor + "|" + info.renderer, 0xCBF29CE484222325ull),
                                   HashText(info.renderer + "|" + info.vendor, 0x84222325CBF29CE4ull)};
  std::memcpy(adapter.identifier, halves, sizeof adapter.identifier);
}

std::uint32_t DisplayFormatFlags(platform::GlContext& gl) {
  std::uint32_t flags = 0;
  if (gl.Renderable(GlFormat::kRgb565)) flags |= VideoDriver::kR5G6B5;
  if (gl.Renderable(GlFormat::kRgb5A1)) flags |= VideoDriver::kX1R5G5B5WithAlpha | VideoDriver::kX1R5G5B5;
  if (gl.Renderable(GlFormat::kRgb8)) flags |= VideoDriver::kR8G8B8;
  if (gl.Renderable(GlFormat::kRgba8)) flags |= VideoDriver::kX8R8G8B8WithAlpha | VideoDriver::kX8R8G8B8;
  return flags;
}

// Masked multisample bits by sample count 2..16.
std::uint32_t SampleCountBit(int samples) {
  // Indexed by samples minus 2, and the bits are not in rising order: 3 samples give 0x4 but 4
  // give 0x2. ChooseMultisampling repeats some of these pairs in its own table, so the two must
  // agree.
  static constexpr std::uint32_t kBits[] = {0x1,   0x4,   0x2,   0x8,   0x10,   0x20,   0x40,  0x80,
                                            0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000};
  return samples >= 2 && samples <= 16 ? kBits[samples - 2] : 0;
}

// Code and bits of a display mode; code 255 for modes the engine cannot show.
void ModeFormat(const platform::DisplayModeInfo& mode, std::int32_t& code, std::int32_t& bits) {
  // A 15-bit mode is reported as 16 bits and differs from a true 16-bit one only by its code, 5
  // against 6. An unknown depth keeps its real bit count, with the code marking it unusable.
  switch (mode.bitsPerPixel) {
    case 15: code = 5; bits = 16; break;
    case 16: code = 6; bits = 16; break;
    case 24:
    case 32: code = 8; bits = 32; break;  // X8R8G8B8 is listed as A8R8G8B8
    default: code = kNoFormatCode; bits = mode.bitsPerPixel; break;
  }
}

}  // namespace

vornOpenGL::vornOpenGL() {
  lowTextureMemory = 0x400000;
  // Every static mesh section takes a buffer of its own of at least this
  // many vertices: at the engine's 32768 a car's few dozen small sections
  // alone would fill hundreds of megabytes of the device's budget.
  staticVertices.defaultSize = 4096;
  dynamicVertices.defaultSize = 2048;
  staticIndices.defaultSize = 65536;
  dynamicIndices.defaultSize = 65536;
}

vornOpenGL::~vornOpenGL() { Shutdown(); }

int vornOpenGL::Initialize() {
  // The shader resources come with the device (CreateDevice).
  ResetFogState();
  // ChooseFormats falls back on whatever a texture entry already holds, so the entries must start
  // out as no format.
  std::fill(std::begin(textureFormats_), std::end(textureFormats_), kNoFormatCode);
  std::fill(std::begin(targetFormats_), std::end(targetFormats_), kNoFormatCode);
  std::string failure;
  gl_ = platform::GlContext::Create(failure);
  if (!gl_) {
    // The real cause reaches only the trace; the caller gets the engine's fixed error text and -1.
    TRACE(1, "No OpenGL device: %s", failure.c_str());
    SetError(kEngineError, "Error creating the Direct3D9 object");
    return -1;
  }
  // Adapters and samplers both need the context, so they come after it has been created.
  EnumerateAdapters(0);
  for (unsigned& sampler : samplerObjects_) sampler = gl_->CreateSampler();
  return 0;
}

// The context goes last, because the device, the buffer pools and the samplers still have GL
// objects to give back. The destructor may run this again after an explicit call; gl_ is null by
// then and the sampler loop is skipped.
int vornOpenGL::Shutdown() {
  ReleaseDevice();
  DestroyBufferPools();
  if (gl_) {
    for (unsigned& sampler : samplerObjects_) {
      gl_->DeleteSampler(sampler);
      sampler = 0;
    }
  }
  gl_.reset();
  return 0;
}

void vornOpenGL::EnumerateAdapters(std::uint32_t /*startFlags*/) {
  if (!gl_) return;
  const platform::GlInfo& info = gl_->Info();
  const std::uint32_t formatFlags = DisplayFormatFlags(*gl_);
  // One context answers for all displays, so the adapters differ only in their number and share
  // the formats, the identifier and the description.
  for (int display = 0; display < platform::DisplayCount(); ++display) {
    // With no renderable display format, or textures limited to 512 or less, no adapter is listed
    // at all.
    if (formatFlags == 0 || info.maxTextureSize <= 512) continue;
    auto adapter = std::make_unique<AdapterInfo>();
    adapter->formatFlags = formatFlags;
    adapter->adapter = display;
    FillIdentifier(*adapter, info);
    // The major version goes in the top 16 bits and the minor in the next 16: GL 4.6 becomes
    // 0x0004000600000000.
    adapter->driverVersion = static_cast<std::uint64_t>(info.major) << 48 | static_cast<std::uint64_t>(info.minor) << 32;
    adapter->description = info.renderer.substr(0, 255);
    adapter->maxTextureWidth = adapter->maxTextureHeight = info.maxTextureSize;
    AddAdapter(std::move(adapter));
  }
}

int vornOpenGL::EnumerateVideoModes(VideoDriver& driver) {
  const AdapterInfo* adapter = GetAdapter(driver.adapter);
  if (!gl_ || adapter == nullptr) return -1;
  driver.flags = adapter->formatFlags | VideoDriver::kHardwareTransform | VideoDriver::kPureDevice |
                 VideoDriver::kHardwareRaster | VideoDriver::kIntervalOne;
  // GL's sample counts are all of the masked kind; it has no quality levels.
  driver.multisampleFlags = 0;
  for (int samples : gl_->SampleCounts()) driver.multisampleFlags |= SampleCountBit(samples);
  driver.reserved = 0;
  platform::DisplayModeInfo desktop;
  if (!platform::DesktopDisplayMode(driver.adapter, desktop)) {
    SetError(kEngineError, "Could not get desktop display mode");
    return -1;
  }
  std::int32_t desktopCode = 0;
  std::int32_t desktopBits = 0;
  ModeFormat(desktop, desktopCode, desktopBits);
  for (const platform::DisplayModeInfo& mode : platform::ListDisplayModes(driver.adapter)) {
    std::int32_t code = 0;
    std::int32_t bits = 0;
    ModeFormat(mode, code, bits);
    // The limits are ordered least width, least height, greatest width, greatest height, and both
    // ends are allowed.
    if (bits < 16 || code == kNoFormatCode || mode.width < modeLimits[0] || mode.width > modeLimits[2] ||
        mode.height < modeLimits[1] || mode.height > modeLimits[3]) {
      continue;
    }
    // Only modes of the desktop's depth can be shown in a window. Depths are compared as
    // ModeFormat reports them, so 15-bit and 16-bit modes count as equal.
    if (driver.AddMode(mode.width, mode.height, code, mode.refreshRate) != 0 || bits != desktopBits) continue;
    // AddMode returns a status and not the mode, so the new entry is looked up again to be
    // flagged.
    if (VideoMode* added = driver.GetMode(driver.FindMode(mode.width, mode.height, code, mode.refreshRate))) {
      added->flags |= VideoMode::kWindowable;
    }
  }
  if (driver.modes.Count() == 0) {
    SetError(kEngineError, "No video modes found for this driver");
    return -1;
  }
  return 0;
}

// Reads display 0 whatever adapter is in use. Each output may be null, and none is written on
// failure.
int vornOpenGL::GetDesktopMode(std::int32_t* width, std::int32_t* height, std::int32_t* code) {
  platform::DisplayModeInfo desktop;
  if (!platform::DesktopDisplayMode(0, desktop)) {
    SetError(kEngineError, "Could not acquire desktop didplay mode");
    return -1;
  }
  std::int32_t modeCode = 0;
  std::int32_t bits = 0;
  ModeFormat(desktop, modeCode, bits);
  if (width != nullptr) *width = desktop.width;
  if (height != nullptr) *height = desktop.height;
  if (code != nullptr) *code = modeCode;
  return 0;
}

void vornOpenGL::ChooseFormats() {
  // Returns the code of the first format GL can render to or sample from, so the order of each
  // list is the order of preference; the fallback is returned without being tested.
  auto first = [this](std::initializer_list<std::pair<GlFormat, std::int32_t>> choices, std::int32_t fallback,
                      bool renderTarget) {
    for (const auto& [format, code] : choices) {
      if (renderTarget ? gl_->Renderable(format) : gl_->Sampleable(format)) return code;
    }
    return fallback;
  };
  // Slots 0 and 1 are the plain 16-bit and 32-bit targets, 2 and 3 the floating ones. The plain
  // ones always end up with a code, while a floating one may stay at no format.
  targetFormats_[0] =
      first({{GlFormat::kRgba4, 3}, {GlFormat::kRgba8, 8}, {GlFormat::kRgb565, 6}, {GlFormat::kRgb5A1, 5}}, 6, true);
  targetFormats_[1] = first({{GlFormat::kRgba8, 8}, {GlFormat::kRgb8, 14}, {GlFormat::kRgb565, 6}}, 8, true);
  targetFormats_[2] = first({{GlFormat::kR16F, 16}}, kNoFormatCode, true);
  targetFormats_[3] = first({{GlFormat::kR32F, 17}}, kNoFormatCode, true);
  // Slots 0 and 1 hold the 16-bit formats without and with alpha, 2 and 3 the 32-bit ones, as
  // GetTextureFormat reads them. An unsupported format leaves its slot as it was.
  textureFormats_[0] = first({{GlFormat::kRgb565, 6}}, textureFormats_[0], false);
  textureFormats_[1] = first({{GlFormat::kRgba4, 3}, {GlFormat::kRgb5A1, 5}}, textureFormats_[1], false);
  textureFormats_[2] = first({{GlFormat::kRgb8, 14}}, textureFormats_[2], false);
  textureFormats_[3] = first({{GlFormat::kRgba8, 8}}, textureFormats_[3], false);
}

std::int32_t vornOpenGL::ChooseMultisampling(const VideoDriver& driver, std::uint32_t request) const {
  // Only one masked count is tried: the first requested in this order.
  struct Choice {
    std::uint32_t bit;
    std::int32_t samples;
  };
  static constexpr Choice kOrder[] = {{0x1, 2}, {0x4, 3}, {0x2, 4}, {0x10, 6}, {0x4000, 16}};
  // Gives up early when no requested count is offered. Passing does not settle it: a request of
  // 0x6 on a driver with only 0x2 gets here, then meets 0x4 first in the table and still returns
  // 0.
  if ((request & 0x7FFF & driver.multisampleFlags) == 0) return 0;
  for (const Choice& choice : kOrder) {
    if ((request & choice.bit) != 0) return (driver.multisampleFlags & choice.bit) != 0 ? choice.samples : 0;
  }
  return 0;
}

int vornOpenGL::CreateDevice(VideoDriver& driver, const VideoModeRequest& request) {
  // A device may already exist, so the old one is torn down before anything new is chosen.
  ReleaseDevice();
  if (!gl_) {
    SetError(kEngineError, "Error creating Direct3D device");
    return -1;
  }
  // Every creation lists the adapters anew; the list starts empty so that
  // none is listed twice.
  adapters.Clear();
  EnumerateAdapters(0);
  std::int32_t bits = 0;
  DeviceFormat format = DeviceFormat::kUnknown;
  // The requested code is turned into a format and back to learn its depth. The driver's flags
  // then pick the actual code of that depth: a 32-bit request on a driver offering X8R8G8B8 with
  // alpha, but not A2R10G10B10, gets code 8.
  FormatFromCode(&format, request.formatCode, 0);
  CodeFromFormat(format, &bits, &backBufferCode_);
  if (bits == 16) {
    backBufferCode_ = (driver.flags & (VideoDriver::kX1R5G5B5WithAlpha | VideoDriver::kX1R5G5B5)) != 0 ? 5
                      : (driver.flags & VideoDriver::kR5G6B5) != 0                                       ? 6
                                                                                                         : backBufferCode_;
  } else if (bits == 24 || bits == 32) {
    backBufferCode_ = (driver.flags & VideoDriver::kA2R10G10B10) != 0        ? 15
                      : (driver.flags & VideoDriver::kX8R8G8B8WithAlpha) != 0 ? 8
                      : (driver.flags & VideoDriver::kX8R8G8B8) != 0          ? 14
                      : (driver.flags & VideoDriver::kR8G8B8) != 0            ? 7
                                                                              : backBufferCode_;
  }
  ChooseFormats();
  multisampleCount = ChooseMultisampling(driver, request.multisampleRequest);
  if (ChooseShaderLevels(kGlVertexShaderVersion, kGlPixelShaderVersion) != 0) return -1;
  // The device window field carries a pointer to the platform's WindowSystem, not a native handle.
  // When it is null no window is attached and only the back buffer is made.
  auto* windows = reinterpret_cast<platform::WindowSystem*>(request.deviceWindow);
  if ((windows != nullptr && !gl_->AttachWindow(*windows)) || !gl_->CreateBackBuffer(request.width, request.height)) {
    SetError(kEngineError, "Error creating Direct3D device");
    return -1;
  }
  created_ = true;
  windows_ = windows;
  // SetupHWDevice refuses to run without a current driver and writes the texture memory into it,
  // so this must be set first.
  currentDriver = &driver;
  if (SetupHWDevice() != 0) return -1;
  SetCapabilityFlags();
  if (CreateShaderResources() != 0 || SetDefaultState() != 0) {
    ReleaseDevice();
    return -1;
  }
  // Has to follow SetCapabilityFlags, since the default filter and SetTextureFilter both read the
  // flags set there. The -1 applies the filter to every sampler in use.
  SetTextureFilter(DefaultMipFilter(), -1);
  return 0;
}

void vornOpenGL::SetCapabilityFlags() {
  const platform::GlInfo& info = gl_->Info();
  flags |= kMipLinear | kDepthBias | kTableFog | kVertexFog | kDot3 | kSelectModulate | kMipmaps | kCubeMipmaps |
           kVolumeMipmaps | kProjectedTextures;
  maxAnisotropy = info.maxAnisotropy;
  if (info.softwareRenderer)
    TRACE(1, "%s draws on the processor: no anisotropic filtering is offered", info.renderer.c_str());
  // Without these two flags SetTextureFilter sends -1 for the min and mag filters, whatever is
  // requested.
  if (info.maxAnisotropy > 1.0f) flags |= kAnisotropicMin | kAnisotropicMag;
  // DXT2 and DXT4 (premultiplied alpha) have no GL form.
  if (gl_->Sampleable(GlFormat::kDxt1)) flags |= 0x8000;
  if (gl_->Sampleable(GlFormat::kDxt3)) flags |= 0x20000;
  if (gl_->Sampleable(GlFormat::kDxt5)) flags |= 0x80000;
}

int vornOpenGL::SetupHWDevice() {
  if (currentDriver == nullptr) {
    SetError(kEngineError, "Invalid video driver specified to SetupHWDevice");
    return -1;
  }
  renderTargetSurface = &backBuffer;
  // The size is read back from the context rather than taken from the request; the viewport, the
  // surface object and the opening fill all rely on it.
  backBuffer.width = gl_->BackBufferWidth();
  backBuffer.height = gl_->BackBufferHeight();
  backBuffer.kind |= Surface::kBackBuffer | Surface::kRenderTarget | Surface::kVideoSurface;
  backBuffer.formatCode = backBufferCode_;
  backBuffer.bitsPerPixel = BitsOfFormatCode(backBufferCode_);
  SetViewport(0.0f, 0.0f, static_cast<float>(backBuffer.width), static_cast<float>(backBuffer.height), 0.0f, 1.0f);
  if (multisampleCount > 0) SetRenderState(0xA1 /* multisample antialias */, 1);
  // The back buffer's video surface is the back-buffer framebuffer.
  DestroyObject(backBuffer.objects[1]);
  // Held by a raw pointer in backBuffer.objects[1] and freed through DestroyObject, either in
  // ReleaseDevice or by the next setup, so nothing else may delete it.
  auto* object = new SurfaceObject();
  object->kind = Surface::kVideoSurface;
  object->width = backBuffer.width;
  object->height = backBuffer.height;
  object->formatCode = backBufferCode_;
  object->framebuffers.push_back(gl_->BackBufferFramebuffer());
  object->backBuffer = true;
  backBuffer.objects[1] = object;
  if (CreateZBuffer(&backBuffer) != 0) return -1;
  FillRect(&backBuffer, 0, 0, backBuffer.width, backBuffer.height, kOpaqueBlack, 0);
  currentDriver->textureMemory = GetTextureMemory();
  return 0;
}

std::int32_t vornOpenGL::DefaultMipFilter() const { return (flags & kMipLinear) != 0 ? 1 : 0; }

// Also runs before the first device is made and from Shutdown without a context, hence the check
// on gl_. What was built on the back buffer is released before the back buffer itself; the query
// records stay listed and only their device objects go.
void vornOpenGL::ReleaseDevice() {
  for (auto& query : queries) ReleaseQuery(*query);
  CompactPools(true, true);
  ReleaseDefaultState();
  ReleaseShaderResources();
  ReleaseZBuffer(&backBuffer);
  DestroyObject(backBuffer.objects[1]);
  backBuffer.kind &= ~(Surface::kVideoSurface | Surface::kBackBuffer | Surface::kRenderTarget);
  // A render target other than the back buffer is left in place.
  if (renderTargetSurface == &backBuffer) renderTargetSurface = nullptr;
  if (gl_) gl_->ReleaseBackBuffer();
  created_ = false;
}

std::int32_t vornOpenGL::FormatFromCode(DeviceFormat* out, std::int32_t code, std::int32_t bits) const {
  // The leading colons reach the free function; without them the member would call itself for
  // ever.
  return ::FormatFromCode(out, code, bits);
}

void vornOpenGL::CodeFromFormat(DeviceFormat format, std::int32_t* bits, std::int32_t* code) const {
  ::CodeFromFormat(format, bits, code);
}

void vornOpenGL::ClearTarget(std::uint32_t colour) {
  // Clearing does nothing until CreateDevice has made the back buffer, and again after
  // ReleaseDevice.
  if (created_) gl_->ClearColour(colour);
}

// Only 16 and 32 are known depths: asking for 24 bits gives no format rather than the nearest one.
std::int32_t vornOpenGL::GetTextureFormat(std::int32_t bits, bool alpha) const {
  if (bits == 16) return textureFormats_[alpha ? 1 : 0];
  if (bits == 32) return textureFormats_[alpha ? 3 : 2];
  return kNoFormatCode;
}

std::int32_t vornOpenGL::GetRenderTargetFormat16(bool floating) const { return targetFormats_[floating ? 2 : 0]; }
std::int32_t vornOpenGL::GetRenderTargetFormat32(bool floating) const { return targetFormats_[floating ? 3 : 1]; }

std::unique_ptr<EngineDevice> OpenGLDeviceMaker::Make() { return std::make_unique<vornOpenGL>(); }
