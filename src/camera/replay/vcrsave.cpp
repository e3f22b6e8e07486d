// The Vcr's saves: flushing the ring, closing a recording into its replay
// file, the hot lap, and the copying of blocks out of the recording.
#include <algorithm>
#include <array>

#include "app/game.h"
#include "camera/replay/vcr.h"
#include "foundation/base/trace.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/files/pathhelpers.h"
#include "vehicle/slots/slot.h"

// Empties the whole ring into the temporary file, then sets start and end from the times of the
// first and last indexed blocks. Both are 0 when nothing was written.
void Vcr::Flush() {
  if (!stream_.IsOpen() || streamMode_ != kRecordingMode) return;
  while (PendingCount() > 0) WriteOldestBucket(true);
  stream_.Flush();
  start = index_.empty() ? 0.0f : index_.front().time;
  end = index_.empty() ? 0.0f : index_.back().time;
}

bool Vcr::BeginInstantFrame() {
  if (streamMode_ != kRecordingMode) return false;
  // The reader opens the temporary file by name, so the pending buckets must be in it first.
  // Recording goes on through stream_ meanwhile.
  Flush();
  instantReader_.Reset();
  return instantReader_.OpenRead(tempName_, 0);
}

void Vcr::EndInstantFrame() { instantReader_.Reset(); }

void Vcr::DeleteTempFile() {
  // The name itself is left set; Close and OpenRecording clear or replace it after calling this.
  if (tempName_.empty()) return;
  if (tempName_.rfind(FileStream::kMemoryPrefix, 0) == 0)
    memoryFileStore.Remove(tempName_);
  else
    DeleteFileForced(tempName_);
}

// Ends recording or playback. The mode, the index and the names are cleared last, because the
// saves before that depend on them.
bool Vcr::Close(bool save) {
  objects_.Clear();
  instantReader_.Reset();
  bool saved = true;
  lastCloseWrote_ = false;
  if (stream_.IsOpen() && streamMode_ == kRecordingMode) {
    if (session.slot) {
      const std::int32_t player = session.playerSlot ? session.playerSlot() : -1;
      // The last chance to thin each car, since samples can be removed only while their buckets
      // are still in the ring.
      for (std::int32_t s = 0; s < kSlots; ++s) {
        const Slot* slot = session.slot(s);
        if (slot != nullptr) PruneSamples(s, slot->ControlKind(), s == player);
      }
    }
    Flush();
    // Must follow Flush, which sets start and end. A recording with no blocks or just one has no
    // length and is not saved, nor is one ended by a restart.
    const bool kept = end - start > 0.0f && game.state != Game::kRestart;
    // The stream is closed before CopyBlocks opens the same file for reading, and a failed close
    // counts as a failed save.
    const bool written = stream_.Close();
    bool keepTemporary = false;
    if (kept && save) {
      FileStream out;
      const int backEnd = settings.compress ? FileStream::kBackEndGzipLevel9 : FileStream::kBackEndStandard;
      saved = written && out.OpenWriteReplacing(outputName_, backEnd, 0, true, false) && WriteHeader(out, start, end) &&
              CopyBlocks(out, start, end) && out.Close();
      lastCloseWrote_ = saved;
      if (!saved) {
        out.Reset();
        // The recording stays where it is, so nothing of the session is lost.
        keepTemporary = true;
        TRACE(1, "Replay: %s could not be written; the recording is kept in %s", outputName_.c_str(),
              tempName_.c_str());
      }
    }
    if (!keepTemporary) DeleteTempFile();
    tempName_.clear();
  } else {
    // A loaded replay is written back only if its project changed and resave is on. SaveFile needs
    // the playback mode and index still in place.
    if (streamMode_ == kPlaybackMode && save && resave && project_.IsChanged() && !loadedFileName.empty() &&
        !SaveFile(loadedFileName))
      saved = false;
    stream_.Reset();
  }
  playbackName_.clear();
  streamMode_ = kNone;
  index_.clear();
  cursor_ = -1;
  currentBucket_ = -1;
  oldestBucket_ = -1;
  return saved;
}

// Writes the header for the blocks timed from a to b, the same range that CopyBlocks takes, so the
// counts match the data that follows. All driver records go in, whatever the range. False when no
// block falls inside.
bool Vcr::WriteHeader(FileStream& out, float a, float b) {
  ReplayHeader header = header_;
  header.drivers.clear();
  for (const std::vector<Driver>& list : drivers_)
    for (const Driver& driver : list) header.drivers.push_back(driver.record);
  ReplayBytes bytes;
  WriteHeaderStart(bytes, header, project_);
  std::uint32_t blocks = 0;
  std::uint32_t events = 0;
  for (const BlockIndexEntry& entry : index_) {
    // Relies on the index being in ascending time. With blocks at 1, 2, 3 and 4 s and a range of 2
    // to 3, it counts two.
    if (entry.time > b) break;
    if (entry.time < a) continue;
    ++blocks;
    events += entry.count;
  }
  if (blocks > 0) WriteHeaderCounts(bytes, blocks, events, a, b);
  return bytes.WriteTo(out) && blocks > 0;
}

bool Vcr::ExpandToPlain(const std::string& source, const std::string& target) {
  FileStream in;
  FileStream out;
  bool copied = in.OpenRead(source, 0) && in.SeekDataStart() &&
                out.OpenWrite(target, FileStream::kBackEndStandard, 0, true, false);
  std::array<char, kCopyPiece> piece{};
  for (int got = 0; copied && (got = in.Read(piece.data(), kCopyPiece)) > 0;)
    copied = out.Write(piece.data(), got) == got;
  // The loop ends on a read error as well as at the end of the data, so Failed tells the two
  // apart.
  return copied && !in.Failed() && out.Close();
}

bool Vcr::CopyBlocks(FileStream& target, float a, float b) {
  std::size_t first = 0;
  while (first < index_.size() && index_[first].time < a) ++first;
  // The range is half open: last is the first block after b, or the size of the index.
  std::size_t last = first;
  while (last < index_.size() && index_[last].time <= b) ++last;
  if (first == last) return false;
  // A reader of its own leaves the position of stream_ alone.
  FileStream source;
  const std::string& from = streamMode_ == kPlaybackMode ? playbackName_ : tempName_;
  if (!source.OpenRead(from, 0) || source.Seek(index_[first].offset) != index_[first].offset) return false;
  // Up to the block after the range, or to the end of the recording.
  const bool toEnd = last == index_.size();
  // The length comes from the next block's offset: for blocks at 100, 250 and 400, copying the
  // first two takes 400 - 100 = 300 bytes. -1 means read until the data ends.
  std::int64_t left = toEnd ? -1 : static_cast<std::int64_t>(index_[last].offset) - index_[first].offset;
  std::array<char, kCopyPiece> piece{};
  while (left != 0) {
    const int want = left < 0 ? kCopyPiece : static_cast<int>(std::min<std::int64_t>(left, kCopyPiece));
    const int got = source.Read(piece.data(), want);
    // Running out of data is success only when copying to the end; in a bounded copy it means
    // blocks are cut short.
    if (got <= 0) return toEnd && !source.Failed();
    if (target.Write(piece.data(), got) != got) return false;
    if (left > 0) left -= got;
  }
  return true;
}

bool Vcr::SaveHotLap(std::int32_t slot, const std::string& fileName) {
  if (slot < 0 || slot >= kTimingSlots || streamMode_ != kRecordingMode) return false;
  float lap = 0.0f;
  float began = 0.0f;
  if (!timings_[static_cast<std::size_t>(slot)].BestLap(lap, began)) return false;
  const float a = began - kHotLapBefore;
  const float b = began + lap + kHotLapAfter;
  // Pushes buffered writes to the file so that the separate reader in CopyBlocks can see them.
  stream_.Flush();
  FileStream out;
  const int backEnd = settings.compress ? FileStream::kBackEndGzipLevel9 : FileStream::kBackEndStandard;
  if (!out.OpenWriteReplacing(fileName, backEnd, 0, true, false)) return false;
  // A hot lap is kept only when every one of its blocks was copied.
  if (WriteHeader(out, a, b) && CopyBlocks(out, a, b) && out.Close()) return true;
  out.Reset();
  return false;
}

bool Vcr::SaveFile(const std::string& fileName) {
  // The blocks are copied from the replay being played, so this works in playback only. Its output
  // is always compressed, whatever settings.compress says.
  if (streamMode_ != kPlaybackMode || fileName.empty()) return false;
  FileStream out;
  if (!out.OpenWriteReplacing(fileName, FileStream::kBackEndGzipLevel9, 0, true, false)) {
    TRACE(1, "Replay: %s cannot be written", fileName.c_str());
    return false;
  }
  if (WriteHeader(out, start, end) && CopyBlocks(out, start, end) && out.Close()) return true;
  // The replay that was there stays whole.
  out.Reset();
  TRACE(1, "Replay: %s could not be written whole; the file is as it was", fileName.c_str());
  return false;
}
