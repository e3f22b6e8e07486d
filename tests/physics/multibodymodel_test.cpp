// Suspension model files: what loads, what is refused and with which message,
// finding parts by name, and moving a loaded car as one rigid piece.
#include "physics/multibodymodel.h"

#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/text/textreader.h"
#include "multibodycar.h"
#include "physics/precomputedmodel.h"
#include "platform/paths.h"
#include "tempfolder.h"

namespace {

// Feeds suspension model text to MultibodyModel::Load and checks what it builds or refuses, then
// moves loaded sample cars about. ModelFileTest writes the text into a temporary folder that also
// receives the error file, so a test can load, look at the return value (0 or -1) and read the
// message back. After a refused load this helper confirms that no part, unknown or bound structure
// is left in the model. The remaining tests load the sample cars and check their part counts, the
// precomputed structure they bind to, rigid moves and the resetting of a bar's length.
void ExpectEmpty(MultibodyModel& model) {
  EXPECT_TRUE(model.bodies.empty());
  EXPECT_TRUE(model.joints.empty());
  EXPECT_TRUE(model.hinges.empty());
  EXPECT_TRUE(model.bars.empty());
  EXPECT_EQ(model.UnknownCount(), 0);
  EXPECT_EQ(model.BoundModel(), nullptr);
  EXPECT_EQ(model.FindBody("body"), nullptr);
  EXPECT_EQ(model.FindBar("fl_steering"), nullptr);
}

// A model file in a temporary folder that also receives the error file.
class ModelFileTest : public ::testing::Test {
 protected:
  // With the default name each call replaces the file of the call before, so a test can load
  // several texts in a row.
  std::string Write(const std::string& text, const std::string& name = "model.pm") {
    const std::string path = folder_ / name;
    WriteWholeFile(path, text);
    return path;
  }
  // Loads into the fixture's one model, so a second call in a test starts from whatever the first
  // one left there.
  std::int32_t Load(const std::string& text) { return model_.Load(Write(text), 0, folder_.folder()); }
  std::string ErrorPath() const { return folder_ / "pmodel_error.txt"; }
  bool HasError() const { return platform::FileExists(ErrorPath()); }
  std::string Error() const { return ReadWholeFile(ErrorPath()); }

  TempFolder folder_;
  MultibodyModel model_;
};

std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// The names b0, b1 and so on differ, so the duplicate-name check cannot fire before the limit
// under test. The empty line ends each block, without which the next header would be read as part
// of it.
std::string NumberedBodies(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[BODY]\nname=b" + std::to_string(i) + "\n\n";
  return text;
}

TEST_F(ModelFileTest, MalformedFilesFailWithTheirMessageAndLeaveTheModelEmpty) {
  // Ends with an empty line so that a block appended to it starts with a header that is
  // recognised.
  const std::string twoBodies = "[BODY]\nname=a\n\n[BODY]\nname=b\n\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // Names are reported in upper case, whatever the file used. Where a block has several faults,
  // the expected message shows which check comes first: the copy body, then the positive body,
  // then the negative one. A pos that is not three numbers is taken for a body name and cut at the
  // comma, so (0,0) is reported as "(0". The size cases each pass one limit alone: 129 bars need
  // just 129 unknowns, while 86 joints are within 128 constraints but need 86 * 3 = 258 unknowns.
  const std::vector<Case> cases = {
      {"unnamed first body", "[BODY]\nmass=2\n", "Body 0 must be named\n"},
      {"unnamed second body", "[BODY]\nname=a\n\n[body]\nmass=2\n\n", "Body 1 must be named\n"},
      {"two bodies with one name", "[BODY]\nname=Chassis\n\n[BODY]\nname=CHASSIS\n", "Two bodies named \"CHASSIS\"\n"},
      {"body named after its use", "[JOINT]\nposbody=a negbody=b\n\n" + twoBodies,
       "Invalid body name \"A\" in hinge or joint\n"},
      {"unknown positive body first", twoBodies + "[BAR]\nposbody=x negbody=y\npos=(1,0,0)\n",
       "Invalid body name \"X\" in hinge or joint\n"},
      {"unknown negative body", twoBodies + "[HINGE]\nposbody=a negbody=y\naxis=(1,0,0)\n",
       "Invalid body name \"Y\" in hinge or joint\n"},
      {"no positive body", twoBodies + "[JOINT]\nnegbody=b\n", "Invalid body name \"\" in hinge or joint\n"},
      {"pos names no body", twoBodies + "[JOINT]\nposbody=a negbody=b pos=nowhere\n",
       "Invalid copy body name \"NOWHERE\" in hinge or joint\n"},
      {"pos of two numbers", twoBodies + "[JOINT]\nposbody=a negbody=b\npos=(0,0)\n",
       "Invalid copy body name \"(0\" in hinge or joint\n"},
      {"copy body checked before the bodies", twoBodies + "[JOINT]\nposbody=x pos=nowhere\n",
       "Invalid copy body name \"NOWHERE\" in hinge or joint\n"},
      // Content that would put infinities or NaNs into the system.
      {"zero mass", "[BODY]\nname=a mass=0\n", "Body \"A\" must have a positive mass and inertia\n"},
      {"negative inertia", "[BODY]\nname=a inertia=(1,-1,1)\n", "Body \"A\" must have a positive mass and inertia\n"},
      {"zero-length bar", twoBodies + "[BAR]\nposbody=a negbody=b pos=(1,2,3) neg=(1,2,3)\n",
       "Bar 0 has zero length\n"},
      {"bar of the default ends", twoBodies + "[BAR]\nposbody=a negbody=b\n", "Bar 0 has zero length\n"},
      {"zero hinge axis", twoBodies + "[JOINT&HINGE]\nposbody=a negbody=b\n", "Hinge 0 has no axis\n"},
      {"body joined to itself", twoBodies + "[JOINT]\nposbody=a negbody=A\n",
       "Hinge or joint joins body \"A\" to itself\n"},
      // More than the model's tables hold.
      {"33 bodies", NumberedBodies(33), "Too many bodies: 33, at most 32\n"},
      {"129 constraints", twoBodies + Repeat("[BAR]\nposbody=a negbody=b pos=(1,0,0)\n\n", 129),
       "Too many joints, hinges and bars: 129, at most 128\n"},
      {"258 unknowns", twoBodies + Repeat("[JOINT]\nposbody=a negbody=b\n\n", 86),
       "Too many unknowns: 258, at most 256\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops the test if a bad file loads, since there would be no message of this case to compare.
    ASSERT_EQ(Load(c.text), -1);
    EXPECT_EQ(Error(), c.message);
    ExpectEmpty(model_);
  }
}

TEST_F(ModelFileTest, MissingFileIsReportedWithItsName) {
  const std::string path = folder_ / "absent.pm";
  EXPECT_EQ(model_.Load(path, 0, folder_.folder()), -1);
  // The path appears as the caller gave it, not in upper case like the names read from a model.
  EXPECT_EQ(Error(), "Could not open " + path + "\n");
  ExpectEmpty(model_);
}

TEST_F(ModelFileTest, EveryLoadStartsAFreshErrorFile) {
  ASSERT_EQ(Load("[BODY]\nmass=2\n"), -1);
  ASSERT_EQ(Load("[BODY]\nname=x mass=0\n"), -1);
  // Just the second message is there, so a load replaces the error file instead of adding to it.
  EXPECT_EQ(Error(), "Body \"X\" must have a positive mass and inertia\n");
  ASSERT_EQ(Load("[BODY]\nname=a\n"), 0);
  // A load that succeeds also removes the message of an earlier failure, so the file's presence
  // tells how the last load went.
  EXPECT_FALSE(HasError());
}

TEST_F(ModelFileTest, LoadingClearsTheModelFirst) {
  // A full car comes first so that there are bodies, bars and a bound structure to clear. The
  // one-body model after it matches no structure, so a pointer left over from the car would show.
  ASSERT_EQ(model_.Load(CarModelPath("velora_ind4.pm"), 0, folder_.folder()), 0);
  ASSERT_EQ(Load("[BODY]\nname=only\n"), 0);
  EXPECT_EQ(model_.bodies.size(), 1u);
  EXPECT_EQ(model_.FindBody("body"), nullptr);
  EXPECT_EQ(model_.BoundModel(), nullptr);
}

TEST_F(ModelFileTest, BodyOfOnlyANameTakesTheDefaults) {
  // The text has no empty line at its end, so the end of the file must close the block too.
  ASSERT_EQ(Load("[BODY]\nname=chassis\n"), 0);
  ASSERT_EQ(model_.bodies.size(), 1u);
  const RigidBody& body = model_.bodies[0];
  EXPECT_EQ(body.name, "CHASSIS");
  // The default mass and inertia are positive, so a body with just a name passes the check that
  // refuses zero mass.
  EXPECT_EQ(body.mass, 1.0);
  EXPECT_EQ(body.inertia, (Vector3d{1, 1, 1}));
  EXPECT_EQ(body.position, Vector3d{});
  EXPECT_EQ(body.orientation, Matrix3d::Identity());
  EXPECT_EQ(body.velocity, Vector3d{});
  EXPECT_EQ(body.angularVelocity, Vector3d{});
  EXPECT_EQ(model_.FindBody("chassis"), &body);
  EXPECT_EQ(model_.FindBody("Chassis"), &body);
  // Lookup ignores case but needs the whole name; a prefix is not enough.
  EXPECT_EQ(model_.FindBody("chassi"), nullptr);
  EXPECT_EQ(model_.UnknownCount(), 0);
  // With no constraints there are no unknowns, and solving the empty system counts as success.
  EXPECT_TRUE(model_.Solve());
}

TEST_F(ModelFileTest, BodyKeysAndBlockLayout) {
  // Keys in any case, several on a line, comments inside a block, a header
  // without an empty line before it read as an ordinary line of the block,
  // and content outside blocks ignored.
  ASSERT_EQ(Load("stray=1\n"
                 "  [Body]   // the chassis\n"
                 "Name=Tub Mass=( 250 ) inertia=(10, 20, 30)\n"
                 "// pos=(9,9,9)\n"
                 "pos=(1,2,3) ori=(0,0.5,0)\n"
                 "[BODY]\n"
                 "vel=(4,5,6) rot=(0,1,0) mass=300\n"
                 "\n"
                 "\n"
                 "[BODY]\n"
                 "name=other\n"),
            0);
  // Two bodies, not three: the second [BODY] follows the pos line directly, so its vel, rot and
  // mass go to the tub and mass=300 replaces 250. The first header needs no empty line before it,
  // as no block is open at stray=1.
  ASSERT_EQ(model_.bodies.size(), 2u);
  const RigidBody& tub = model_.bodies[0];
  EXPECT_EQ(tub.name, "TUB");
  EXPECT_EQ(tub.mass, 300.0);
  EXPECT_EQ(tub.inertia, (Vector3d{10, 20, 30}));
  EXPECT_EQ(tub.position, (Vector3d{1, 2, 3}));
  Matrix3d expected;
  // ori holds Euler angles in radians, in the same x, y, z order as FromEuler.
  expected.FromEuler({0, 0.5, 0});
  EXPECT_EQ(tub.orientation, expected);
  EXPECT_EQ(tub.velocity, (Vector3d{4, 5, 6}));
  ExpectNear(tub.angularVelocity, {0, 1, 0}, 1e-15);
  EXPECT_EQ(model_.bodies[1].name, "OTHER");
}

TEST_F(ModelFileTest, ConstraintBlocksBuildTheirElements) {
  ASSERT_EQ(Load("[BODY]\nname=arm pos=(0,1,0)\n\n"
                 "[BODY]\nname=wheel pos=(2,1,0) ori=(0,0,0.3)\n\n"
                 "[JOINT&HINGE]\nname=hub posbody=wheel negbody=arm\npos=wheel axis=(0,0,2)\n\n"
                 "[JOINT]\nposbody=arm negbody=wheel\npos=(1,1,0)\n\n"
                 "[BAR]\nname=link posbody=wheel negbody=arm\npos=(2,2,0) neg=(0,2,0)\n\n"
                 "[BAR]\nname=second posbody=arm negbody=wheel\npos=(0,0,0)\n"),
            0);
  // Parts are compared by address from here on, so the constraints must point at the model's own
  // bodies and not at copies.
  RigidBody* arm = model_.FindBody("arm");
  RigidBody* wheel = model_.FindBody("wheel");
  ASSERT_EQ(model_.joints.size(), 2u);
  ASSERT_EQ(model_.hinges.size(), 1u);
  ASSERT_EQ(model_.bars.size(), 2u);

  const ModelJoint& hubJoint = model_.joints[0];
  // The one JOINT&HINGE block yields both a joint and a hinge, which share its name and bodies.
  const ModelHinge& hubHinge = model_.hinges[0];
  EXPECT_EQ(hubJoint.name, "HUB");
  EXPECT_EQ(hubHinge.name, "HUB");
  EXPECT_EQ(hubJoint.positiveBody, wheel);
  EXPECT_EQ(hubHinge.negativeBody, arm);
  // "pos=wheel" puts the joint at the wheel's loaded position.
  EXPECT_EQ(hubJoint.point, wheel->position);
  ExpectNear(hubJoint.positiveAttachment->bodyPoint, {}, 1e-15);
  // The joint is at (2,1,0) and the unturned arm at (0,1,0), which leaves (2,0,0) in the arm's
  // frame.
  ExpectNear(hubJoint.negativeAttachment->bodyPoint, {2, 0, 0}, 1e-15);
  EXPECT_EQ(hubJoint.positiveAttachment->side, 1);
  EXPECT_EQ(hubJoint.negativeAttachment->side, 0);
  // The hinge axis becomes a unit axis in each body frame.
  ExpectNear(hubHinge.negativeAttachment->bodyAxis, {0, 0, 1}, 1e-15);
  // The wheel is turned by 0.3 about z, the hinge axis itself, so the axis reads the same in both
  // frames. Its length of 2 in the file is normalised away.
  ExpectNear(hubHinge.positiveAttachment->bodyAxis, {0, 0, 1}, 1e-15);
  // The attachment points back at its hinge, so the hinge must keep its address once the
  // attachments are linked.
  EXPECT_EQ(hubHinge.positiveAttachment->hinge, &hubHinge);
  EXPECT_TRUE(model_.joints[1].name.empty());

  const ModelBar& link = model_.bars[0];
  // From (2,2,0) to (0,2,0) is 2. Both attachments carry the length, so they must agree.
  EXPECT_EQ(link.positiveAttachment->restLength, 2.0);
  EXPECT_EQ(link.negativeAttachment->restLength, 2.0);
  // The direction runs from the negative end to the positive one.
  ExpectNear(link.positiveAttachment->worldDirection, {1, 0, 0}, 1e-15);
  // A bar block without "neg" takes the one of the last block that gave it.
  EXPECT_EQ(model_.bars[1].negativeEnd, (Vector3d{0, 2, 0}));
  // This bar gives pos=(0,0,0) and inherits neg=(0,2,0). Without the inherited value both ends
  // would coincide and the file would be refused for a zero-length bar.
  EXPECT_EQ(model_.bars[1].positiveBody, arm);

  // Joint and hinge are never found as bars; unnamed bars never at all.
  EXPECT_EQ(model_.FindBar("hub"), nullptr);
  EXPECT_EQ(model_.FindBar("Link"), &model_.bars[0]);
  EXPECT_EQ(model_.FindBar(""), nullptr);
  // 3 + 3 + 2 + 1 + 1 unknowns, each constraint with its own block.
  EXPECT_EQ(model_.UnknownCount(), 10);
  std::vector<bool> used(10, false);
  // Claims a constraint's range of unknowns and fails if one was claimed already. Ten claims
  // without a repeat fill the ten slots, so the ranges neither overlap nor leave gaps.
  auto mark = [&](std::int32_t first, int size) {
    for (int i = 0; i < size; ++i) {
      EXPECT_FALSE(used[static_cast<std::size_t>(first + i)]);
      used[static_cast<std::size_t>(first + i)] = true;
    }
  };
  for (const ModelJoint& j : model_.joints) mark(j.positiveAttachment->firstUnknown, 3);
  for (const ModelHinge& h : model_.hinges) mark(h.positiveAttachment->firstUnknown, 2);
  for (const ModelBar& b : model_.bars) mark(b.positiveAttachment->firstUnknown, 1);
  // No flag is set after loading, so no joint starts out switched off.
  for (const ModelJoint& j : model_.joints) EXPECT_EQ(j.flags, 0);
}

TEST_F(ModelFileTest, ReadsThroughTheCallersFilterKey) {
  const std::string path = folder_ / "keyed.pm";
  {
    TextReader writer;
    // The file is written under key 1234 and loaded with the same key, while the other loads in
    // these tests pass 0.
    ASSERT_TRUE(writer.OpenWrite(path, 0, 1234, false, false));
    const std::string text = "[BODY]\nname=secret mass=5\n";
    ASSERT_EQ(writer.Write(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    // Closed before Load opens the same path, so that the complete text is there to read.
    writer.Close();
  }
  ASSERT_EQ(model_.Load(path, 1234, folder_.folder()), 0);
  // Ends the test here if the body is missing, before the next line would follow a null pointer.
  ASSERT_NE(model_.FindBody("secret"), nullptr);
  EXPECT_EQ(model_.FindBody("secret")->mass, 5.0);
}

TEST(MultibodyModelTest, SampleCarsLoadWithTheirPartsAndStructures) {
  TempFolder folder;
  struct Case {
    const char* file;
    std::size_t bodies;
    std::int32_t unknowns;
    // The index for GetPrecomputedModel, also used below as a flag: the two cars with a nonzero
    // index have a rigid rear axle and a track bar. Those two agree in bodies (8) and unknowns
    // (34), so these counts alone cannot tell which structure to bind.
    std::int32_t precomputed;
  };
  for (const Case& c : {Case{"velora_ind4.pm", 9, 40, 0}, Case{"velora_rigidrear.pm", 8, 34, 1},
                        Case{"velora_rigidrear4link.pm", 8, 34, 2}}) {
    SCOPED_TRACE(c.file);
    MultibodyModel model;
    ASSERT_EQ(model.Load(CarModelPath(c.file), 0, folder.folder()), 0) << ReadWholeFile(folder / "pmodel_error.txt");
    EXPECT_EQ(model.bodies.size(), c.bodies);
    EXPECT_EQ(model.UnknownCount(), c.unknowns);
    // Compares addresses: the model must be bound to the shared structure itself, not to an equal
    // copy.
    EXPECT_EQ(model.BoundModel(), GetPrecomputedModel(c.precomputed));
    for (const char* name : {"body", "fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel", "fl_spindle", "fr_spindle"}) {
      EXPECT_NE(model.FindBody(name), nullptr) << name;
    }
    EXPECT_EQ(model.FindBody("rear_axle") != nullptr, c.precomputed != 0);
    // The steering links each have one end on the chassis.
    for (const char* name : {"fl_steering", "fr_steering"}) {
      const ModelBar* bar = model.FindBar(name);
      ASSERT_NE(bar, nullptr) << name;
      // The chassis is the negative body of the link, so the positive end is the one away from it.
      EXPECT_EQ(bar->negativeBody, model.FindBody("body"));
    }
    EXPECT_EQ(model.FindBar("track_bar") != nullptr, c.precomputed != 0);
  }
}

// Every pair of bodies: b's position and orientation in a's frame.
struct RelativePose {
  Vector3d offset;
  Matrix3d turn;
};

// Takes ordered pairs, each body with itself included, so nine bodies give 81 poses. The order
// follows the body list, which lets two results be compared index by index.
std::vector<RelativePose> RelativePoses(const MultibodyModel& model) {
  std::vector<RelativePose> poses;
  for (const RigidBody& a : model.bodies) {
    for (const RigidBody& b : model.bodies) {
      RelativePose pose;
      pose.offset = a.orientation.TransformTransposed(b.position - a.position);
      // A common turn Q cancels out of this product: transpose(Q A) (Q B) = transpose(A) B. That
      // is why a rigid move must leave it unchanged.
      pose.turn.TransposeMultiply(a.orientation, b.orientation);
      poses.push_back(pose);
    }
  }
  return poses;
}

TEST(MultibodyModelTest, MoveRigidlyKeepsEveryRelativePose) {
  TempFolder folder;
  MultibodyModel model;
  ASSERT_EQ(model.Load(CarModelPath("velora_ind4.pm"), 0, folder.folder()), 0);
  RigidBody& chassis = *model.FindBody("body");
  RigidBody& wheel = *model.FindBody("rl_wheel");
  // A spinning wheel and a tilted start, so that the move is general.
  wheel.SetAngularVelocity({30, 0, 0});
  model.MoveRigidly(chassis, {5, 1, -3}, {0.1, 0.7, -0.05}, false);
  const std::vector<RelativePose> before = RelativePoses(model);
  // Taken after the first move, so that it is compared across the second one alone.
  const Vector3d momentum = wheel.angularMomentum;

  const Vector3d target{100, 2, 250};
  const Vector3d angles{-0.2, 2.5, 0.3};
  model.MoveRigidly(chassis, target, angles, false);
  // The body that is named gets exactly the target and the angles asked for. The others are placed
  // relative to it and are compared with a tolerance.
  EXPECT_EQ(chassis.position, target);
  Matrix3d expected;
  expected.FromEuler(angles);
  EXPECT_EQ(chassis.orientation, expected);
  // The car is turned but the wheel's angular momentum keeps the same three numbers; a caller that
  // wants it turned along must do so itself.
  EXPECT_EQ(wheel.angularMomentum, momentum);

  const std::vector<RelativePose> after = RelativePoses(model);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // At coordinates near 250 neighbouring doubles are about 3e-14 apart, so offsets formed from
    // them need a wider bound than the turns.
    ExpectNear(after[i].offset, before[i].offset, 1e-12);
    ExpectNear(after[i].turn, before[i].turn, 1e-14);
  }
  // The joints still meet.
  for (const ModelJoint& joint : model.joints) {
    // Finds the joint's world point from each body separately; the two meet as long as both bodies
    // moved by the same rigid motion.
    const Vector3d p =
        joint.positiveBody->position + joint.positiveBody->orientation.Transform(joint.positiveAttachment->bodyPoint);
    const Vector3d n =
        joint.negativeBody->position + joint.negativeBody->orientation.Transform(joint.negativeAttachment->bodyPoint);
    ExpectNear(p, n, 1e-12);
  }
}

TEST(MultibodyModelTest, MoveRigidlyConnectedOnlyFollowsActiveConstraints) {
  TempFolder folder;
  MultibodyModel model;
  ASSERT_EQ(model.Load(CarModelPath("velora_ind4.pm"), 0, folder.folder()), 0);
  RigidBody& wheel = *model.FindBody("fl_wheel");
  const Vector3d shift{0, 0, 1};

  // With every constraint active, moving a wheel carries the whole car.
  std::vector<Vector3d> start;
  for (const RigidBody& b : model.bodies) start.push_back(b.position);
  // The final true limits the move to bodies reached through active constraints. Zero angles make
  // this a pure shift because the wheel loads unturned; from a tilted start the rest of the car
  // would swing round it.
  model.MoveRigidly(wheel, wheel.position + shift, {}, true);
  for (std::size_t i = 0; i < model.bodies.size(); ++i) {
    ExpectNear(model.bodies[i].position, start[i] + shift, 1e-12);
  }

  // With the wheel's bearing switched off, the wheel moves alone.
  model.joints[0].flags |= ModelJoint::kSwitchedOff;
  // Joint and hinge both link the wheel to its carrier, so both must be off; one left active would
  // still carry the car along.
  model.hinges[0].flags |= ModelHinge::kSwitchedOff;
  ASSERT_EQ(model.joints[0].positiveBody, &wheel);
  // The first move shifted the whole car, so the starting positions are taken again.
  start.clear();
  for (const RigidBody& b : model.bodies) start.push_back(b.position);
  model.MoveRigidly(wheel, wheel.position + shift, {}, true);
  for (std::size_t i = 0; i < model.bodies.size(); ++i) {
    // Exact on both sides: the other bodies must not be touched at all, and the wheel's target is
    // the same sum as start[i] + shift.
    EXPECT_EQ(model.bodies[i].position, &model.bodies[i] == &wheel ? start[i] + shift : start[i]);
  }
}

TEST(MultibodyModelTest, ResetLengthTakesThePresentDistance) {
  TempFolder folder;
  MultibodyModel model;
  ASSERT_EQ(model.Load(CarModelPath("velora_ind4.pm"), 0, folder.folder()), 0);
  ModelBar& bar = *model.FindBar("fl_steering");
  const double length = bar.positiveAttachment->restLength;
  // The body is shifted without being turned, so its end of the bar moves by the same 0.01. The
  // length grows because the positive end lies on the +x side of the negative one.
  bar.positiveBody->position.x += 0.01;  // the link points along x
  bar.ResetLength();
  EXPECT_NEAR(bar.positiveAttachment->restLength, length + 0.01, 1e-12);
  // Each attachment holds its own rest length, and a reset that updated one alone would leave the
  // two ends in disagreement.
  EXPECT_EQ(bar.negativeAttachment->restLength, bar.positiveAttachment->restLength);
}

}  // namespace
