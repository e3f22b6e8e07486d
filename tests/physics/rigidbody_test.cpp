#include "physics/rigidbody.h"

#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double kStep = 1.0 / 360.0;
const Vector3d kGravity{0, -9.81, 0};

// The bit patterns of every value a step or a revert touches, so that two
// states compare exactly (-0 differs from 0).
std::vector<std::uint64_t> StateBits(const RigidBody& b) {
  std::vector<std::uint64_t> bits;
  auto add = [&bits](const Vector3d& v) {
    for (double d : {v.x, v.y, v.z}) bits.push_back(std::bit_cast<std::uint64_t>(d));
  };
  auto addMatrix = [&add](const Matrix3d& m) {
    for (int i = 0; i < 3; ++i) add(m.Row(i));
  };
  add(b.position);
  addMatrix(b.orientation);
  add(b.velocity);
  add(b.angularVelocity);
  add(b.angularMomentum);
  addMatrix(b.worldInverseInertia);
  add(b.force);
  add(b.torque);
  return bits;
}

// A car-sized body with unequal moments, moving and spinning.
RigidBody MakeBody() {
  RigidBody body;
  EXPECT_TRUE(body.Init("chassis", 1350.0, {400.0, 1200.0, 1500.0}));
  body.position = {1, 2, 3};
  body.SetOrientation({0.1, -0.2, 0.3});
  body.velocity = {20, 0, 1};
  body.SetAngularVelocity({0.5, -1, 2});
  return body;
}

// One step of the explicit midpoint rule (what the multibody step does):
// forces, predictor over half the step, forces again, corrector over the step.
template <typename Forces>
double MidpointStep(RigidBody& body, double h, Forces&& applyForces) {
  body.force = body.torque = {};
  applyForces(body);
  body.Integrate(h / 2);
  body.force = body.torque = {};
  applyForces(body);
  return body.Reintegrate(h);
}

TEST(RigidBodyTest, NewBodyIsEmptyAndImmovable) {
  RigidBody body;
  EXPECT_TRUE(body.name.empty());
  EXPECT_EQ(body.rightSide, nullptr);
  EXPECT_EQ(body.rows, nullptr);
  EXPECT_EQ(body.jointAttachmentCount + body.hingeAttachmentCount + body.barAttachmentCount, 0);
  body.force = {1, 2, 3};
  body.torque = {4, 5, 6};
  body.Integrate(kStep);
  body.Reintegrate(kStep);
  // From no force to some force on a body without mass: the change has no
  // scale to be measured against and sets no limit (never a division by 0).
  body.force = body.torque = {};
  body.Integrate(kStep);
  body.force = {100, 0, 0};
  body.torque = {0, 0, 100};
  EXPECT_EQ(body.Reintegrate(kStep), 1.0);
  for (std::uint64_t bits : StateBits(body)) EXPECT_TRUE(std::isfinite(std::bit_cast<double>(bits)));
  EXPECT_EQ(body.velocity, (Vector3d{}));
}

TEST(RigidBodyTest, InitTakesOnlyPositiveFiniteMassAndMoments) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double mass;
    Vector3d inertia;
    bool badInertia;
  };
  const Case refused[] = {
      {"zero mass", 0, {1, 1, 1}, false},
      {"negative mass", -2, {1, 1, 1}, false},
      {"infinite mass", inf, {1, 1, 1}, false},
      {"NaN mass", std::nan(""), {1, 1, 1}, false},
      {"zero moment", 1, {1, 0, 1}, true},
      {"negative moment", 1, {1, 1, -3}, true},
      {"infinite moment", 1, {1, 1, inf}, true},
      {"NaN moment", 1, {std::nan(""), 1, 1}, true},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    RigidBody body = MakeBody();
    const std::vector<std::uint64_t> before = StateBits(body);
    EXPECT_FALSE(body.Init("other", c.mass, c.inertia));
    EXPECT_EQ(body.name, "chassis");
    EXPECT_EQ(body.mass, 1350.0);
    EXPECT_EQ(StateBits(body), before);
    if (c.badInertia) {
      EXPECT_FALSE(body.SetInertia(c.inertia));
      EXPECT_EQ(StateBits(body), before);
    }
  }

  RigidBody body = MakeBody();
  EXPECT_EQ(body.inverseMass, 1.0 / 1350.0);
  EXPECT_EQ(body.inverseInertia, (Vector3d{1.0 / 400, 1.0 / 1200, 1.0 / 1500}));
  // Init, SetInertia and SetAngularVelocity keep w and set L from it; the
  // world inverse inertia is current after each.
  ASSERT_TRUE(body.SetInertia({800, 800, 100}));
  ExpectNear(body.angularVelocity, {0.5, -1, 2}, 0);
  ExpectNear(body.worldInverseInertia.Transform(body.angularMomentum), {0.5, -1, 2}, 1e-14);
}

TEST(RigidBodyTest, FreeFallMatchesTheClosedForm) {
  RigidBody body = MakeBody();
  const Vector3d p0 = body.position, v0 = body.velocity;
  for (int i = 0; i < 360; ++i) {
    ASSERT_EQ(MidpointStep(body, kStep, [](RigidBody& b) { b.force += b.mass * kGravity; }), 1.0);
  }
  const double t = 360 * kStep;
  const Vector3d expected = p0 + t * v0 + (0.5 * t * t) * kGravity;
  EXPECT_LT((body.position - expected).Length(), 1e-6);
  ExpectNear(body.velocity, v0 + t * kGravity, 1e-12);
  // Gravity through the centre of mass gives no torque: the angular momentum
  // stays bit for bit.
  EXPECT_EQ(body.angularMomentum, MakeBody().angularMomentum);
}

TEST(RigidBodyTest, StepThenRevertIsBitExact) {
  RigidBody body = MakeBody();
  // One step first, so that w = W L holds exactly as after every step.
  MidpointStep(body, kStep, [](RigidBody& b) { b.AddForceAtOffset({1, 0.5, -2}, {300, -13000, 40}); });
  body.force = {100, -13244.5, 7};
  body.torque = {-50, 3, 1e3};
  const std::vector<std::uint64_t> before = StateBits(body);

  body.Integrate(kStep);
  ASSERT_NE(StateBits(body), before);
  body.RevertStep();
  EXPECT_EQ(StateBits(body), before);

  // The corrector and a revert after it return there too.
  body.Integrate(kStep / 2);
  body.force = {1e5, 0, 0};
  body.Reintegrate(kStep);
  body.RevertStep();
  EXPECT_EQ(StateBits(body), before);
}

TEST(RigidBodyTest, CorrectorWithUnchangedForcesRepeatsThePredictor) {
  RigidBody body = MakeBody();
  body.force = {10, -13000, 0};
  body.torque = {0, 20, -5};
  RigidBody predicted = MakeBody();
  predicted.force = body.force;
  predicted.torque = body.torque;
  predicted.Integrate(kStep);

  body.Integrate(kStep);
  const Vector3d velocityAfterPredictor = body.velocity;
  EXPECT_EQ(body.Reintegrate(kStep), 1.0);
  EXPECT_EQ(body.velocity, predicted.velocity);
  EXPECT_EQ(body.angularMomentum, predicted.angularMomentum);
  EXPECT_EQ(body.position, body.savedPosition + kStep * velocityAfterPredictor);
  // The accumulators are neither changed nor saved by the corrector.
  EXPECT_EQ(body.force, predicted.force);
  EXPECT_EQ(body.savedForce, predicted.force);
}

TEST(RigidBodyTest, StepFractionFollowsTheChangeOfForceAndTorque) {
  // Mass 2, smallest moment 0.5.
  struct Case {
    const char* what;
    Vector3d savedForce, force, savedTorque, torque;
    double fraction;
  };
  const double m = 2.0, i = 0.5;
  const Case cases[] = {
      {"force from 0 to 64 m: ratio 0.5", {}, {64 * m, 0, 0}, {}, {}, 1.0},
      {"force from 0 to 256 m: ratio 2", {}, {0, 256 * m, 0}, {}, {}, 0.25},
      {"force change within half the old force", {100 * m, 0, 0}, {149 * m, 0, 0}, {}, {}, 1.0},
      {"force change of 456 m on 100 m", {100 * m, 0, 0}, {556 * m, 0, 0}, {}, {}, 0.25},
      {"torque from 0 to 256 Imin", {}, {}, {}, {0, 0, 256 * i}, 0.25},
      {"torque limits more than force", {}, {0, 256 * m, 0}, {}, {0, 0, 640 * i}, 0.1},
      {"force limits more than torque", {}, {0, 640 * m, 0}, {}, {0, 0, 256 * i}, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RigidBody body;
    ASSERT_TRUE(body.Init("", m, {3, i, 1}));
    body.orientation = Matrix3d::Identity();
    body.force = c.savedForce;
    body.torque = c.savedTorque;
    body.Integrate(kStep);
    body.force = c.force;
    body.torque = c.torque;
    EXPECT_DOUBLE_EQ(body.Reintegrate(kStep), c.fraction);
  }
}

TEST(RigidBodyTest, OrientationChangesOnlyWithSpin) {
  RigidBody body = MakeBody();
  body.SetAngularVelocity({});
  const Matrix3d before = body.orientation;
  body.Integrate(kStep);
  EXPECT_EQ(body.orientation, before);

  // A new orientation keeps L; with unequal moments the spin changes.
  body = MakeBody();
  const Vector3d momentum = body.angularMomentum;
  body.SetOrientation({1.0, 0.5, -0.5});
  EXPECT_EQ(body.angularMomentum, momentum);
  EXPECT_GT((body.angularVelocity - Vector3d{0.5, -1, 2}).Length(), 0.1);
  ExpectNear(body.angularVelocity, body.worldInverseInertia.Transform(momentum), 0);
}

TEST(RigidBodyTest, ContactQuantities) {
  RigidBody body;
  ASSERT_TRUE(body.Init("", 4.0, {2, 3, 5}));
  body.position = {1, 1, 1};
  body.SetOrientation({0, 0, 0});
  body.velocity = {1, 2, 0};
  body.SetAngularVelocity({0, 0, 1});

  double speed = 0, inverseMass = 0;
  Vector3d tangential;
  body.GetPointVelocity(body.position, {0, 1, 0}, speed, inverseMass, &tangential);
  EXPECT_EQ(speed, 2.0);
  EXPECT_EQ(inverseMass, 1.0 / 4.0);
  EXPECT_EQ(tangential, (Vector3d{1, 0, 0}));

  // One metre above the centre, pushed along x: the point turns about z,
  // and the impulse meets 1/m + 1/Iz.
  body.GetPointVelocity({1, 2, 1}, {1, 0, 0}, speed, inverseMass, &tangential);
  EXPECT_EQ(speed, 0.0);  // v.x = 1 cancelled by w x r = (-1, 0, 0)
  EXPECT_DOUBLE_EQ(inverseMass, 1.0 / 4.0 + 1.0 / 5.0);
  EXPECT_EQ(tangential, (Vector3d{0, 2, 0}));
  body.GetPointVelocity({1, 2, 1}, {1, 0, 0}, speed, inverseMass);  // no tangential wanted

  // An impulse there changes the point's speed by exactly J times that.
  body.ApplyImpulseAtOffset({0.5, 0, 0}, body.position - Vector3d{1, 2, 1});
  double after = 0;
  body.GetPointVelocity({1, 2, 1}, {1, 0, 0}, after, inverseMass);
  EXPECT_DOUBLE_EQ(after - speed, 0.5 * (1.0 / 4.0 + 1.0 / 5.0));
}

TEST(RigidBodyTest, ImpulseAlongItsOffsetOnlyPushes) {
  RigidBody body = MakeBody();
  MidpointStep(body, kStep, [](RigidBody&) {});
  const Vector3d momentum = body.angularMomentum, spin = body.angularVelocity;
  body.ApplyImpulseAtOffset({0, 27, 0}, {0, -2, 0});
  ExpectNear(body.velocity, {20, 0.02, 1}, 1e-15);
  EXPECT_EQ(body.angularMomentum, momentum);
  EXPECT_EQ(body.angularVelocity, spin);

  body.ApplyImpulseAtOffset({0, 27, 0}, {-2, 0, 0});
  EXPECT_EQ(body.angularMomentum, (momentum + Vector3d{0, 0, 54}));
}

TEST(RigidBodyTest, ForcesAtPointsAndOffsets) {
  RigidBody body = MakeBody();
  body.force = body.torque = {};
  body.AddForceAtPoint(body.position + Vector3d{0, 0, 2}, {10, 0, 0});
  EXPECT_EQ(body.force, (Vector3d{10, 0, 0}));
  EXPECT_EQ(body.torque, (Vector3d{0, 20, 0}));
  body.AddForceAtOffset({1, 0, 0}, {0, 5, 0});
  EXPECT_EQ(body.torque, (Vector3d{0, 20, 5}));
  body.SubtractForceAtOffset({1, 0, 0}, {0, 5, 0});
  body.SubtractForceAtOffset({0, 0, 2}, {10, 0, 0});
  EXPECT_EQ(body.force, (Vector3d{}));
  EXPECT_EQ(body.torque, (Vector3d{}));
}

TEST(RigidBodyTest, AttachmentsAreCountedAllocatedAndAdded) {
  RigidBody body = MakeBody();
  body.jointAttachmentCount = 2;
  body.hingeAttachmentCount = 1;
  body.barAttachmentCount = 1;
  body.AllocateAttachments();
  EXPECT_EQ(body.jointAttachmentCount, 0);
  EXPECT_EQ(body.jointAttachments.size(), 2u);

  const Vector3d worldPoint = body.position + body.orientation.Transform({0.5, -1, 2});
  JointAttachment* joint = body.AddJointAttachment(worldPoint, 6, 1);
  ASSERT_NE(joint, nullptr);
  ExpectNear(joint->bodyPoint, {0.5, -1, 2}, 1e-15);
  EXPECT_EQ(joint->firstUnknown, 6);
  EXPECT_EQ(joint->side, 1);
  ASSERT_NE(body.AddJointAttachment(body.position, 9, 0), nullptr);
  EXPECT_EQ(body.AddJointAttachment(body.position, 12, 0), nullptr);  // full
  EXPECT_EQ(body.jointAttachmentCount, 2);

  auto* hinge = reinterpret_cast<ModelHinge*>(&body);  // any address stands for the hinge
  HingeAttachment* h = body.AddHingeAttachment(body.orientation.Transform({0, 0, 3}), 3, 0, hinge);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->hinge, hinge);
  ExpectNear(h->bodyAxis, {0, 0, 1}, 1e-15);
  EXPECT_NEAR(Dot(h->bodyCrossAxis1, h->bodyAxis), 0.0, 1e-15);
  EXPECT_NEAR(h->bodyCrossAxis2.Length(), 1.0, 1e-15);
  EXPECT_EQ(body.AddHingeAttachment({0, 0, 1}, 5, 1, hinge), nullptr);

  BarAttachment* bar = body.AddBarAttachment(worldPoint, 2, 1, 0.75);
  ASSERT_NE(bar, nullptr);
  ExpectNear(bar->bodyPoint, {0.5, -1, 2}, 1e-15);
  EXPECT_EQ(bar->restLength, 0.75);

  // A body is moved, not copied: the attachments stay where they were.
  RigidBody moved = std::move(body);
  EXPECT_EQ(&moved.jointAttachments[0], joint);
  EXPECT_EQ(&moved.barAttachments[0], bar);

  moved.FreeArrays();
  EXPECT_TRUE(moved.name.empty());
  EXPECT_TRUE(moved.jointAttachments.empty());
  EXPECT_EQ(moved.AddBarAttachment(worldPoint, 0, 0, 1.0), nullptr);
}

// FNV-1a over the bit patterns.
std::uint64_t Hash(const std::vector<std::uint64_t>& words) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint64_t w : words) {
    for (int i = 0; i < 8; ++i) {
      h ^= (w >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// The physics must give the same bits on every run and every build (debug,
// release, sanitizers; replays and network peers compare states). This runs a
// fixed sequence of forces, impulses, steps, corrector fractions and reverts,
// drawn from integer arithmetic only, and hashes the state. The constant was
// recorded once; it must stay the same on every build. A different hash means
// that results changed (code, compiler options or math library): find out why
// before anything else, and record a new constant only for an intended change
// of results.
TEST(RigidBodyTest, DeterministicStateAfterAFixedSequence) {
  RigidBody body = MakeBody();
  std::uint32_t seed = 12345;
  auto draw = [&seed]() {  // -1000..1000, from integers only
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(static_cast<std::int32_t>(seed >> 16) % 2001 - 1000);
  };
  std::vector<std::uint64_t> trail;
  int reverts = 0, impulses = 0;
  for (int step = 0; step < 2000; ++step) {
    const Vector3d point = body.position + body.orientation.Transform({draw() / 500, draw() / 1000, draw() / 400});
    const Vector3d push{draw() * 8, draw() * 20, draw() * 8};
    auto forces = [&](RigidBody& b) {
      b.force += b.mass * kGravity;
      b.AddForceAtPoint(point, push);
      b.AddForceAtOffset(b.velocity * (-0.01), {draw() * 200, draw() * 50, draw() * 200});
    };
    const double fraction = MidpointStep(body, kStep, forces);
    trail.push_back(std::bit_cast<std::uint64_t>(fraction));
    if (fraction < 1.0) {
      body.RevertStep();
      ++reverts;
    }
    if (step % 7 == 3) {
      double speed = 0, inverseMass = 0;
      Vector3d tangential;
      body.GetPointVelocity(point, {0, 1, 0}, speed, inverseMass, &tangential);
      if (speed < 0) {
        body.ApplyImpulseAtOffset({0, -speed / inverseMass, 0}, body.position - point);
        ++impulses;
      }
      for (double d : {inverseMass, tangential.x, tangential.y, tangential.z}) {
        trail.push_back(std::bit_cast<std::uint64_t>(d));
      }
    }
  }
  // The sequence reaches both the corrector's limit and the impulses.
  EXPECT_GT(reverts, 0);
  EXPECT_GT(impulses, 0);
  std::vector<std::uint64_t> state = StateBits(body);
  state.insert(state.end(), trail.begin(), trail.end());
  EXPECT_EQ(Hash(state), 0xebe3d3120fd3a7daull) << "hash 0x" << std::hex << Hash(state);
}

}  // namespace
