/*
 * Builds a multibody model from a text file and steps it through time. Load counts the blocks,
 * sizes the vectors once, fills them in a second pass, numbers the unknowns, makes the attachments
 * and binds the system to a precomputed model or the general solver. Step then gathers forces,
 * solves for the constraint forces and moves the bodies, evaluating everything twice per step.
 * Constraints hold pointers into the body vector and attachments point back to hinges, so these
 * vectors must not be resized after loading. A failed load leaves the model empty.
 */
#include "physics/multibodymodel.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <span>

#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "physics/precomputedmodel.h"
#include "platform/paths.h"

namespace {

// The messages of a failed load, one argument each.
constexpr const char* kCouldNotOpen = "Could not open %s\n";
constexpr const char* kBodyMustBeNamed = "Body %d must be named\n";
constexpr const char* kTwoBodiesNamed = "Two bodies named \"%s\"\n";
constexpr const char* kInvalidCopyBody = "Invalid copy body name \"%s\" in hinge or joint\n";
constexpr const char* kInvalidBody = "Invalid body name \"%s\" in hinge or joint\n";
constexpr const char* kBadMass = "Body \"%s\" must have a positive mass and inertia\n";
constexpr const char* kTooManyBodies = "Too many bodies: %d, at most 32\n";
constexpr const char* kTooManyConstraints = "Too many joints, hinges and bars: %d, at most 128\n";
constexpr const char* kTooManyUnknowns = "Too many unknowns: %d, at most 256\n";
constexpr const char* kSameBody = "Hinge or joint joins body \"%s\" to itself\n";
constexpr const char* kZeroAxis = "Hinge %d has no axis\n";
constexpr const char* kZeroBar = "Bar %d has zero length\n";

static_assert(MultibodyModel::kMaxBodies == 32 && MultibodyModel::kMaxConstraints == 128 &&
              MultibodyModel::kMaxUnknowns == 256);

std::string Format(const char* format, std::int32_t value) {
  char text[128];
  FormatBounded(text, static_cast<int>(sizeof(text)) - 1, format, value);
  return text;
}

std::string Format(const char* format, std::string_view value) {
  const std::string argument(value);
  // The first call only measures. The second may write size() + 1 characters because the
  // terminator lands on the string's own closing null. A negative result, meaning a formatting
  // error, is taken as length 0.
  const int length = std::snprintf(nullptr, 0, format, argument.c_str());
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, argument.c_str());
  return text;
}

std::string ErrorFilePath(std::string_view folder) {
  std::string path(folder);
  // A separator is added only where one is missing, so "models" and "models/" give the same path;
  // an empty folder gives the bare file name.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + MultibodyModel::kErrorFileName;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiToUpper(x) == AsciiToUpper(y); });
}

// What a block header line starts: a body, or any of a joint, a hinge and a
// bar. The counting pass and the reading pass use the same answer.
struct BlockKind {
  bool body = false;
  bool joint = false;
  bool hinge = false;
  bool bar = false;
  bool Any() const { return body || joint || hinge || bar; }
};

BlockKind ClassifyHeader(const char* line) {
  BlockKind kind;
  kind.body = std::strstr(line, "[BODY]") != nullptr;
  // A line with the body tag is a body and nothing else. The other tags can combine: a line
  // holding both "[JOINT]" and "[BAR]" starts one of each.
  if (kind.body) return kind;
  // The combined tag contains neither "[JOINT]" nor "[HINGE]" as a substring, since the ampersand
  // stands where a bracket would, so it needs a test of its own.
  const bool jointAndHinge = std::strstr(line, "[JOINT&HINGE]") != nullptr;
  kind.joint = jointAndHinge || std::strstr(line, "[JOINT]") != nullptr;
  kind.hinge = jointAndHinge || std::strstr(line, "[HINGE]") != nullptr;
  kind.bar = std::strstr(line, "[BAR]") != nullptr;
  return kind;
}

// The next content line, normalised; false at the end of the text.
bool NextContentLine(TextReader& reader, ConfigLine& line) {
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() == ConfigLine::kContent) return true;
  }
  return false;
}

// Offers every content line of a block (after its header, up to the next
// empty line or the end of the text) to onContent.
template <typename OnContent>
void ReadBlock(TextReader& reader, ConfigLine& line, OnContent&& onContent) {
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    const int kind = line.Normalise();
    if (kind == ConfigLine::kEmpty) return;
    // A line that is neither empty nor content is passed over without ending the block.
    if (kind == ConfigLine::kContent) onContent();
  }
}

// A text value of a key: its part before any comma, upper case. False when
// the line does not hold the key.
bool GetText(ConfigLine& line, const char* key, std::string& out) {
  char text[ConfigLine::kSize] = {};
  // On a miss out keeps its former value, which lets callers offer every line of a block to every
  // key.
  if (!line.GetStringPair(key, std::span<char>(text), std::span<char>())) return false;
  out = text;
  return true;
}

bool GetVector(ConfigLine& line, const char* key, Vector3d& out) {
  return line.GetDoubles(key, &out.x, &out.y, &out.z);
}

// The index of the first of bodies[0..count) named name, or -1; an empty
// name finds nothing.
std::int32_t FindBodyIndex(const std::vector<RigidBody>& bodies, std::int32_t count, std::string_view name) {
  if (name.empty()) return -1;
  for (std::int32_t i = 0; i < count; ++i) {
    if (EqualsNoCase(bodies[static_cast<std::size_t>(i)].name, name)) return i;
  }
  return -1;
}

struct Counts {
  std::int32_t bodies = 0;
  std::int32_t joints = 0;
  std::int32_t hinges = 0;
  std::int32_t bars = 0;
};

// The counting pass: one element per header, the rest of each block unread.
Counts CountBlocks(TextReader& reader, ConfigLine& line) {
  Counts counts;
  while (NextContentLine(reader, line)) {
    const BlockKind kind = ClassifyHeader(line.line);
    if (!kind.Any()) continue;
    counts.bodies += kind.body ? 1 : 0;
    counts.joints += kind.joint ? 1 : 0;
    counts.hinges += kind.hinge ? 1 : 0;
    counts.bars += kind.bar ? 1 : 0;
    // The block's lines are consumed here so that none of them is taken for a header. The reading
    // pass walks the text the same way, which keeps the two counts equal.
    ReadBlock(reader, line, [] {});
  }
  return counts;
}

// The constraints of a model as one list: joints, hinges, bars.
struct ConstraintEntry {
  // Number of unknowns: 3 for a joint, 2 for a hinge, 1 for a bar.
  std::int32_t size;
  const RigidBody* positiveBody;
  const RigidBody* negativeBody;
  // Where NumberUnknowns leaves the constraint's first unknown.
  std::int32_t* flags;
};

// Two constraints with a body in common are coupled: the force of one moves a body that the other
// also holds.
bool ShareBody(const ConstraintEntry& a, const ConstraintEntry& b) {
  return a.positiveBody == b.positiveBody || a.positiveBody == b.negativeBody || a.negativeBody == b.positiveBody ||
         a.negativeBody == b.negativeBody;
}

template <typename Constraint>
void ForEachSwitchedOff(const std::vector<Constraint>& constraints, std::int32_t size, MultibodyModel& model) {
  for (const Constraint& c : constraints) {
    if (!c.IsSwitchedOff()) continue;
    // Both ends were given the same first unknown, so the positive one serves for the constraint.
    const std::int32_t k = c.positiveAttachment->firstUnknown;
    for (std::int32_t i = 0; i < size; ++i) model.ZeroUnknown(k + i);
  }
}

}  // namespace

void WriteModelError(std::string_view text, std::string_view folder) {
  // Appending keeps earlier messages; Load removes the old file before it starts. If the file
  // cannot be opened, the message is dropped silently.
  std::FILE* file = std::fopen(platform::ResolvePath(ErrorFilePath(folder)).c_str(), "ab");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void MultibodyModel::Clear() {
  // Constraints first: they point into the bodies.
  joints = std::vector<ModelJoint>();
  hinges = std::vector<ModelHinge>();
  bars = std::vector<ModelBar>();
  bodies = std::vector<RigidBody>();
  unknownCount_ = 0;
  matrixStorage_ = {};
  rowTable_ = {};
  rightSideStorage_ = {};
  // These may point into the storage just released or into a precomputed model, which is let go
  // here without being freed.
  rows_ = nullptr;
  rightSide_ = nullptr;
  precomputedModel_ = nullptr;
  generalSolver_.Free();
}

// Returns 0 on success. On failure it returns -1 after writing the message to the error file and
// clearing the model.
std::int32_t MultibodyModel::Load(std::string_view fileName, std::int32_t filterKey, std::string_view errorFolder) {
  Clear();
  std::remove(platform::ResolvePath(ErrorFilePath(errorFolder)).c_str());
  auto fail = [&](const std::string& message) {
    WriteModelError(message, errorFolder);
    Clear();
    return -1;
  };

  TextReader reader;
  if (!reader.Open(fileName, filterKey, false)) return fail(Format(kCouldNotOpen, fileName));
  ConfigLine line;
  const Counts counts = CountBlocks(reader, line);
  const std::int32_t constraints = counts.joints + counts.hinges + counts.bars;
  // For example, 2 joints, 1 hinge and 1 bar need 3 x 2 + 2 x 1 + 1 = 9 unknowns. All limits are
  // checked before anything is allocated.
  const std::int32_t unknowns = 3 * counts.joints + 2 * counts.hinges + counts.bars;
  if (counts.bodies > kMaxBodies) return fail(Format(kTooManyBodies, counts.bodies));
  if (constraints > kMaxConstraints) return fail(Format(kTooManyConstraints, constraints));
  if (unknowns > kMaxUnknowns) return fail(Format(kTooManyUnknowns, unknowns));

  // Sized once and not grown while reading, because ReadModel stores the addresses of bodies in
  // the constraints.
  bodies.resize(static_cast<std::size_t>(counts.bodies));
  joints.resize(static_cast<std::size_t>(counts.joints));
  hinges.resize(static_cast<std::size_t>(counts.hinges));
  bars.resize(static_cast<std::size_t>(counts.bars));
  if (!reader.Rewind()) return fail(Format(kCouldNotOpen, fileName));
  std::string message = ReadModel(reader);
  if (!message.empty()) return fail(message);

  // The order matters from here: ReadModel has counted the attachments of each body,
  // NumberUnknowns parks the first unknowns in the flags, MakeAttachments moves them to the
  // attachments, and only then can the bodies be linked to a system.
  for (RigidBody& body : bodies) body.AllocateAttachments();
  unknownCount_ = NumberUnknowns();
  message = MakeAttachments();
  if (!message.empty()) return fail(message);
  BindSystem();
  return 0;
}

std::string MultibodyModel::ReadModel(TextReader& reader) {
  ConfigLine line;
  std::int32_t bodyCount = 0, jointCount = 0, hingeCount = 0, barCount = 0;
  // "neg" carries over: a bar block that omits it reuses the previous value.
  Vector3d negative;
  auto tooMany = [&] { return Format(kTooManyBodies, bodyCount + 1); };

  while (NextContentLine(reader, line)) {
    const BlockKind kind = ClassifyHeader(line.line);
    if (kind.body) {
      std::string name;
      // What a body starts with before its keys are read: mass 1, inertia (1, 1, 1), and
      // everything else zero.
      double mass = 1.0;
      Vector3d inertia{1, 1, 1}, position, angles, velocity, spin;
      ReadBlock(reader, line, [&] {
        GetText(line, "NAME", name);
        line.GetDoubles("MASS", &mass);
        GetVector(line, "INERTIA", inertia);
        GetVector(line, "POS", position);
        GetVector(line, "ORI", angles);
        GetVector(line, "VEL", velocity);
        GetVector(line, "ROT", spin);
      });
      if (name.empty()) return Format(kBodyMustBeNamed, bodyCount);
      // Names are compared without regard to case, so "Arm" and "ARM" clash. Only the bodies read
      // so far are searched.
      if (FindBodyIndex(bodies, bodyCount, name) >= 0) return Format(kTwoBodiesNamed, name);
      // Guards the vector's bounds should this pass meet more bodies than the counting pass did.
      if (bodyCount >= static_cast<std::int32_t>(bodies.size())) return tooMany();
      RigidBody& body = bodies[static_cast<std::size_t>(bodyCount)];
      if (!body.Init(name, mass, inertia)) return Format(kBadMass, name);
      body.position = position;
      body.SetOrientation(angles);
      body.velocity = velocity;
      body.SetAngularVelocity(spin);
      ++bodyCount;
      continue;
    }
    if (!kind.Any()) continue;

    std::string name, positiveName, negativeName, copyBody;
    Vector3d position, axis;
    ReadBlock(reader, line, [&] {
      GetText(line, "NAME", name);
      GetText(line, "POSBODY", positiveName);
      GetText(line, "NEGBODY", negativeName);
      // "pos" is a point, or else the name of a body whose position it takes;
      // the key's last value counts.
      if (GetVector(line, "POS", position)) {
        copyBody.clear();
      } else {
        // This also runs for lines of other keys. The name then stays as it was, because GetText
        // writes only when it finds its key.
        GetText(line, "POS", copyBody);
      }
      GetVector(line, "AXIS", axis);
      GetVector(line, "NEG", negative);
    });
    if (!copyBody.empty()) {
      const std::int32_t index = FindBodyIndex(bodies, bodyCount, copyBody);
      if (index < 0) return Format(kInvalidCopyBody, copyBody);
      position = bodies[static_cast<std::size_t>(index)].position;
    }
    // The search covers only the bodies already read, so a body's block must stand above every
    // constraint that names it.
    const std::int32_t positiveIndex = FindBodyIndex(bodies, bodyCount, positiveName);
    if (positiveIndex < 0) return Format(kInvalidBody, positiveName);
    const std::int32_t negativeIndex = FindBodyIndex(bodies, bodyCount, negativeName);
    if (negativeIndex < 0) return Format(kInvalidBody, negativeName);
    if (positiveIndex == negativeIndex) return Format(kSameBody, positiveName);
    RigidBody& positiveBody = bodies[static_cast<std::size_t>(positiveIndex)];
    RigidBody& negativeBody = bodies[static_cast<std::size_t>(negativeIndex)];
    // Written as a negated comparison so that a NaN axis is refused along with a zero one; neither
    // can be normalised. The bar test below works the same way.
    if (kind.hinge && !(axis.LengthSquared() > 0.0)) return Format(kZeroAxis, hingeCount);
    if (kind.bar && !((position - negative).Length() > 0.0)) return Format(kZeroBar, barCount);
    if ((kind.joint && jointCount >= static_cast<std::int32_t>(joints.size())) ||
        (kind.hinge && hingeCount >= static_cast<std::int32_t>(hinges.size())) ||
        (kind.bar && barCount >= static_cast<std::int32_t>(bars.size()))) {
      return Format(kTooManyConstraints, jointCount + hingeCount + barCount + 1);
    }

    auto join = [&](auto& constraint) {
      constraint.name = name;
      constraint.positiveBody = &positiveBody;
      constraint.negativeBody = &negativeBody;
    };
    // These are separate tests, not alternatives: a "[JOINT&HINGE]" block makes a joint and a
    // hinge with the same name and bodies, 3 + 2 = 5 unknowns that leave only the turn about the
    // axis free.
    if (kind.joint) {
      ModelJoint& joint = joints[static_cast<std::size_t>(jointCount++)];
      join(joint);
      joint.point = position;
      // Each constraint counts once in both of its bodies, so that every body has room for its end
      // when the attachments are made.
      ++positiveBody.jointAttachmentCount;
      ++negativeBody.jointAttachmentCount;
    }
    if (kind.hinge) {
      ModelHinge& hinge = hinges[static_cast<std::size_t>(hingeCount++)];
      join(hinge);
      hinge.axis = axis;
      ++positiveBody.hingeAttachmentCount;
      ++negativeBody.hingeAttachmentCount;
    }
    if (kind.bar) {
      ModelBar& bar = bars[static_cast<std::size_t>(barCount++)];
      join(bar);
      bar.positiveEnd = position;
      bar.negativeEnd = negative;
      ++positiveBody.barAttachmentCount;
      ++negativeBody.barAttachmentCount;
    }
  }
  return {};
}

std::string MultibodyModel::MakeAttachments() {
  // Counted and allocated from the same blocks, so every add finds room.
  const std::string mismatch =
      Format(kTooManyConstraints, static_cast<std::int32_t>(joints.size() + hinges.size() + bars.size()));
  for (ModelJoint& joint : joints) {
    const std::int32_t k = joint.flags;
    joint.positiveAttachment = joint.positiveBody->AddJointAttachment(joint.point, k, 1);
    joint.negativeAttachment = joint.negativeBody->AddJointAttachment(joint.point, k, 0);
    if (joint.positiveAttachment == nullptr || joint.negativeAttachment == nullptr) return mismatch;
    // The first unknown now lives in the attachments, and the word becomes the flags proper. Left
    // in place, a start of 3 would have bit kSwitchedOff set and the joint would read as disabled.
    joint.flags = 0;
    joint.Update();
  }
  for (ModelHinge& hinge : hinges) {
    const std::int32_t k = hinge.flags;
    // The hinge passes its own address along, a further reason why the hinge vector must keep its
    // place in memory.
    hinge.positiveAttachment = hinge.positiveBody->AddHingeAttachment(hinge.axis, k, 1, &hinge);
    hinge.negativeAttachment = hinge.negativeBody->AddHingeAttachment(hinge.axis, k, 0, &hinge);
    if (hinge.positiveAttachment == nullptr || hinge.negativeAttachment == nullptr) return mismatch;
    hinge.flags = 0;
    hinge.Update();
  }
  for (ModelBar& bar : bars) {
    const std::int32_t k = bar.flags;
    // The rest length comes from the end points in the file and is the same for both ends.
    // ResetLength can replace it later.
    const double length = (bar.positiveEnd - bar.negativeEnd).Length();
    bar.positiveAttachment = bar.positiveBody->AddBarAttachment(bar.positiveEnd, k, 1, length);
    bar.negativeAttachment = bar.negativeBody->AddBarAttachment(bar.negativeEnd, k, 0, length);
    if (bar.positiveAttachment == nullptr || bar.negativeAttachment == nullptr) return mismatch;
    bar.flags = 0;
    bar.Update();
  }
  return {};
}

RigidBody* MultibodyModel::FindBody(std::string_view name) {
  const std::int32_t index = FindBodyIndex(bodies, static_cast<std::int32_t>(bodies.size()), name);
  return index < 0 ? nullptr : &bodies[static_cast<std::size_t>(index)];
}

ModelBar* MultibodyModel::FindBar(std::string_view name) {
  for (ModelBar& bar : bars) {
    // Unnamed bars are skipped, otherwise an empty search name would find the first of them. Among
    // equal names the first bar wins.
    if (!bar.name.empty() && EqualsNoCase(bar.name, name)) return &bar;
  }
  return nullptr;
}

void MultibodyModel::MoveRigidly(RigidBody& body, const Vector3d& position, const Vector3d& angles,
                                 bool connectedOnly) {
  const auto count = bodies.size();
  // A body that is not an element of this model's vector is ignored, since the indices below are
  // pointer differences from its start.
  if (count == 0 || &body < bodies.data() || &body >= bodies.data() + count) return;
  std::bitset<kMaxBodies> chosen;
  auto indexOf = [&](const RigidBody* b) { return static_cast<std::size_t>(b - bodies.data()); };
  if (!connectedOnly) {
    for (std::size_t i = 0; i < count; ++i) chosen.set(i);
  } else {
    chosen.set(indexOf(&body));
    bool added = true;
    auto spread = [&](const auto& constraints) {
      for (const auto& c : constraints) {
        if (c.IsSwitchedOff()) continue;
        const std::size_t p = indexOf(c.positiveBody);
        const std::size_t n = indexOf(c.negativeBody);
        // Exactly one end is chosen, so the other joins. When both or neither are chosen there is
        // nothing to pass on.
        if (chosen[p] != chosen[n]) {
          chosen.set(p);
          chosen.set(n);
          added = true;
        }
      }
    };
    // One pass may not reach everything. Starting from A with constraints listed as C-D, B-C, A-B,
    // the passes add B, then C, then D, and a fourth finds nothing new and ends the loop.
    while (added) {
      added = false;
      spread(joints);
      spread(hinges);
      spread(bars);
    }
  }

  const Vector3d origin = body.position;
  const Matrix3d oldOrientation = body.orientation;
  Matrix3d newOrientation;
  newOrientation.FromEuler(angles);
  Matrix3d turn;
  // The world turn that takes the old orientation to the new one: new times transpose(old).
  turn.MultiplyTransposed(newOrientation, oldOrientation);
  for (std::size_t i = 0; i < count; ++i) {
    if (!chosen[i]) continue;
    RigidBody& b = bodies[i];
    if (&b == &body) continue;
    // The offset is taken into the moved body's old frame and brought out through its new one. If
    // that body goes from the origin, unturned, to (5, 0, 0) with a quarter turn about z, a body
    // at (2, 0, 0) ends at (5, 2, 0).
    b.position = position + newOrientation.Transform(oldOrientation.TransformTransposed(b.position - origin));
    Matrix3d orientation;
    orientation.Multiply(turn, b.orientation);
    Vector3d bodyAngles;
    orientation.ToEuler(bodyAngles);
    b.SetOrientation(bodyAngles);
  }
  // The body itself ends exactly at the position and orientation asked for.
  body.position = position;
  body.SetOrientation(angles);
}

// Chooses the order of the constraints in the system and returns the total number of unknowns.
// Starting from joints, hinges, bars, it exchanges neighbours as long as that brings coupled
// constraints closer together, which draws the matrix's nonzero entries towards the diagonal.
std::int32_t MultibodyModel::NumberUnknowns() {
  std::vector<ConstraintEntry> list;
  list.reserve(joints.size() + hinges.size() + bars.size());
  for (ModelJoint& c : joints) list.push_back({3, c.positiveBody, c.negativeBody, &c.flags});
  for (ModelHinge& c : hinges) list.push_back({2, c.positiveBody, c.negativeBody, &c.flags});
  for (ModelBar& c : bars) list.push_back({1, c.positiveBody, c.negativeBody, &c.flags});
  const auto m = list.size();

  // Coupled partners of each constraint, and its place and start in the order.
  std::vector<std::vector<std::size_t>> partners(m);
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t k = j + 1; k < m; ++k) {
      if (!ShareBody(list[j], list[k])) continue;
      partners[j].push_back(k);
      partners[k].push_back(j);
    }
  }
  std::vector<std::size_t> order(m), place(m);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::iota(place.begin(), place.end(), std::size_t{0});
  std::vector<std::int64_t> start(m);
  std::int64_t sum = 0;
  for (std::size_t c = 0; c < m; ++c) {
    start[c] = sum;
    sum += list[c].size;
  }

  // The part of the cost (the sum over coupled pairs of the squared distance
  // of their starts) that an exchange of x and y can change.
  auto localCost = [&](std::size_t x, std::size_t y) {
    std::int64_t cost = 0;
    for (std::size_t p : partners[x]) cost += (start[x] - start[p]) * (start[x] - start[p]);
    for (std::size_t p : partners[y]) {
      // A coupled x and y are each other's partners; their shared term was already added in the
      // loop over x.
      if (p != x) cost += (start[y] - start[p]) * (start[y] - start[p]);
    }
    return cost;
  };
  auto exchange = [&](std::size_t x, std::size_t y) {  // x right before y
    const std::size_t at = place[x];
    order[at] = y;
    order[at + 1] = x;
    place[y] = at;
    place[x] = at + 1;
    // Only these two starts change, because together the pair fills the same range. With x a joint
    // at 6 and y a bar at 9, y moves to 6 and x to 7, and whatever follows still starts at 10.
    start[y] = start[x];
    start[x] = start[y] + list[y].size;
  };
  // Exchanges x with its successor y and keeps it when the cost drops.
  auto tryExchange = [&](std::size_t x, std::size_t y) {
    const std::int64_t before = localCost(x, y);
    exchange(x, y);
    // Demanding a strict drop guarantees an end: the cost is a whole number that cannot fall below
    // zero. Accepting equal costs could exchange the same pair for ever.
    if (localCost(x, y) < before) return true;
    // y now stands right before x, so the reverse exchange restores order, places and starts
    // exactly.
    exchange(y, x);
    return false;
  };
  bool improved = m > 1;
  while (improved) {
    improved = false;
    // Each constraint moves forward as far as that pays, then backward. The outer loop repeats
    // until a full round changes nothing, so the result is a local minimum, not necessarily the
    // best order.
    for (std::size_t c = 0; c < m; ++c) {
      while (place[c] > 0 && tryExchange(order[place[c] - 1], c)) improved = true;
      while (place[c] + 1 < m && tryExchange(c, order[place[c] + 1])) improved = true;
    }
  }
  // Parked in the flags until MakeAttachments picks them up.
  for (std::size_t c = 0; c < m; ++c) *list[c].flags = static_cast<std::int32_t>(start[c]);
  return static_cast<std::int32_t>(sum);
}

void MultibodyModel::ResetStructure(double* const* structureRows, std::int32_t n) const {
  for (std::int32_t r = 0; r < n; ++r) std::fill(structureRows[r], structureRows[r] + n, 0.0);
  for (const RigidBody& body : bodies) body.WriteStructure(structureRows);
}

void MultibodyModel::BindSystem() {
  const std::int32_t n = unknownCount_;
  const auto size = static_cast<std::size_t>(n);
  matrixStorage_.assign(size * size, 0.0);
  rowTable_.resize(size);
  // The matrix is one block stored row after row; with 9 unknowns, row 2 starts at element 18.
  for (std::size_t r = 0; r < size; ++r) rowTable_[r] = matrixStorage_.data() + r * size;
  ResetStructure(rowTable_.data(), n);
  // The list ends at the first null, and the first model that fits the structure is taken.
  for (std::int32_t index = 0; PrecomputedModel* model = GetPrecomputedModel(index); ++index) {
    if (!model->FitsStructure(rowTable_.data(), n)) continue;
    // The precomputed model brings its own rows and right side, so the matrix used for the
    // comparison is released.
    matrixStorage_ = {};
    rowTable_ = {};
    rows_ = model->GetRows();
    rightSide_ = model->GetRightSide();
    precomputedModel_ = model;
    LinkBodies();
    return;
  }
  SetUpGeneralSolver();
}

void MultibodyModel::SetUpGeneralSolver() {
  const std::int32_t n = unknownCount_;
  const auto size = static_cast<std::size_t>(n);
  // True when a precomputed model was bound before, because BindSystem then gave the matrix back.
  if (matrixStorage_.size() != size * size) {
    matrixStorage_.assign(size * size, 0.0);
    rowTable_.resize(size);
    for (std::size_t r = 0; r < size; ++r) rowTable_[r] = matrixStorage_.data() + r * size;
  }
  ResetStructure(rowTable_.data(), n);
  rightSideStorage_.assign(size, 0.0);
  rows_ = rowTable_.data();
  rightSide_ = rightSideStorage_.data();
  precomputedModel_ = nullptr;
  // The rows hold only the structure at this point, not yet the numbers of a solve.
  generalSolver_.Analyse(rows_, n);
  // Must follow the assignments above: LinkBodies hands out rows_ and rightSide_ and picks the
  // triangle by whether precomputedModel_ is null.
  LinkBodies();
}

void MultibodyModel::UseGeneralSolver() {
  if (precomputedModel_ != nullptr) SetUpGeneralSolver();
}

void MultibodyModel::LinkBodies() {
  // A precomputed model takes the upper triangle, the general solver the lower.
  for (RigidBody& body : bodies) body.LinkSystem(rows_, rightSide_, precomputedModel_ != nullptr);
}

void MultibodyModel::UpdateConstraints() {
  for (ModelJoint& joint : joints) joint.Update();
  for (ModelHinge& hinge : hinges) hinge.Update();
  for (ModelBar& bar : bars) bar.Update();
}

void MultibodyModel::ZeroUnknown(std::int32_t k) {
  if (precomputedModel_ != nullptr) {
    precomputedModel_->ZeroUnknown(k);
    return;
  }
  const std::int32_t n = unknownCount_;
  // The unsigned comparison refuses negative indices too, as they turn into very large numbers.
  if (static_cast<std::uint32_t>(k) >= static_cast<std::uint32_t>(n)) return;
  for (std::int32_t i = 0; i < n; ++i) {
    rows_[k][i] = 0.0;
    rows_[i][k] = 0.0;
  }
  // The equation now reads unknown k = 0, and no other equation contains it. Pinning unknown 0 of
  // the matrix rows (4, 1) and (1, 3) leaves (1, 0) and (0, 3).
  rows_[k][k] = 1.0;
  rightSide_[k] = 0.0;
}

// Builds the system afresh and solves it, leaving the solution in the right side. Returns what the
// solver in use reports.
bool MultibodyModel::Solve() {
  if (precomputedModel_ != nullptr) {
    precomputedModel_->Clear();
  } else {
    std::fill(matrixStorage_.begin(), matrixStorage_.end(), 0.0);
    // The right side still holds the previous solution and must be emptied before the bodies fill
    // it.
    std::fill(rightSideStorage_.begin(), rightSideStorage_.end(), 0.0);
  }
  // The world lever arms and axes must match the present poses before the bodies fill the system
  // from them.
  UpdateConstraints();
  for (RigidBody& body : bodies) body.FillSystem();
  // Pinning comes after the filling, which would otherwise write into the cleared rows and columns
  // again.
  ForEachSwitchedOff(joints, 3, *this);
  ForEachSwitchedOff(hinges, 2, *this);
  ForEachSwitchedOff(bars, 1, *this);
  if (precomputedModel_ != nullptr) return precomputedModel_->Solve();
  return generalSolver_.Solve(rows_, rightSide_, unknownCount_);
}

void MultibodyModel::ApplyConstraintForces() {
  // Solve has put the solution where the right side was, so this is valid only until the next
  // solve or clearing.
  const double* lambda = rightSide_;
  for (ModelJoint& joint : joints) {
    const std::int32_t k = joint.positiveAttachment->firstUnknown;
    const Vector3d f{lambda[k], lambda[k + 1], lambda[k + 2]};
    joint.positiveBody->AddForceAtOffset(joint.positiveAttachment->worldLeverArm, f);
    joint.negativeBody->SubtractForceAtOffset(joint.negativeAttachment->worldLeverArm, f);
  }
  for (ModelHinge& hinge : hinges) {
    const HingeAttachment& p = *hinge.positiveAttachment;
    const HingeAttachment& n = *hinge.negativeAttachment;
    const std::int32_t k = p.firstUnknown;
    hinge.positiveBody->torque += lambda[k] * p.worldCrossAxis1 + lambda[k + 1] * p.worldCrossAxis2;
    // The same two torques act in reverse, but about the negative body's own cross axes, which
    // differ slightly from the positive ones once the hinge has drifted.
    hinge.negativeBody->torque -= lambda[k] * n.worldCrossAxis1 + lambda[k + 1] * n.worldCrossAxis2;
  }
  for (ModelBar& bar : bars) {
    const std::int32_t k = bar.positiveAttachment->firstUnknown;
    const Vector3d f = lambda[k] * bar.positiveAttachment->worldDirection;
    bar.positiveBody->AddForceAtOffset(bar.positiveAttachment->worldLeverArm, f);
    bar.negativeBody->SubtractForceAtOffset(bar.negativeAttachment->worldLeverArm, f);
  }
}

double MultibodyModel::GetSolvedValue(const JointAttachment& attachment) const {
  // The first of the joint's three unknowns, the world x component of the force, with the sign it
  // has on this end's body.
  const double value = rightSide_[attachment.firstUnknown];
  return attachment.side != 0 ? value : -value;
}

double MultibodyModel::GetSolvedValue(const BarAttachment& attachment) const {
  // The direction runs from the negative to the positive end, so a positive unknown pushes the two
  // ends apart.
  const double value = rightSide_[attachment.firstUnknown];
  return attachment.side != 0 ? value : -value;
}

void MultibodyModel::ClearBodyForces() {
  for (RigidBody& body : bodies) body.force = body.torque = {};
}

void MultibodyModel::Integrate(double h) {
  for (RigidBody& body : bodies) body.Integrate(h);
}

double MultibodyModel::Reintegrate(double h) {
  double fraction = 1.0;
  // Every body is advanced, and the smallest fraction among them is returned, never more than 1. A
  // model without bodies gives 1.
  for (RigidBody& body : bodies) fraction = std::min(fraction, body.Reintegrate(h));
  return fraction;
}

void MultibodyModel::RevertStep() {
  for (RigidBody& body : bodies) body.RevertStep();
}

bool MultibodyModel::ForcesAreFinite() const {
  for (const RigidBody& body : bodies) {
    for (double v : {body.force.x, body.force.y, body.force.z, body.torque.x, body.torque.y, body.torque.z}) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// One step of length h by the midpoint scheme: forces at the start carry the bodies half a step,
// and forces found there drive the full step. applyForces is therefore called twice per step, the
// second time on the half-step state. Returns 0 when the step failed, otherwise the result of
// Reintegrate.
double MultibodyModel::Step(double h, ForceFunction applyForces, void* context) {
  auto forcesAndSolve = [&] {
    // Forces from the previous evaluation would otherwise be counted again.
    ClearBodyForces();
    if (applyForces != nullptr) applyForces(*this, context);
    if (!Solve()) return false;
    ApplyConstraintForces();
    return ForcesAreFinite();
  };
  // No body has moved yet, so there is nothing to revert.
  if (!forcesAndSolve()) return 0.0;
  Integrate(0.5 * h);
  if (!forcesAndSolve()) {
    // The bodies already stand half a step ahead and have to be taken back.
    RevertStep();
    return 0.0;
  }
  return Reintegrate(h);
}
