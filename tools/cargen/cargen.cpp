// cargen <vehicles folder> <output vehicles folder>: writes the sample cars'
// graphics from their physics files and vehicle files (read in the first
// folder) into the second: each car's graphics description, cockpit
// information, mesh archive, team archive and team skins, and the network
// sessions' placeholder car. The physics file must declare the sum of the
// collision body made here ("CollisionBodyChecksum"); when it does not,
// cargen says the value and fails.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "carfiles.h"
#include "foundation/archives/maswriter.h"
#include "samplecars.h"

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) std::fprintf(stderr, "cargen: cannot write %s\n", path.string().c_str());
  return !failed;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

bool WriteArchive(const std::filesystem::path& path, const std::vector<CarTexture>& files) {
  MASWriter writer;
  for (const CarTexture& file : files) {
    if (!writer.Add(file.name, Text(file.bytes), true)) return false;
  }
  std::filesystem::create_directories(path.parent_path());
  if (writer.Write(path.string())) return true;
  std::fprintf(stderr, "cargen: cannot write %s\n", path.string().c_str());
  return false;
}

bool MakeCar(const SampleCar& car, const std::filesystem::path& source, const std::filesystem::path& output) {
  const std::filesystem::path folder = source / car.folder;
  const CarStyle* style = FindCarStyle(car.model);
  CarDimensions dimensions;
  std::string error;
  if (style == nullptr || !ReadCarDimensions((folder / (car.model + ".hdv")).string(), dimensions, error)) {
    std::fprintf(stderr, "cargen: %s\n", style == nullptr ? ("no style for " + car.model).c_str() : error.c_str());
    return false;
  }
  std::vector<CarTeam> teams;
  for (const SampleCarTeam& entry : car.teams) {
    CarTeam team;
    if (!entry.vehicleFile.empty()) {
      if (!ReadTeamLook((folder / entry.vehicleFile).string(), team.look, error)) {
        std::fprintf(stderr, "cargen: %s\n", error.c_str());
        return false;
      }
      team.skinFile = team.look.vehicleStem + ".dds";
    } else {
      team.skinFile = entry.skinFile;
      team.look = {std::filesystem::path(entry.skinFile).stem().string(), entry.number, entry.colour};
    }
    teams.push_back(team);
  }
  const CarShape shape(dimensions, *style);
  const CarFiles files = MakeCarFiles(shape, car.title, teams, car.upgrades, car.tachometerMax, car.speedometerMax);
  const std::filesystem::path out = output / car.folder;
  bool ok = WriteBytes(out / (car.model + ".gen"), files.genText);
  ok = WriteBytes(out / (car.model + "_Cockpit.ini"), files.cockpitText) && ok;
  ok = WriteArchive(out / (car.model + ".MAS"), files.archive) && ok;
  ok = WriteArchive(out / "TEAM.MAS", files.team) && ok;
  for (const CarTexture& skin : files.skins) ok = WriteBytes(out / skin.name, Text(skin.bytes)) && ok;
  std::printf("cargen: %s: %d, %d, %d and %d triangles by detail\n", car.model.c_str(), files.trianglesAtDetail[0],
              files.trianglesAtDetail[1], files.trianglesAtDetail[2], files.trianglesAtDetail[3]);
  // The files are written all the same, so that a changed body can be
  // looked at before its physics file is brought up to date.
  if (dimensions.declaredChecksum != files.collisionChecksum) {
    std::fprintf(stderr, "cargen: %s.hdv must declare CollisionBodyChecksum=%d (the sum of its collision body)\n",
                 car.model.c_str(), files.collisionChecksum);
    return false;
  }
  return ok;
}

bool MakeNetVehicle(const std::filesystem::path& source, const std::filesystem::path& output) {
  const SampleCar& car = SampleCars().front();
  CarDimensions dimensions;
  std::string error;
  if (!ReadCarDimensions((source / car.folder / (car.model + ".hdv")).string(), dimensions, error)) {
    std::fprintf(stderr, "cargen: %s\n", error.c_str());
    return false;
  }
  const NetVehicleFiles files = MakeNetVehicleFiles(dimensions, *FindCarStyle(car.model));
  return WriteBytes(output / "MultiplayerVehicle.SCN", files.sceneText) &&
         WriteArchive(output / files.archiveName, files.archive);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cargen <vehicles folder> <output vehicles folder>\n");
    return 2;
  }
  bool ok = true;
  for (const SampleCar& car : SampleCars()) ok = MakeCar(car, argv[1], argv[2]) && ok;
  ok = MakeNetVehicle(argv[1], argv[2]) && ok;
  return ok ? 0 : 1;
}
