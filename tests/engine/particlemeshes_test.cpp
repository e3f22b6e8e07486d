// Particle systems whose copy is the triangle list of a mesh file: built
// from a real file, refused when the file is not one triangle list, and
// still drawable when they face the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "enginecontentfixture.h"
#include "engine/particles/particlesystem.h"
#include "engine/sceneenginehooks.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Starts the engine hooks after the base fixture and shuts them down before it. The particle
// systems are dropped while the hooks are still running.
class ParticleMeshesTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    hooks_.Start();
  }
  void TearDown() override {
    scene_.particleSystems.clear();
    scene_.blendedParticleSystems.clear();
    CurrentGraphicsDevice().ClearSceneState(nullptr);
    hooks_.Shutdown();
    EngineContentTest::TearDown();
  }
  // Defaults are filled in first, then overwritten. The names are copied unbounded, so they must
  // fit the description's arrays.
  static ParticleDescription FromMesh(const char* file, std::uint32_t flags) {
    ParticleDescription description;
    InitParticleDescription(description);
    std::strcpy(description.name.data(), "chips");
    std::strcpy(description.meshName.data(), file);
    description.flags = ParticleDescription::kKvm | flags;
    description.count = 10;
    return description;
  }

  SceneEngineHooks hooks_;
  Scene scene_;
};

TEST_F(ParticleMeshesTest, ACopyIsTheFilesOneTriangleList) {
  WriteBytes("chip.kvm", UnitTriangle().Build());
  KvmWriter strips = UnitTriangle();
  // Clearing the record's flags is the only difference from chip.kvm, so the refusal can come from
  // nothing else.
  strips.Record().flags = 0;
  WriteBytes("strips.kvm", strips.Build());
  KvmWriter twoLists = UnitTriangle();
  // The second section is a valid triangle too. It is the number of lists that gets the file
  // refused.
  twoLists.AddSection(KvmWriter::StreamSection({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {0, 2, 1}, 0));
  WriteBytes("twolists.kvm", twoLists.Build());
  struct Case {
    const char* file;
    std::uint32_t flags;
    std::string message;  // empty: built
    std::uint32_t systemFlags;
  };
  // The last column is the expected system flags, left at 0 for refused rows because those never
  // reach the check.
  const Case cases[] = {
      {"chip.kvm", 0, "", 0x108},
      // Facing the viewer replaces the mode bits yet keeps the system drawable.
      {"chip.kvm", ParticleDescription::kFaceViewer, "", 0x118},
      {"chip.kvm", ParticleDescription::kFaceViewerUpright | ParticleDescription::kPerParticleData, "", 0x728},
      {"strips.kvm", 0, "KVM particle must be a trilist", 0},
      {"twolists.kvm", 0, "KVM particle must have only 1 trilist", 0},
      {"missing.kvm", 0, "Error initializing KVM particle", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.flags));
    ParticleSystem* system = nullptr;
    const int result = CreateParticleSystem(&scene_, &system, FromMesh(c.file, c.flags));
    if (!c.message.empty()) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(LastErrorText(), c.message);
      // A refused creation hands back no system, so there is nothing to destroy.
      EXPECT_EQ(system, nullptr);
      continue;
    }
    ASSERT_EQ(result, 0) << LastErrorText();
    // The made-buffers bit is masked out, since the table lists only the flags that follow from
    // the description.
    EXPECT_EQ(system->flags & ~ParticleSystem::kBuffersMade, c.systemFlags);
    EXPECT_EQ(system->verticesPerEmitter, 3);
    EXPECT_EQ(system->indicesPerEmitter, 3);
    // Ten emitters with three vertices apiece.
    EXPECT_EQ(system->geometry.vertexCount, 30);
    EXPECT_STREQ(system->name, "chips");
    EXPECT_EQ(DestroySceneParticleSystem(&scene_, system), 0);
  }
  // The temporary instance is gone again.
  EXPECT_TRUE(scene_.moveableInstances.empty());
  // This runs after the refused files as well, so a failure path that kept its instance would show
  // here. TearDown does not release instances.
  EXPECT_TRUE(scene_.staticInstances.empty());
}

}  // namespace
