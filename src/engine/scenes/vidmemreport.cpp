/*
 * Reports how full the device's vertex and index pools are and which instance owns each buffer,
 * and can drop or rebuild the buffers of a scene's meshes. Owners are matched by address: a
 * buffer's owner value is looked up among the addresses of all instances in the scene, children
 * included. Dropping and restoring walk the same instance lists, but only dropping also visits the
 * shadow casters. The report is put together as one string before anything is written to disk.
 */
#include "engine/scenes/vidmemreport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <span>
#include <unordered_map>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/shadows/sceneshadow.h"
#include "engine/textures/texturelist.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/atomicfile.h"

namespace {

constexpr const char* kReportName = "VidmemReport.txt";
constexpr std::uint32_t kReleasableCopy = 0x20000;

using OwnerNames = std::unordered_map<std::uintptr_t, const char*>;

// The map stores pointers to the instances' own name arrays, so it must not outlive them.
void AddOwnerNames(const Instance& instance, OwnerNames& names) {
  names.emplace(reinterpret_cast<std::uintptr_t>(&instance), instance.name);
  for (const auto& child : instance.children) AddOwnerNames(*child, names);
}

void Append(std::string& out, const char* format, ...) {
  // vsnprintf writes at most 255 characters and a zero, so an overlong row is cut short instead of
  // overrunning the buffer.
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

// One row of a pool's table, whatever the buffer record.
struct PoolRow {
  const char* type;
  // The owning instance's address as a number, or 0 for none.
  std::uintptr_t owner;
  std::int32_t references;
  std::int32_t size;
  std::int32_t used;
};

// The used share in percent; an empty buffer has used none of itself.
double UsedPercent(std::int64_t used, std::int64_t size) {
  // Widened to double before dividing, so 300 used of 1200 gives 25.0 and not an integer 0.
  return size > 0 ? static_cast<double>(used) / static_cast<double>(size) * 100.0 : 0.0;
}

void AppendPool(std::string& out, const char* name, const std::vector<PoolRow>& rows, const OwnerNames& owners) {
  Append(out, "%s: %d\n", name, static_cast<int>(rows.size()));
  // An empty pool shows only its count line, without table or totals.
  if (rows.empty()) return;
  const std::string dashes(68, '-');
  // The doubled percent signs are for the formatter; the dashes below bypass it and are appended
  // directly.
  Append(out, "Type     Owner            Refs     Size     Used     %%Used     \n");
  out += dashes + "\n";
  std::int64_t references = 0;
  std::int64_t size = 0;
  std::int64_t used = 0;
  for (const PoolRow& row : rows) {
    const auto owner = owners.find(row.owner);
    // A buffer with no owner, or whose owner is not among the scene's instances, is listed as
    // None.
    const char* ownerName = row.owner != 0 && owner != owners.end() ? owner->second : "None";
    // A negative count is shown as 0 and so cannot lower the total.
    const std::int32_t refs = std::max(row.references, 0);
    Append(out, "%-8s %-16s %-8d %-8d %-8d %-.1f\n", row.type, ownerName, refs, row.size, row.used,
           UsedPercent(row.used, row.size));
    references += refs;
    size += row.size;
    used += row.used;
  }
  out += dashes + "\n";
  Append(out, "%-8s %-16s %-8d %-8d %-8d %-.1f (Unused: %d)\n", "Totals:", "", static_cast<int>(references),
         static_cast<int>(size), static_cast<int>(used), UsedPercent(used, size), static_cast<int>(size - used));
  out += "\n\n";
}

std::vector<PoolRow> VertexRows(const VertexBufferPool& pool) {
  std::vector<PoolRow> rows;
  // Lives outside the loop so that a row can inherit the type above it; a first buffer without a
  // known kind is listed as World.
  const char* type = "World";
  for (const auto& buffer : pool.buffers) {
    // A kind without a name of its own repeats the row above's.
    if ((buffer->kinds & VertexBuffer::kWorldVertices) != 0) type = "World";
    if ((buffer->kinds & VertexBuffer::kScreenVertices) != 0) type = "Screen";
    if ((buffer->kinds & VertexBuffer::kWorldBumpVertices) != 0) type = "Bump";
    rows.push_back({type, buffer->owner, buffer->users, buffer->capacity, buffer->used});
  }
  return rows;
}

std::vector<PoolRow> IndexRows(const IndexBufferPool& pool) {
  std::vector<PoolRow> rows;
  for (const auto& buffer : pool.buffers)
    rows.push_back({"Index", buffer->owner, buffer->users, buffer->capacity, buffer->used});
  return rows;
}

// Gathers every frame of every listed texture, then releases the qualifying ones from the largest
// area to the smallest, equal areas keeping their list order.
void ReleaseCopiedTextures(vornGraphicsDevice& device) {
  std::vector<Texture*> textures;
  for (TextureFrames& frames : EngineTextureList().Frames())
    for (Surface* frame : frames) textures.push_back(static_cast<Texture*>(frame));
  std::stable_sort(textures.begin(), textures.end(), [](const Texture* a, const Texture* b) {
    // Widened before multiplying, so the area of a very large texture cannot overflow 32 bits.
    return static_cast<std::int64_t>(a->width) * a->height > static_cast<std::int64_t>(b->width) * b->height;
  });
  // Both marks are needed; a texture with just one of them stays.
  for (Texture* texture : textures)
    if ((texture->kind & Surface::kSystemTexture) != 0 && (texture->extraFlags & kReleasableCopy) != 0)
      device.ReleaseVideoTexture(texture, false);
}

// Children first, then the instance's own meshes; a mesh that cannot be made
// resident ends the instance's own meshes.
void RestoreInstanceBuffers(vornGraphicsDevice& device, Instance& instance) {
  for (auto& child : instance.children) RestoreInstanceBuffers(device, *child);
  for (auto& mesh : instance.meshes) {
    std::vector<DeviceSection*> sections;
    for (MeshSection& section : mesh->sections) sections.push_back(&section);
    // The break leaves only this loop, so a failure here does not stop the parent, its other
    // children or the remaining instances of the scene.
    if (device.UploadMeshGeometry(sections, mesh->flags) == 0) break;
  }
}

// The device's marks on a mesh whose vertices and indices it holds.
constexpr std::uint32_t kMeshResidentMarks = 0x800 | 0x1000;

// Marks and pointers are cleared together, since a mesh still marked resident with null buffers
// would claim geometry it no longer refers to.
void ForgetMeshBuffers(Mesh& mesh) {
  mesh.flags &= ~kMeshResidentMarks;
  for (MeshSection& section : mesh.sections) {
    section.vertexBuffer = nullptr;
    section.indexBuffer = nullptr;
  }
}

void ForgetInstanceBuffers(Instance& instance) {
  for (auto& child : instance.children) ForgetInstanceBuffers(*child);
  for (auto& mesh : instance.meshes) ForgetMeshBuffers(*mesh);
}

// A shadow's caster mesh is not reached through the instance walk, so the shadow tree is followed
// separately, with a missing caster skipped but its children still visited.
void ForgetCasterBuffers(SceneShadow& shadow) {
  if (shadow.caster != nullptr) ForgetMeshBuffers(*shadow.caster);
  for (auto& child : shadow.children) ForgetCasterBuffers(*child);
}

}  // namespace

void ForgetSceneBuffers(Scene& scene) {
  // The cast gives both list pointers the same const type, which a braced list in a range loop
  // requires.
  for (const auto* list : {&StaticInstancesAsRead(scene), static_cast<const std::vector<Instance*>*>(&scene.moveableInstances)})
    for (Instance* instance : *list) ForgetInstanceBuffers(*instance);
  // Shadow lists may hold null entries, which are passed over.
  for (const std::vector<ShadowItem*>* list : {&scene.staticShadows, &scene.dynamicShadows})
    for (ShadowItem* item : *list)
      if (item != nullptr) ForgetCasterBuffers(*static_cast<SceneShadow*>(item));
}

std::string VideoMemoryReportText(const Scene& scene, const vornGraphicsDevice& device) {
  // Names are gathered from both instance lists before any pool is printed, because a buffer in
  // any of the four pools may belong to either kind.
  OwnerNames owners;
  for (const auto* list : {&StaticInstancesAsRead(scene), static_cast<const std::vector<Instance*>*>(&scene.moveableInstances)})
    for (const Instance* instance : *list) AddOwnerNames(*instance, owners);
  std::string out;
  AppendPool(out, "Static Vertex", VertexRows(device.staticVertices), owners);
  AppendPool(out, "Dynamic Vertex", VertexRows(device.dynamicVertices), owners);
  AppendPool(out, "Static Index", IndexRows(device.staticIndices), owners);
  AppendPool(out, "Dynamic Index", IndexRows(device.dynamicIndices), owners);
  return out;
}

void RestoreSceneBuffers(Scene& scene) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (const auto* list : {&StaticInstancesAsRead(scene), static_cast<const std::vector<Instance*>*>(&scene.moveableInstances)})
    for (Instance* instance : *list) RestoreInstanceBuffers(device, *instance);
  // Called once after all uploads, not per mesh, so the pools are released when the last instance
  // is done.
  device.UnlockPools();
}

// Textures are released first and buffers restored second, so the report describes the pools as
// they stand after both steps. With both switches off it only measures and writes.
void WriteVideoMemoryReport(Scene& scene, bool restoreBuffers, bool releaseTextures) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (releaseTextures) ReleaseCopiedTextures(device);
  if (restoreBuffers) RestoreSceneBuffers(scene);
  const std::string text = VideoMemoryReportText(scene, device);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // The length comes from the string, so no terminating zero ends up in the file.
  platform::WriteFileAtomically(kReportName, std::span<const std::uint8_t>(bytes, text.size()));
}
