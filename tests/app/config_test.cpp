#include "app/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/autostart.h"
#include "foundation/files/filestream.h"
#include "platform/process.h"
#include "tempfolder.h"

namespace {

namespace fs = std::filesystem;

// The file a first start writes, byte for byte: every key with its default,
// values bare, no engine header line and no line end after the last line.
const std::string kDefaultLayout = R"ini([COMPONENTS]
GamesDir=SKM\
SoundDir=GameData\Sounds\
VehicleSound=GameData\Sounds\
OptionsAnim=UIData\Movies\
OptionsFlags=GameData\Nations\
OptionsSounds=UIData\UISounds\
OSCFile=ui.osc
OptionsDir=UIData\
ReplayDir=DororaRerere\Replays\
ReplayPluginsDir=DororaRerere\Plugins\
PluginsDir=Plugins\
MovieDir=MovieFiles\
TracksDir=GameData\Locations\
PitsDir=GameData\Scripts\
VehiclesDir=GameData\Vehicles\
DriversDir=GameData\Talent\
HelmetsDir=GameData\Helmets\
CommentaryDir=GameData\Commentary\
CommentaryFile=CommentaryEnglish-USA.ini
LogDir=UserData\Log\
SaveDir=UserData\
MusicDir=Music\
CameraEditorResourceDir=DevFiles\CamEd\
ShadersDir=GameData\Shared\
ControllerDir=UserData\Controller\
ScreenShotsDir=UserData\ScreenShots\
SupportDir=Support\
LanguagesDir=Support\Languages
LanguagesFile=GAME.DIC
MasterPlayerFile=
CPURating=1
SystemRAM=0
VideoRAM=0
ObjDetail=1
TexDetail=1
VideoGUID=
VideoDriver=0
VideoMode=0
VideoRefresh=0
WindowedMode=0
RunBenchmarks=1
FSAA=0
VSync=0
ShaderLevel=0
SubViews=0
WidescreenUI=1
CustomVidRes=(0, 0)
MinimumVidRes=(800, 600)
MaximumVidRes=(8000, 6000)

[INSTALL]
InstallFrom=
InstallTo=

[AUTOLAUNCH]
Mode=Off
LaunchTime=600

[VERSION]
Version=-1.000000)ini";

bool NeverWritable(const std::string&) { return false; }

// Each test runs in a fresh installation folder as the working folder, with a
// fresh configuration home and automatic start.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(install_.path()));
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) savedXdg_ = xdg;
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    autoStart = AutoStart();
  }
  void TearDown() override {
    platform::ChangeWorkingFolder(savedFolder_);
    if (savedXdg_)
      setenv("XDG_CONFIG_HOME", savedXdg_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    autoStart = AutoStart();
  }

  std::string UserFolder() const { return home_.path() + "/velora/"; }

  TempFolder install_;
  TempFolder home_;

 private:
  std::string savedFolder_;
  std::optional<std::string> savedXdg_;
};

TEST_F(ConfigTest, MissingFileIsCreatedWithTheDefaults) {
  Config c;
  EXPECT_EQ(c.Layout(), kDefaultLayout);
  ASSERT_TRUE(c.Load());
  EXPECT_EQ(ReadWholeFile(install_ / "Config.ini"), kDefaultLayout);
  EXPECT_EQ(c.baseFolder, install_.folder());
  std::string user = "unchanged";
  EXPECT_FALSE(c.UserDataFolder(user));
  EXPECT_EQ(user, "unchanged");
  // The file names the dictionary's folder without a backslash; reading it
  // back adds one, so the dictionary is found as folder + name.
  EXPECT_EQ(c.LanguagesDir + c.LanguagesFile, "Support\\Languages\\GAME.DIC");
  EXPECT_EQ(c.ReplayMoviesDir, "DororaRerere\\Movies\\");
  EXPECT_EQ(c.fileName, "Config.ini");
}

TEST_F(ConfigTest, EditedValuesSurviveAReloadWithTheirCase) {
  Config c;
  ASSERT_TRUE(c.Load());
  c.SetTracksDir("My Tracks/Mixed");
  c.SetMusicDir("smb://Host/My Music (old set)");
  c.SetCommentaryFile("Commentary English.ini\v");  // any trailing blank would be trimmed bare
  c.SetMasterPlayerFile("Master.PLR\f");
  c.SetInstallFrom("/media/Disc One");
  c.SetVideoGUID("{d7b71e3e-4340-11cf}");
  c.SetOSCFile("ui //night.osc");  // would read back cut as a bare value
  c.SetLanguagesFile("GAME.DIC ");
  c.VideoDriver = 2;
  c.WindowedMode = true;
  c.RunBenchmarks = false;
  c.FSAA = 4;
  c.CustomVidRes = {1280, 720};
  c.MinimumVidRes = {640, 480};
  c.Version = 1.25f;
  autoStart.SetMode(AutoStart::kQuickRace);
  autoStart.SetLaunchDelay(90.7f);
  ASSERT_TRUE(c.Save());
  const std::string saved = ReadWholeFile(install_ / "Config.ini");
  EXPECT_NE(saved.find("\nLaunchTime=90\n"), std::string::npos);  // whole seconds
  EXPECT_NE(saved.find("\nMode=QuickRace\n"), std::string::npos);
  EXPECT_NE(saved.find("\nTracksDir=My Tracks/Mixed\\\n"), std::string::npos);  // bare

  autoStart = AutoStart();
  Config d;
  ASSERT_TRUE(d.Load());
  EXPECT_EQ(d.Layout(), saved);
  EXPECT_EQ(d.TracksDir, "My Tracks/Mixed\\");
  EXPECT_EQ(d.MusicDir, "smb://Host/My Music (old set)\\");
  EXPECT_EQ(d.CommentaryFile, "Commentary English.ini\v");
  EXPECT_EQ(d.MasterPlayerFile, "Master.PLR\f");
  EXPECT_EQ(d.InstallFrom, "/media/Disc One\\");
  EXPECT_EQ(d.VideoGUID, "{d7b71e3e-4340-11cf}");
  EXPECT_EQ(d.OSCFile, "ui //night.osc");
  EXPECT_EQ(d.LanguagesFile, "GAME.DIC ");
  EXPECT_TRUE(d.WindowedMode);
  EXPECT_EQ(d.CustomVidRes.width, 1280);
  EXPECT_EQ(d.CustomVidRes.height, 720);
  EXPECT_FLOAT_EQ(d.Version, 1.25f);
  EXPECT_EQ(autoStart.GetMode(), AutoStart::kQuickRace);
  EXPECT_EQ(autoStart.GetLaunchDelay(), 90.0f);
}

TEST_F(ConfigTest, HandWrittenFileIsReadByItsSections) {
  WriteWholeFile(install_ / "Config.ini",
                 "// Edited by hand\r\n"
                 "[COMPONENTS]\r\n"
                 "GamesDir=Mods\r\n"
                 "SoundDir=My Sounds  // a comment after a bare value\r\n"
                 "TracksDir=\"Tracks/Mixed Case\"\r\n"
                 "windowedmode=1\r\n"
                 "CPURating=banana\r\n"
                 "ObjDetail=3 // three\r\n"
                 "VideoGUID=\"{ABC-123},second part\"\r\n"
                 "MasterPlayerFile=\"\"\r\n"
                 "CommentaryFile=\"Spoken.ini\r\n"
                 "MinimumVidRes=( 640 , 480 )\r\n"
                 "MaximumVidRes=(1920)\r\n"
                 "UnknownKey=5\r\n"
                 "// a comment does not close the section\r\n"
                 "RunBenchmarks=0\r\n"
                 "[INSTALL]\r\n"
                 "InstallFrom=\"not read: no empty line before its section\"\r\n"
                 "\r\n"
                 "[install]\r\n"
                 "InstallTo=\"not read: the header is case-sensitive\"\r\n"
                 "\r\n"
                 "[AUTOLAUNCH]\r\n"
                 "Mode=Demo\r\n"
                 "LaunchTime=42\r\n"
                 "VCRFILE=\"race1.Vcr\"\r\n"
                 "VCRFILE=Race2.Vcr\r\n"
                 "IPADDRESS=\"192.168.1.20\"\r\n"
                 "\r\n"
                 "text outside every section\r\n"
                 "[VERSION] \r\n"
                 "Version=1.5,7");
  autoStart.SetMode(AutoStart::kMovie);
  Config c;
  ASSERT_TRUE(c.Load());
  EXPECT_EQ(c.GamesDir, "Mods\\");  // bare values keep their case
  EXPECT_EQ(c.SoundDir, "My Sounds\\");
  EXPECT_EQ(c.TracksDir, "Tracks/Mixed Case\\");
  EXPECT_TRUE(c.WindowedMode);
  EXPECT_EQ(c.CPURating, 1);
  EXPECT_EQ(c.ObjDetail, 3);
  EXPECT_EQ(c.VideoGUID, "{ABC-123}");
  EXPECT_EQ(c.MasterPlayerFile, "");  // quoted values end at the line end too
  EXPECT_EQ(c.CommentaryFile, "Spoken.ini");
  EXPECT_EQ(c.MinimumVidRes.width, 640);
  EXPECT_EQ(c.MinimumVidRes.height, 480);
  EXPECT_EQ(c.MaximumVidRes.width, 8000);
  EXPECT_EQ(c.MaximumVidRes.height, 6000);
  EXPECT_FALSE(c.RunBenchmarks);
  EXPECT_EQ(c.InstallFrom, "");
  EXPECT_EQ(c.InstallTo, "");
  EXPECT_EQ(autoStart.GetMode(), AutoStart::kOff);
  EXPECT_EQ(autoStart.GetLaunchDelay(), 42.0f);
  EXPECT_EQ(autoStart.ReplayFiles(), (std::vector<std::string>{"race1.Vcr", "Race2.Vcr"}));
  EXPECT_EQ(autoStart.ServerAddress(), "192.168.1.20");
  EXPECT_FLOAT_EQ(c.Version, 1.5f);
  // Reading does not write the file back.
  EXPECT_EQ(ReadWholeFile(install_ / "Config.ini").substr(0, 16), "// Edited by han");
}

TEST_F(ConfigTest, ReadOnlyInstallationGetsThePerUserCopy) {
  WriteWholeFile(install_ / "Config.ini",
                 "[COMPONENTS]\nTracksDir=\"Tracks\"\n\n[AUTOLAUNCH]\nLaunchTime=30\n");
  const std::string installed = ReadWholeFile(install_ / "Config.ini");
  for (const char* file : {"UserData/profile.txt", "UserData/Log/old.txt", "UserData/Controller/pad.ini",
                           "Support/help.txt", "DororaRerere/Replays/old.Vcr"}) {
    fs::create_directories(fs::path(install_ / file).parent_path());
    WriteWholeFile(install_ / file, file);
  }

  Config c;
  c.SetWritableTest(&NeverWritable);
  c.ParseCommandLine("config=Other.ini");  // the per-user file replaces it
  ASSERT_TRUE(c.Load());
  const std::string user = UserFolder();
  EXPECT_EQ(c.fileName, user + "Config.ini");
  EXPECT_EQ(c.baseFolder, user);
  std::string userData;
  EXPECT_TRUE(c.UserDataFolder(userData));
  EXPECT_EQ(userData, user);

  struct Case {
    const std::string* value;
    const char* shared;
  };
  const Case cases[] = {
      {&c.ControllerDir, "UserData\\Controller\\"},
      {&c.ReplayDir, "DororaRerere\\Replays\\"},
      {&c.ScreenShotsDir, "UserData\\ScreenShots\\"},
      {&c.SupportDir, "Support\\"},
      {&c.LogDir, "UserData\\Log\\"},
      {&c.SaveDir, "UserData\\"},
  };
  for (const Case& k : cases) EXPECT_EQ(*k.value, user + k.shared);
  EXPECT_EQ(c.TracksDir, "Tracks\\");  // the installation's folders stay where they are
  EXPECT_EQ(autoStart.GetLaunchDelay(), 30.0f);

  // The data folders with the installation's files; replays and screenshots start empty.
  for (const char* file :
       {"UserData/profile.txt", "UserData/Log/old.txt", "UserData/Controller/pad.ini", "Support/help.txt"})
    EXPECT_EQ(ReadWholeFile(user + file), file);
  EXPECT_TRUE(fs::is_empty(user + "DororaRerere/Replays"));
  EXPECT_TRUE(fs::is_empty(user + "UserData/ScreenShots"));

  // The per-user file holds the full paths; the installation's file is untouched.
  const std::string written = ReadWholeFile(user + "Config.ini");
  EXPECT_NE(written.find("\nLogDir=" + user + "UserData\\Log\\\n"), std::string::npos);
  EXPECT_NE(written.find("\nTracksDir=Tracks\\\n"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(install_ / "Config.ini"), installed);

  // The next start uses the per-user file as it is: an edit there survives,
  // and folders that exist are not filled again.
  fs::remove(user + "UserData/Log/old.txt");
  Config edited;
  edited.SetWritableTest(&NeverWritable);
  ASSERT_TRUE(edited.Load());
  edited.SetMusicDir("/srv/music");
  ASSERT_TRUE(edited.Save());
  Config next;
  next.SetWritableTest(&NeverWritable);
  ASSERT_TRUE(next.Load());
  EXPECT_EQ(next.MusicDir, "/srv/music\\");
  EXPECT_EQ(next.LogDir, user + "UserData\\Log\\");
  EXPECT_FALSE(fs::exists(user + "UserData/Log/old.txt"));
}

TEST_F(ConfigTest, ExistingUserFolderWithoutConfigStillGetsTheInstallationsFile) {
  WriteWholeFile(install_ / "Config.ini", "[COMPONENTS]\nTracksDir=\"Tracks\"\n");
  fs::create_directories(UserFolder());
  Config c;
  c.SetWritableTest(&NeverWritable);
  ASSERT_TRUE(c.Load());
  EXPECT_EQ(c.TracksDir, "Tracks\\");
  EXPECT_NE(ReadWholeFile(UserFolder() + "Config.ini").find("\nTracksDir=Tracks\\\n"), std::string::npos);
}

TEST_F(ConfigTest, WritableInstallationUsesTheWorkingFolder) {
  Config c;
  ASSERT_TRUE(c.Load());
  EXPECT_TRUE(fs::exists(install_ / "Config.ini"));
  EXPECT_FALSE(fs::exists(UserFolder()));
  EXPECT_EQ(c.LogDir, "UserData\\Log\\");
}

TEST_F(ConfigTest, FolderWritabilityLeavesTheFolderUntouched) {
  const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(install_.path(), past);
  EXPECT_TRUE(FolderIsWritable(install_.path()));
  EXPECT_TRUE(fs::is_empty(install_.path()));
  EXPECT_EQ(fs::last_write_time(install_.path()), past);
  EXPECT_FALSE(FolderIsWritable(install_ / "missing"));
  WriteWholeFile(install_ / "file.txt", "");
  EXPECT_FALSE(FolderIsWritable(install_ / "file.txt"));
  fs::create_directory(install_ / "readonly");
  chmod((install_ / "readonly").c_str(), 0555);
  if (geteuid() != 0) {  // root may write anyway
    EXPECT_FALSE(FolderIsWritable(install_ / "readonly"));
  }
  chmod((install_ / "readonly").c_str(), 0755);
}

TEST_F(ConfigTest, UnwritablePathFailsTheLoad) {
  Config c;
  EXPECT_FALSE(c.Load("no such folder/Config.ini"));
  EXPECT_FALSE(c.Save("no such folder/Config.ini"));
}

TEST_F(ConfigTest, ConfigSwitchTakesOnlyAFileInsideTheInstallation) {
  struct Case {
    const char* commandLine;
    const char* fileName;
    bool refused;
  };
  const std::string longest(79, 'c');
  const std::string tooLong = "config=" + std::string(80, 'c');
  const std::string fits = "config=" + longest;
  const Case cases[] = {
      {"config=Alt.ini", "Alt.ini", false},
      {"trace=2 config=sub\\Alt.ini +nosound", "sub/Alt.ini", false},
      {"config=Alt.ini\nnext", "Alt.ini", false},
      {fits.c_str(), longest.c_str(), false},
      {tooLong.c_str(), "Config.ini", true},
      {"config=../Alt.ini", "Config.ini", true},
      {"config=+~2e+~2e/Alt.ini", "Config.ini", true},  // ".." once decoded
      {"config=/etc/Alt.ini", "Config.ini", true},
      {"config=C:Alt.ini", "Config.ini", true},
      {"config=CON", "Config.ini", true},
      {"config=", "Config.ini", true},
      {"Config=Alt.ini", "Config.ini", false},  // case-sensitive
      {"", "Config.ini", false},
  };
  for (const Case& k : cases) {
    Config c;
    const std::string refusal = c.ParseCommandLine(k.commandLine);
    EXPECT_EQ(c.fileName, k.fileName) << k.commandLine;
    EXPECT_EQ(!refusal.empty(), k.refused) << k.commandLine << ": " << refusal;
  }
  EXPECT_EQ(Config().ParseCommandLine("config=../Alt.ini"),
            "Command line: \"config=../Alt.ini\" refused: config= takes a file name of at most 79 characters "
            "inside the installation");
  Config c;
  c.ParseCommandLine("config=Alt.ini");
  ASSERT_TRUE(c.Load());
  EXPECT_TRUE(fs::exists(install_ / "Alt.ini"));
  EXPECT_FALSE(fs::exists(install_ / "Config.ini"));
}

TEST(ConfigValuesTest, SettersKeysAndFlags) {
  Config c;
  c.SetLogDir("Logs");
  EXPECT_EQ(c.LogDir, "Logs\\");
  c.SetLogDir("Logs/");
  EXPECT_EQ(c.LogDir, "Logs/");
  c.SetLogDir("");
  EXPECT_EQ(c.LogDir, "");
  c.SetLogDir(nullptr);
  EXPECT_EQ(c.LogDir, "");
  c.SetOSCFile("menu.osc");
  EXPECT_EQ(c.OSCFile, "menu.osc");

  EXPECT_TRUE(c.SetText("vehiclesdir", "Cars"));
  EXPECT_EQ(c.VehiclesDir, "Cars\\");
  EXPECT_TRUE(c.SetText("LanguagesFile", "FR.DIC"));
  EXPECT_EQ(c.LanguagesFile, "FR.DIC");
  EXPECT_TRUE(c.SetText("InstallTo", "/opt/game"));
  EXPECT_EQ(c.InstallTo, "/opt/game\\");
  EXPECT_FALSE(c.SetText("CPURating", "3"));
  EXPECT_FALSE(c.SetText("NoSuchKey", "x"));

  std::string movie = "intro.bik";
  EXPECT_FALSE(c.PrefixWithInstallFrom(movie));
  c.SetInstallFrom("/media/disc");
  EXPECT_TRUE(c.PrefixWithInstallFrom(movie));
  EXPECT_EQ(movie, "/media/disc\\intro.bik");

  struct Case {
    std::int32_t fsaa, flag;
  };
  const Case cases[] = {{0, 0},      {1, 0},  {2, 1},  {3, 4},      {4, 2},        {5, 8},  {9, 128},
                        {16, 16384}, {17, 0}, {31, 0}, {32, 65536}, {36, 1048576}, {37, 0}, {-2, 0}};
  for (const Case& k : cases) {
    c.FSAA = k.fsaa;
    EXPECT_EQ(c.FsaaFlag(), k.flag) << k.fsaa;
  }
}

TEST(ConfigValuesTest, SystemNameAndFolderCopy) {
  std::string name = "unset", longText;
  ASSERT_TRUE(SystemVersionText(name, &longText));
  EXPECT_EQ(name, "Linux");
  EXPECT_EQ(longText.rfind("Linux ", 0), 0u);

  TempFolder from, to;
  WriteWholeFile(from / "a.ini", "a");
  WriteWholeFile(from / "b.txt", "b");
  fs::create_directory(from / "sub");
  WriteWholeFile(from / "sub/c.txt", "c");
  CopyFolderFiles(from.path(), to.path());
  EXPECT_EQ(ReadWholeFile(to / "a.ini"), "a");
  EXPECT_EQ(ReadWholeFile(to / "b.txt"), "b");
  EXPECT_FALSE(fs::exists(to / "sub"));
  CopyFolderFiles("", to.path());  // nothing happens
  CopyFolderFiles(from.path(), "");
}

}  // namespace
