#pragma once
// The engine's texture list: every texture array in the order it was made,
// with a name index so a lookup costs the same among thousands of textures
// while still answering the first match in list order.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/engine/texture.h"

class TextureList {
 public:
  TextureList() = default;
  TextureList(const TextureList&) = delete;
  TextureList& operator=(const TextureList&) = delete;
  // Frees every array still listed.
  ~TextureList();

  // A new array of count frames (at least one), not yet listed.
  static Texture* NewArray(std::int32_t count);
  static void DeleteArray(Texture* first);

  // Appends an array (its first frame) and indexes its frames' names.
  void Add(Texture* first);
  // Takes an array out of the list (not freed); false when not listed.
  bool Remove(Texture* first);
  bool Contains(const Texture* first) const;
  // Forgets one frame's name (a texture whose device objects are gone).
  void Unindex(const Texture* frame);
  // The frame named so (upper-cased a-z): without an extension in the name,
  // candidates are compared without theirs. Null when none.
  Texture* Find(const char* name) const;
  // Frees every array.
  void Clear();

  // The arrays as the device walks them for residency.
  std::vector<TextureFrames>& Frames() { return frames_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(frames_.size()); }

 private:
  struct Hit {
    std::uint64_t order;  // list position of the array, then the frame
    Texture* frame;
  };
  using Index = std::unordered_map<std::string, std::vector<Hit>>;
  void IndexFrame(Texture* frame, std::uint64_t order);
  static void Drop(Index& index, const std::string& key, const Texture* frame);

  std::vector<TextureFrames> frames_;
  std::uint64_t nextSerial_ = 1;
  Index wholeNames_;
  Index stems_;
};

// The upper-cased (a-z only) copy of a name.
std::string UpperName(std::string_view name);

// The engine-wide list.
TextureList& EngineTextureList();
