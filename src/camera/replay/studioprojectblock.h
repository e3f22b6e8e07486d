#pragma once
// The replay studio's project as the replay header carries it. The block has
// no length of its own: a reader learns where it ends only by reading it, so
// the header reader hands the stream to the project. Until the studio keeps
// real projects, the empty project stands in: its two times and no tracks.
class ReplayBytes;
class ReplayInput;

class StudioProjectBlock {
 public:
  virtual ~StudioProjectBlock() = default;
  virtual void WriteBinary(ReplayBytes& out) const = 0;
  // False (the reader failed) when the block cannot be read.
  virtual bool ReadBinary(ReplayInput& in) = 0;
  // The project was edited since it was read.
  virtual bool IsChanged() const = 0;
};

class EmptyStudioProject final : public StudioProjectBlock {
 public:
  void WriteBinary(ReplayBytes& out) const override;
  bool ReadBinary(ReplayInput& in) override;
  // Nothing edits the empty project.
  bool IsChanged() const override { return false; }
  float start = 0.0f;
  float end = 0.0f;
};
