/*
 * Turns the bytes of an animation file into animation data and back. Reading runs a bounds-checked
 * cursor through the header, then through each animation's record and its keys, and the first
 * failure leaves a reason in the fault text and ends the read. Counts are measured against the
 * bytes left before memory is set aside for them. Writing appends the same records in the same
 * order, so both directions depend on the layouts in the format header.
 */
#include "engine/animation/animfile.h"

#include <cmath>
#include <cstring>

#include "engine/animation/animationdata.h"
#include "engine/animation/animfileformat.h"

namespace {

// A cursor over bytes it does not own, which must outlive it. at_ never passes size_, so Left()
// cannot wrap below zero.
class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  std::size_t Left() const { return size_ - at_; }
  template <typename Record>
  bool Take(Record& out) {
    // A failed take moves nothing and leaves the record unset.
    if (Left() < sizeof(Record)) return false;
    std::memcpy(&out, bytes_ + at_, sizeof(Record));
    at_ += sizeof(Record);
    return true;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool Finite(const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

bool ReadKey(Reader& reader, AnimationKey& key) {
  anm::KeyRecord record;
  // The record is 44 bytes of floats, so the check covers all 11 values, the unplayed extra ones
  // too.
  if (!reader.Take(record) || !Finite(&record.time, static_cast<int>(sizeof record / sizeof(float)))) return false;
  key.time = record.time;
  key.position = {record.position[0], record.position[1], record.position[2]};
  key.extra = {record.extra[0], record.extra[1], record.extra[2]};
  key.rotation = {record.rotation[0], record.rotation[1], record.rotation[2], record.rotation[3]};
  return true;
}

bool ReadAnimation(Reader& reader, AnimationData& data, std::string& fault) {
  anm::AnimationRecord record;
  if (!reader.Take(record)) {
    fault = "animation record cut short";
    return false;
  }
  // The file's name may fill all 20 bytes without a zero; the 21st byte ends it for SetName.
  char name[sizeof record.name + 1] = {};
  std::memcpy(name, record.name, sizeof record.name);
  data.SetName(name);
  if (!(std::isfinite(record.duration) && record.duration > 0.0f)) {
    fault = std::string("animation ") + data.name + " has no length";
    return false;
  }
  if (record.frameCount <= 0 || static_cast<std::uint32_t>(record.frameCount) > anm::kMaxFrames) {
    fault = std::string("animation ") + data.name + " has " + std::to_string(record.frameCount) + " frames";
    return false;
  }
  if (record.trackCount < 0 || static_cast<std::uint32_t>(record.trackCount) > anm::kMaxTracks) {
    fault = std::string("animation ") + data.name + " has " + std::to_string(record.trackCount) + " tracks";
    return false;
  }
  const std::size_t keys = static_cast<std::size_t>(record.frameCount) * static_cast<std::size_t>(record.trackCount);
  // Dividing the bytes left avoids a product that could overflow. With 440 bytes left there is
  // room for 10 keys, so 4 frames on 3 tracks (12 keys) are refused.
  if (keys > reader.Left() / sizeof(anm::KeyRecord)) {
    fault = std::string("animation ") + data.name + "'s keys run past the end";
    return false;
  }
  data.duration = record.duration;
  data.frameCount = record.frameCount;
  data.flags = AnimationData::kHoldsTracks;
  data.tracks.resize(static_cast<std::size_t>(record.trackCount));
  for (AnimationTrack& track : data.tracks) {
    track.keys.resize(static_cast<std::size_t>(record.frameCount));
    for (AnimationKey& key : track.keys) {
      // The bytes for all keys are known to be there, so only a non-finite number can fail here.
      if (!ReadKey(reader, key)) {
        fault = std::string("animation ") + data.name + " has a key that is not a number";
        return false;
      }
    }
  }
  return true;
}

template <typename Record>
void Put(std::vector<std::uint8_t>& out, const Record& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  out.insert(out.end(), bytes, bytes + sizeof(Record));
}

}  // namespace

bool ReadAnimationFile(const std::uint8_t* bytes, std::size_t size, std::vector<std::shared_ptr<AnimationData>>& out,
                       std::string& fault) {
  out.clear();
  Reader reader(bytes, size);
  anm::Header header;
  if (bytes == nullptr || !reader.Take(header) || std::memcmp(header.magic, anm::kMagic, sizeof anm::kMagic) != 0) {
    fault = "not an animation file";
    return false;
  }
  if (header.version != anm::kVersion) {
    fault = "animation file version " + std::to_string(header.version);
    return false;
  }
  // An animation takes at least its 32-byte record: 100 bytes left can hold no more than 3.
  if (header.animationCount > anm::kMaxAnimations ||
      header.animationCount > reader.Left() / sizeof(anm::AnimationRecord)) {
    fault = std::to_string(header.animationCount) + " animations";
    return false;
  }
  // Collected aside and moved to out at the end, so a fault in a later animation does not hand
  // over the earlier ones.
  std::vector<std::shared_ptr<AnimationData>> read;
  for (std::uint32_t n = 0; n < header.animationCount; ++n) {
    auto data = std::make_shared<AnimationData>();
    if (!ReadAnimation(reader, *data, fault)) return false;
    read.push_back(std::move(data));
  }
  if (reader.Left() != 0) {
    fault = std::to_string(reader.Left()) + " bytes after the last animation";
    return false;
  }
  out = std::move(read);
  return true;
}

std::vector<std::uint8_t> WriteAnimationFile(const std::vector<const AnimationData*>& animations) {
  std::vector<std::uint8_t> out;
  anm::Header header{};
  std::memcpy(header.magic, anm::kMagic, sizeof anm::kMagic);
  header.version = anm::kVersion;
  header.animationCount = static_cast<std::uint32_t>(animations.size());
  Put(out, header);
  for (const AnimationData* data : animations) {
    anm::AnimationRecord record{};
    // The record starts zeroed and at most 19 characters are copied, so the last byte stays zero.
    std::strncpy(record.name, data->name, sizeof record.name - 1);
    record.duration = data->duration;
    record.frameCount = data->frameCount;
    record.trackCount = static_cast<std::int32_t>(data->tracks.size());
    Put(out, record);
    for (const AnimationTrack& track : data->tracks) {
      // The reader expects frameCount keys on each track, whatever the track holds: with 4 frames,
      // 3 keys are written as 0, 1, 2, 2 and 6 keys lose the last two.
      for (std::int32_t k = 0; k < data->frameCount; ++k) {
        // A track short of keys repeats its last one (or a rest key).
        const AnimationKey key = track.keys.empty() ? AnimationKey{}
                                 : static_cast<std::size_t>(k) < track.keys.size()
                                     ? track.keys[static_cast<std::size_t>(k)]
                                     : track.keys.back();
        const anm::KeyRecord keyRecord{key.time,
                                       {key.position.x, key.position.y, key.position.z},
                                       {key.extra.x, key.extra.y, key.extra.z},
                                       {key.rotation.x, key.rotation.y, key.rotation.z, key.rotation.w}};
        Put(out, keyRecord);
      }
    }
  }
  return out;
}
