// Reading the commentary script: archives, events and their actions.
#include <algorithm>
#include <cstring>
#include <optional>

#include "app/config.h"
#include "audio/commentary/commentaryexpression.h"
#include "audio/commentary/commentaryrange.h"
#include "audio/commentary/commmain.h"
#include "audio/commentary/scriptnumber.h"
#include "audio/layer/soundlocation.h"
#include "audio/layer/soundsystem.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filenames.h"
#include "foundation/text/textutil.h"
#include "platform/paths.h"

namespace {

bool Is(const DataNode& node, const char* key) { return StrIEqual(node.Name(), key); }

// Anything but the four words listed means yes, an empty value included.
bool RepeatValue(const char* value) {
  for (const char* off : {"off", "false", "no", "0"}) {
    if (StrIEqual(value, off)) return false;
  }
  return true;
}

// The script's folder: its path up to and with the last backslash.
std::string FolderOf(const std::string& path) {
  // Either slash ends the folder. A bare file name gives an empty folder.
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Sets the event's own keys; false for any other key.
bool ReadEventKey(const DataNode& node, CommentaryEvent& event) {
  const char* value = node.value.Text();
  struct FloatKey {
    const char* key;
    float CommentaryEvent::*member;
  };
  // Pairs each key with the member it sets, so a further float key needs just a row here.
  static constexpr FloatKey kFloatKeys[] = {{"Spacing", &CommentaryEvent::spacing},
                                            {"Priority", &CommentaryEvent::priority},
                                            {"Probability", &CommentaryEvent::probability},
                                            {"TTL", &CommentaryEvent::timeToLive},
                                            {"Break", &CommentaryEvent::breakTime},
                                            {"Duration", &CommentaryEvent::duration}};
  for (const FloatKey& k : kFloatKeys) {
    if (Is(node, k.key)) {
      // Text without a leading number stores 0 here; the member does not keep its earlier value.
      event.*k.member = static_cast<float>(ScriptFloat(value));
      return true;
    }
  }
  if (Is(node, "Detail")) {
    event.detail = ScriptInteger(value);
  } else if (Is(node, "Repeat")) {
    event.repeat = RepeatValue(value) ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Adds to the events already held and returns true once the file is read, even if it yields no
// event. A failed read returns before anything has changed.
bool CommMain::ReadScript(const char* path) {
  DataTree tree;
  if (path == nullptr || !tree.ReadFile(path, nullptr)) return false;
  TRACE(2, "Opened commentary script \"%s\"", path);
  const std::string scriptFolder = FolderOf(path);
  // Entries are handled in script order and File entries are resolved at once, so an archive has
  // to be named before the events that play from it.
  for (const DataNode* node = tree.firstChild; node != nullptr; node = node->nextSibling) {
    if (Is(*node, "MAS")) {
      ReadMas(node->value.Text(), scriptFolder);
    } else if (Is(*node, "Event")) {
      if (node->value.Text()[0] == '\0') {
        TRACE(2, "Commentary event must have valid name");
        continue;
      }
      auto event = std::make_unique<CommentaryEvent>();
      event->name = node->value.Text();
      // Files play at volume 1 until a Volume entry changes it.
      ReadBlock(*node, *event, event->actions, 1.0f, scriptFolder);
      events_.push_back(std::move(event));
    } else {
      TRACE(2, "Unknown root entry \"%s\" in commentary script", node->Name());
    }
  }
  // FindEvent searches by halves and relies on this order. The sort is stable, so of two events
  // with the same name the one first in the script is found.
  std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) {
    return CompareEventNames(a->name.c_str(), b->name.c_str()) < 0;
  });
  return true;
}

void CommMain::ReadMas(const std::string& value, const std::string& scriptFolder) {
  // The archive is looked for in the script's folder, the commentary
  // folder and the sound folder, never elsewhere.
  for (const std::string& folder : {scriptFolder, config.CommentaryDir, config.SoundDir}) {
    const std::optional<std::string> path = JoinFileNameInside(folder, value);
    if (!path.has_value() || system_ == nullptr || !system_->AddMasFile(path->c_str())) continue;
    // Just the archives the system accepted are recorded, because Unload removes each name in this
    // list.
    masNames_.push_back(*path);
    return;
  }
  TRACE(2, "Could not find commentary MAS file \"%s\"", value.c_str());
}

bool CommMain::ResolveSoundFile(const std::string& name, const std::string& scriptFolder,
                                std::string& resolved) const {
  if (system_ == nullptr) return false;
  SoundLocation location;
  // A name found in an archive is kept as it stands; a loose file gets its full path from the
  // folder search below. A hit that carries no archive goes on to that search as well.
  if (system_->ResolveFile(name, location) && location.archive != nullptr) {
    resolved = name;
    return true;
  }
  for (const std::string& folder : {scriptFolder, config.CommentaryDir, config.SoundDir}) {
    const std::optional<std::string> path = JoinFileNameInside(folder, name);
    if (!path.has_value() || !platform::FileExists(*path)) continue;
    resolved = *path;
    return true;
  }
  return false;
}

// Reads one level of the script and calls itself for the blocks under Variable and Value. The
// volume is passed by value: it holds for later files in this block and the blocks inside it, but
// not for the parent. With Volume 0.5, then a nested block that sets 0.2, a file after that block
// is back at 0.5.
void CommMain::ReadBlock(const DataNode& block, CommentaryEvent& event, std::vector<CommentaryAction>& into,
                         float volume, const std::string& scriptFolder) {
  for (const DataNode* node = block.firstChild; node != nullptr; node = node->nextSibling) {
    const char* value = node->value.Text();
    // Event keys are tried first at any depth, so one inside a nested Value block still sets the
    // whole event, and the last one read wins.
    if (ReadEventKey(*node, event)) continue;
    CommentaryAction action;
    if (Is(*node, "Volume")) {
      volume = static_cast<float>(ScriptFloat(value));
      continue;
    }
    if (Is(*node, "Variable")) {
      action.kind = CommentaryAction::kVariable;
      action.text = value;
      // A trial run with zero inputs, made just to report a bad name while loading. The action is
      // kept either way.
      if (EvaluateCommentaryExpression(action.text, ExpressionInputs{}) == kUnknownCommentaryValue) {
        TRACE(2, "Unknown variable \"%s\" in commentary script", value);
      }
      ReadBlock(*node, event, action.children, volume, scriptFolder);
    } else if (Is(*node, "Value")) {
      const std::optional<CommentaryRange> range = ReadCommentaryRange(value);
      // Without a number the entry is dropped together with everything nested in it, since its
      // children are not read.
      if (!range.has_value()) {
        TRACE(2, "Couldn't find any numbers in \"Value=%s\" in commentary script", value);
        continue;
      }
      // The range is still used, with the lowest double as its minimum, so it is bounded from
      // above alone.
      if (range->minimumUnknown) TRACE(2, "Unknown minimum value \"%s\" in commentary script", value);
      action.kind = CommentaryAction::kValueRange;
      action.minimum = range->minimum;
      action.maximum = range->maximum;
      ReadBlock(*node, event, action.children, volume, scriptFolder);
    } else if (Is(*node, "File")) {
      if (!ResolveSoundFile(value, scriptFolder, action.text)) {
        TRACE(2, "Could not find file \"%s\" from commentary script", value);
        continue;
      }
      action.kind = CommentaryAction::kFile;
      action.volume = volume;
    } else if (Is(*node, "PlayEvent")) {
      // Whether the named event exists is not checked here, as it may come later in the script.
      if (value[0] == '\0') {
        TRACE(2, "Could not find event \"%s\" from commentary script", value);
        continue;
      }
      action.kind = CommentaryAction::kPlayEvent;
      action.text = value;
    } else {
      TRACE(2, "Unknown label \"%s\" in commentary script", node->Name());
      continue;
    }
    // The action is moved in after its children have been read, so the list receives it complete.
    into.push_back(std::move(action));
  }
}
