/*
 * Keeps texture arrays in the order they were added, with two maps from name to frame: one by
 * whole name, one by the name up to its last dot. NewArray makes an unlisted array, Add hands it
 * to the list, and Clear or the destructor frees what is still listed, while Remove gives an array
 * back to its caller to free. Names are indexed as they read at Add and are looked up again by
 * their current text when dropped, so a frame must be unindexed before its name changes.
 */
#include "engine/textures/texturelist.h"

#include <algorithm>

namespace {

// Room for the frame number below the array's serial in an order value: serial 3, frame 2 gives 3
// * 65536 + 2 = 196610. Frame numbers must stay below 65536, or they would run into the serial.
constexpr std::uint64_t kFrameBits = 16;

std::string StemOf(const std::string& upper) {
  const std::size_t dot = upper.rfind('.');
  return dot == std::string::npos ? upper : upper.substr(0, dot);
}

}  // namespace

std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

TextureList::~TextureList() { Clear(); }

Texture* TextureList::NewArray(std::int32_t count) {
  const std::int32_t frames = std::max(count, 1);
  Texture* first = new Texture[static_cast<std::size_t>(frames)];
  for (std::int32_t n = 0; n < frames; ++n) {
    first[n].frameIndex = n;
    first[n].frameCount = frames;
  }
  return first;
}

void TextureList::DeleteArray(Texture* first) { delete[] first; }

void TextureList::IndexFrame(Texture* frame, std::uint64_t order) {
  if (frame->textureName[0] == '\0') return;
  const std::string whole(frame->textureName);
  wholeNames_[whole].push_back({order, frame});
  stems_[StemOf(whole)].push_back({order, frame});
}

void TextureList::Add(Texture* first) {
  if (first == nullptr) return;
  TextureFrames frames;
  const std::uint64_t serial = nextSerial_++;
  for (std::int32_t n = 0; n < first->frameCount; ++n) {
    frames.push_back(&first[n]);
    IndexFrame(&first[n], serial << kFrameBits | static_cast<std::uint64_t>(n));
  }
  frames_.push_back(std::move(frames));
}

void TextureList::Drop(Index& index, const std::string& key, const Texture* frame) {
  auto found = index.find(key);
  if (found == index.end()) return;
  std::erase_if(found->second, [frame](const Hit& hit) { return hit.frame == frame; });
  // Find takes the smallest hit without checking for an empty vector, so a key must go with its
  // last hit.
  if (found->second.empty()) index.erase(found);
}

void TextureList::Unindex(const Texture* frame) {
  if (frame == nullptr || frame->textureName[0] == '\0') return;
  const std::string whole(frame->textureName);
  Drop(wholeNames_, whole, frame);
  Drop(stems_, StemOf(whole), frame);
}

bool TextureList::Contains(const Texture* first) const {
  return std::any_of(frames_.begin(), frames_.end(),
                     [first](const TextureFrames& frames) { return !frames.empty() && frames.front() == first; });
}

bool TextureList::Remove(Texture* first) {
  for (std::size_t n = 0; n < frames_.size(); ++n) {
    if (frames_[n].empty() || frames_[n].front() != first) continue;
    // The names are read from the frames, so the array must still be alive here.
    for (std::int32_t f = 0; f < first->frameCount; ++f) Unindex(&first[f]);
    frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
  }
  return false;
}

Texture* TextureList::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  const std::string upper = UpperName(name);
  // "wall" can match WALL.BMP or WALL.TGA, whichever was added first, while "wall.bmp" needs the
  // whole name. Stored names must already be upper case, since only the query is converted here.
  const Index& index = upper.find('.') == std::string::npos ? stems_ : wholeNames_;
  const auto found = index.find(upper);
  if (found == index.end()) return nullptr;
  // Arrays are appended with rising serials, so the first hit is the
  // earliest in the list.
  const auto first = std::min_element(found->second.begin(), found->second.end(),
                                      [](const Hit& a, const Hit& b) { return a.order < b.order; });
  return first->frame;
}

void TextureList::Clear() {
  for (TextureFrames& frames : frames_) {
    // The frames are elements of one new[] block, so only the first pointer may be deleted.
    if (!frames.empty()) DeleteArray(static_cast<Texture*>(frames.front()));
  }
  frames_.clear();
  wholeNames_.clear();
  stems_.clear();
}

TextureList& EngineTextureList() {
  static TextureList list;
  return list;
}
