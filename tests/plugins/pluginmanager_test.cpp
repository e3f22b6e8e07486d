/*
 * Runs PluginManager against real shared libraries copied into temporary folders. The file name a
 * library is copied under decides which role the manager tries it in, and the library's own
 * content decides whether it is taken. The libraries write their calls to a log named by an
 * environment variable, and the tests compare the lines added after a mark. Fake console, input
 * and camera services are linked in for the manager to use, so the fixture needs them registered
 * before an update runs.
 */
#include "plugins/pluginmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "plugins/plugintables.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Keeps the messages now on screen: removing a text erases every equal line, so a test sees what
// is left and not the full history.
class Console : public OnScreenService {
 public:
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { lines.emplace_back(text); }
  void RemoveMessage(const char* text) override { std::erase(lines, std::string(text)); }
  std::vector<std::string> lines;
};

class ToggleKey : public HWInputService {
 public:
  // A negative control number never counts as pressed, whatever the flag says.
  bool IsControlPressed(std::int32_t control) const override { return pressed && control >= 0; }
  bool pressed = false;
};

class OneView : public CamManService {
 public:
  bool ActiveViewPose(float (&position)[3], float (&orientation)[3]) const override {
    // This x position is the 12.500000 that the camera lines of the log show.
    position[0] = 12.5f;
    position[1] = position[2] = 0.0f;
    std::fill(orientation, orientation + 3, 0.0f);
    return true;
  }
};

// A plugins folder and a replay plugins folder under a temporary root, the
// test libraries copied in under the names a case needs, and a log that the
// libraries write their calls to.
class PluginManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "Plugins");
    fs::create_directories(root / "Replay");
    logPath = root / "calls.log";
    // Set before a test loads anything, so the libraries find the log path in the environment from
    // their first call on.
    setenv("VELORA_TEST_PLUGIN_LOG", logPath.c_str(), 1);
  }
  void TearDown() override {
    // Exit still makes the plugins log their shutdown, so it comes before the variable is removed.
    // A test that has already called Exit is not disturbed, since a second call does nothing more.
    manager.Exit();
    unsetenv("VELORA_TEST_PLUGIN_LOG");
  }
  void Put(const char* library, const std::string& as) {
    // copy_file throws when the target exists, so a name can be used again only after the earlier
    // file is removed.
    fs::copy_file(std::string(VELORA_TEST_PLUGINS) + library + ".so", root / as);
  }
  void Load() { manager.Load(Folder("Plugins"), Folder("Replay")); }
  std::string Folder(const char* name) const { return root / name + "\\"; }
  std::vector<std::string> Calls() const {
    std::ifstream file(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The calls logged since the mark, without the object-creation lines.
  std::vector<std::string> CallsSince(std::size_t mark) const {
    std::vector<std::string> calls = Calls();
    // The mark is cut to the number of lines, which keeps the erased range inside the vector if
    // the log is shorter.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(mark, calls.size())));
    std::erase_if(calls, [](const std::string& line) { return line.ends_with("created"); });
    return calls;
  }

  // Members are destroyed in reverse order: the manager goes first, then the service links and the
  // services, and the temporary folder last.
  TempFolder root;
  std::string logPath;
  Console console;
  LinkRegistration<OnScreenService> consoleLink{console};
  ToggleKey toggle;
  LinkRegistration<HWInputService> toggleLink{toggle};
  OneView view;
  LinkRegistration<CamManService> viewLink{view};
  PluginManager manager;
};

TEST_F(PluginManagerTest, ReplayFolderTakesLowerCaseSharedLibrariesOfSystemVersionZero) {
  Put("studioeffect", "Replay/effect.so");
  Put("studioeffect", "Replay/Shouted.SO");
  Put("systemtwo", "Replay/newer.so");
  WriteWholeFile(root / "Replay/notes.so", "not a library");
  Put("recording", "Replay/hardware.so");
  Load();

  // Of the five files two remain: effect.so and hardware.so. Shouted.SO has an upper-case ending,
  // newer.so another system version, and notes.so is no library.
  ASSERT_EQ(manager.replayPluginFolder.dlls.size(), 2u);
  EXPECT_EQ(manager.replayPluginFolder.dlls[0]->name, "studioeffect");
  // One studioeffect library brings two objects, and the recording library in the same folder
  // brings the one hardware object.
  EXPECT_EQ(manager.CountPlugins(kVeloraStudioEffect), 2);
  EXPECT_EQ(manager.CountPlugins(kVeloraHardware), 1);
  EXPECT_EQ(manager.CountPlugins(kVeloraVideoEncoder), 0);
  const VeloraPluginObjectInfo* infos[2] = {nullptr, nullptr};
  // An array too small for both objects is refused outright and left untouched, so a caller has to
  // ask CountPlugins for the size first.
  EXPECT_FALSE(manager.GetPlugins(kVeloraStudioEffect, infos, 1));
  EXPECT_EQ(infos[0], nullptr);
  ASSERT_TRUE(manager.GetPlugins(kVeloraStudioEffect, infos, 2));
  EXPECT_NE(infos[0], infos[1]);
  // The objects are tables of functions, not C++ classes with methods, so the object is handed in
  // again as the first argument.
  EXPECT_EQ(infos[1]->Kind(infos[1]), kVeloraStudioEffect);
  // Hardware objects of the replay folder are listed, never created.
  EXPECT_TRUE(manager.hardwarePlugins.empty());
}

TEST_F(PluginManagerTest, NamedPluginsNeedTheirVersionKindAndOneObject) {
  // Each of the three reserved file names is tried with a library that fits it and with one that
  // doesn't.
  struct Case {
    const char* library;
    const char* file;
    bool accepted;
  } const cases[] = {
      {"online1000", "GridBeamPlugin.so", true},     {"online1020", "GridBeamPlugin.so", false},
      {"matching", "NetCommUtilPlugin.so", true},    {"online1000", "NetCommUtilPlugin.so", false},
      {"namedhardware", "sKarlin_intelliVIBE_Plugin.so", true},
      {"online1000", "sKarlin_intelliVIBE_Plugin.so", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + " as " + c.file);
    PluginManager named;
    const std::string path = root / (std::string("Plugins/") + c.file);
    Put(c.library, std::string("Plugins/") + c.file);
    named.Load(Folder("Plugins"), Folder("Replay"));
    const void* objects[] = {named.onlineServicePlugin, named.matchingPlugin, named.namedHardwarePlugin};
    // Counts the empty roles: two of three when the library was accepted, three when it was
    // refused. This also shows that a library never fills a second role.
    EXPECT_EQ(std::count(std::begin(objects), std::end(objects), nullptr), c.accepted ? 2 : 3);
    // Online and matching plugins do not count as hardware; of these cases the flag goes up for
    // the named hardware plugin alone.
    EXPECT_EQ(named.hardwarePresent, c.accepted && named.namedHardwarePlugin != nullptr);
    if (named.onlineServicePlugin != nullptr) {
      EXPECT_EQ(named.onlineServicePlugin->GetRankFactor(nullptr), 1.5f);
    }
    // The library is let go before its file is deleted, and the next case needs the name free.
    named.Exit();
    fs::remove(path);
  }
}

TEST_F(PluginManagerTest, AnUpdateBesideTheMatchingPluginIsNotSwappedIn) {
  // With nothing but the .new file in the folder, both the loading and any renaming would show:
  // the role stays empty and the file keeps its name.
  Put("matching", "Plugins/NetCommUtilPlugin.so.new");
  Load();
  EXPECT_EQ(manager.matchingPlugin, nullptr);
  EXPECT_TRUE(fs::exists(root / "Plugins/NetCommUtilPlugin.so.new"));
  EXPECT_FALSE(fs::exists(root / "Plugins/NetCommUtilPlugin.so"));
}

TEST_F(PluginManagerTest, HardwarePluginsTheToggleAndTheCamera) {
  Put("twohardware", "Plugins/twohardware.so");
  Put("recording", "Plugins/recording.so");
  Put("studioeffect", "Plugins/effect.so");
  Put("hardwaresystemtwo", "Plugins/newer.so");
  WriteWholeFile(root / "Plugins/broken.so", "not a library");
  Load();
  // One object from recording and two from twohardware. The effect, the library of system version
  // two and the broken file add none, and their libraries are not among the two kept.
  ASSERT_EQ(manager.hardwarePlugins.size(), 3u);
  EXPECT_EQ(manager.keptDlls.size(), 2u);
  EXPECT_TRUE(manager.hardwarePresent);
  EXPECT_EQ(manager.PluginCount(), 3);
  // Valid indexes run from 0 to 2; the first one past the end gives null.
  EXPECT_EQ(manager.Plugin(3), nullptr);
  EXPECT_EQ(manager.HardwarePlugin(), nullptr);

  // Libraries are listed by name: recording first, then twohardware's two.
  std::size_t mark = Calls().size();
  manager.Update();
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"recording object 0 camera 12.500000 window 0",
                                                        "twohardware object 0 camera3 12.500000 window 0",
                                                        "twohardware object 1 camera3 12.500000 window 0"}));

  mark = Calls().size();
  // The key stays down over two updates, and both of them flip the state: off, then on again.
  toggle.pressed = true;
  manager.Update();
  EXPECT_FALSE(manager.PluginsEnabled());
  manager.Update();
  toggle.pressed = false;
  EXPECT_TRUE(manager.PluginsEnabled());
  // Two flips leave one line on the console, that of the present state.
  EXPECT_EQ(console.lines, std::vector<std::string>{"Hardware Plugins Enabled"});
  const std::vector<std::string> calls = CallsSince(mark);
  // The first update logs three disabled lines and no camera, since plugins that are off get no
  // view. The second logs three enabled lines and then the camera calls again, nine lines in all.
  const std::vector<std::string> expected = {
      "recording object 0 disabled",   "twohardware object 0 disabled", "twohardware object 1 disabled",
      "recording object 0 enabled",    "twohardware object 0 enabled",  "twohardware object 1 enabled",
      "recording object 0 camera 12.500000 window 0", "twohardware object 0 camera3 12.500000 window 0",
      "twohardware object 1 camera3 12.500000 window 0"};
  EXPECT_EQ(calls, expected);
}

TEST_F(PluginManagerTest, ExitShutsDownAndDeletesInOrder) {
  Put("recording", "Plugins/recording.so");
  Put("online1000", "Plugins/GridBeamPlugin.so");
  Put("matching", "Plugins/NetCommUtilPlugin.so");
  Put("namedhardware", "Plugins/sKarlin_intelliVIBE_Plugin.so");
  Load();
  const std::size_t mark = Calls().size();
  manager.Exit();
  // The ordinary hardware plugins go first, then matching, online and named hardware. Each object
  // is shut down before it is destroyed.
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{
                                  "recording object 0 shutdown", "recording object 0 destroy 1",
                                  "matching object 0 shutdown", "matching object 0 destroy 1",
                                  "online1000 object 0 shutdown", "online1000 object 0 destroy 1",
                                  "namedhardware object 0 shutdown", "namedhardware object 0 destroy 1"}));
  EXPECT_TRUE(manager.keptDlls.empty());
  EXPECT_EQ(manager.onlineServicePlugin, nullptr);
  manager.Exit();
  // The second Exit finds nothing left to close, so the log stays at the eight lines of the first:
  // two for each of four objects.
  EXPECT_EQ(Calls().size(), mark + 8);
}

}  // namespace
