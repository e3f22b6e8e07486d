#pragma once
// Track scenes for the world tests, loaded through the engine's scene
// loader from mesh files written in a temporary folder, with the trace log
// beside them so that tests can read what was traced.
#include <memory>
#include <string>
#include <vector>

#include "engine/enginecontentfixture.h"
#include "engine/instances/instanceops.h"
#include "testtrace.h"

// One face of a mesh file and its material's name.
struct SceneFace {
  Vector3 a, b, c;
  std::string material = "ASPHALT";
};

// A face with its corners ordered to face up (or down) by the engine's
// winding: (a - b) x (c - b) points the way it faces.
inline SceneFace Facing(Vector3 a, Vector3 b, Vector3 c, const std::string& material = "ASPHALT", bool up = true) {
  const double ny = (static_cast<double>(a.z) - b.z) * (static_cast<double>(c.x) - b.x) -
                    (static_cast<double>(a.x) - b.x) * (static_cast<double>(c.z) - b.z);
  return (ny >= 0.0) == up ? SceneFace{a, b, c, material} : SceneFace{a, c, b, material};
}

class WorldSceneTest : public EngineContentTest {
 protected:
  using Face = SceneFace;

  void SetUp() override {
    EngineContentTest::SetUp();
    trace_ = std::make_unique<ScopedTestTrace>(temp_.folder());
  }
  void TearDown() override {
    trace_.reset();
    EngineContentTest::TearDown();
  }

  // Writes a mesh file of the faces: one section per material, in the order
  // the materials first appear.
  void WriteMesh(const std::string& file, const std::vector<Face>& faces) {
    KvmWriter writer;
    std::vector<std::string> materials;
    for (const Face& face : faces) {
      bool known = false;
      for (const std::string& m : materials) known = known || m == face.material;
      if (!known) materials.push_back(face.material);
    }
    for (std::size_t m = 0; m < materials.size(); ++m) {
      writer.AddMaterial(KvmWriter::PlainMaterial(materials[m].c_str()));
      std::vector<Vector3> positions;
      std::vector<std::uint16_t> indices;
      for (const Face& face : faces) {
        if (face.material != materials[m]) continue;
        for (const Vector3& p : {face.a, face.b, face.c}) {
          indices.push_back(static_cast<std::uint16_t>(positions.size()));
          positions.push_back(p);
        }
      }
      writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection(positions, indices, static_cast<std::uint32_t>(m))));
    }
    writer.FitBounds();
    WriteBytes(file, writer.Build());
  }

  // Loads the scene text; null (with the failure recorded) when it fails.
  Scene* Load(const std::string& text) {
    MakeFile("track.scn", text);
    Scene* scene = nullptr;
    if (LoadScene(nullptr, &scene, "track.scn", 0) != 0) {
      ADD_FAILURE() << "scene did not load: " << LastErrorText();
      if (scene != nullptr) UnloadScene(nullptr, scene);
      return nullptr;
    }
    return scene;
  }

  // An instance block with one mesh line.
  static std::string InstanceBlock(const std::string& name, const std::string& meshLine) {
    return "INSTANCE=" + name + "\n{\n  MESHFILE=" + meshLine + "\n}\n";
  }

  std::vector<std::string> TraceMessages() const { return trace_->Messages(); }

 private:
  std::unique_ptr<ScopedTestTrace> trace_;
};
