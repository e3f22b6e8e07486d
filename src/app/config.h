#pragma once
// The installation's configuration, "Config.ini": where each kind of data
// lives (every module builds its paths from these folders), the video
// settings, the automatic start settings ([AUTOLAUNCH], held by autoStart) and
// a version number. Read at start and at every mod load, created with the
// current values when it is missing.
//
// Folder members end with a separator whenever they are not empty (their
// setters add a backslash); file members are stored as given.
//
// The per-user copy: when this user may not write in the installation (the
// working folder), Config.ini and the writable user-data folders live in the
// user's folder, $XDG_CONFIG_HOME/velora/ (default ~/.config/velora/); the
// first load there copies the installation's Config.ini and data files.
//
// File layout (Save): a plain text file without the engine header line: the
// sections [COMPONENTS], [INSTALL], [AUTOLAUNCH] and [VERSION], one key=value
// a line with bare values (in double quotes only when a bare one would not
// read back: a leading quote, a trailing blank, a comment start), each section
// after the first preceded by an empty line (an empty line closes a section
// when the file is read), and no line end after the last line. Reading takes values bare or in double quotes and
// keeps their case either way; keys ignore case, headers do not.
#include <cstdint>
#include <functional>
#include <string>

class Config {
 public:
  static constexpr const char* kDefaultFileName = "Config.ini";
  // The user's folder below the configuration home.
  static constexpr const char* kUserFolderName = "velora";
  // The longest "config=" value taken.
  static constexpr std::size_t kMaxFileNameSwitch = 79;

  struct Resolution {
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  // Whether this user may write in a folder (a real path); the per-user rule
  // asks it about the installation. Replaceable (tests; the default asks the
  // kernel with the process's effective ids, so it answers for this very user).
  using WritableTest = std::function<bool(const std::string& folder)>;

  Config();

  // "config=<word>" (case-sensitive; the word ends at a blank or line break):
  // fileName becomes the word when it is at most 79 characters and a relative
  // path that stays inside the installation (no "..", no absolute path, drive
  // or device name); otherwise it is refused: fileName stays and the line
  // the user is told comes back. Empty when nothing was refused.
  std::string ParseCommandLine(const char* text);
  // Loads path (fileName if null) after applying the per-user rule. A file
  // that will not open is first written out from the current values. Returns
  // false only if that write fails or the new file still cannot be read.
  bool Load(const char* path = nullptr);
  // Writes every member in the file layout to path (null: fileName), safely:
  // the old file stays unless the new one was written completely. False when
  // it cannot be written.
  bool Save(const char* path = nullptr) const;
  // The file layout of the current values, as Save writes it.
  std::string Layout() const;

  // Sets the text member read and written under key (case ignored), through
  // its setter; false when no text member has that key.
  bool SetText(const char* key, const char* text);

  void SetGamesDir(const char* text);
  void SetSoundDir(const char* text);
  void SetVehicleSound(const char* text);
  void SetOptionsAnim(const char* text);
  void SetOptionsFlags(const char* text);
  void SetOptionsSounds(const char* text);
  void SetOSCFile(const char* text);
  void SetOptionsDir(const char* text);
  void SetReplayDir(const char* text);
  void SetReplayPluginsDir(const char* text);
  void SetReplayMoviesDir(const char* text);
  void SetPluginsDir(const char* text);
  void SetMovieDir(const char* text);
  void SetTracksDir(const char* text);
  void SetPitsDir(const char* text);
  void SetVehiclesDir(const char* text);
  void SetDriversDir(const char* text);
  void SetHelmetsDir(const char* text);
  void SetCommentaryDir(const char* text);
  void SetCommentaryFile(const char* text);
  void SetLogDir(const char* text);
  void SetSaveDir(const char* text);
  void SetMusicDir(const char* text);
  void SetInstallFrom(const char* text);
  void SetInstallTo(const char* text);
  void SetCameraEditorResourceDir(const char* text);
  void SetShadersDir(const char* text);
  void SetControllerDir(const char* text);
  void SetScreenShotsDir(const char* text);
  void SetSupportDir(const char* text);
  void SetLanguagesDir(const char* text);
  void SetLanguagesFile(const char* text);
  void SetMasterPlayerFile(const char* text);
  void SetVideoGUID(const char* text);

  // True, with out set to the user's folder, when the last Load applied the
  // per-user rule; otherwise false and out unchanged.
  bool UserDataFolder(std::string& out) const;
  // When InstallFrom is set, puts it in front of path and returns true.
  bool PrefixWithInstallFrom(std::string& path) const;
  // FSAA setting as the video manager hands it to the graphics device.
  std::int32_t FsaaFlag() const;

  void SetWritableTest(WritableTest test);

  // Texts (the getters of the text members; "" when unset).
  std::string fileName = kDefaultFileName;
  std::string GamesDir;
  std::string SoundDir;
  std::string VehicleSound;
  std::string OptionsAnim;
  std::string OptionsFlags;
  std::string OptionsSounds;
  std::string OSCFile;
  std::string OptionsDir;
  std::string ReplayDir;
  std::string ReplayPluginsDir;
  std::string ReplayMoviesDir;
  std::string PluginsDir;
  std::string MovieDir;
  std::string TracksDir;
  std::string PitsDir;
  std::string VehiclesDir;
  std::string DriversDir;
  std::string HelmetsDir;
  std::string CommentaryDir;
  std::string CommentaryFile;
  std::string LogDir;
  std::string SaveDir;
  std::string MusicDir;
  std::string InstallFrom;
  std::string InstallTo;
  std::string CameraEditorResourceDir;
  // The folder that holds the Config.ini in use; set by Load.
  std::string baseFolder;
  std::string ShadersDir;
  std::string ControllerDir;
  std::string ScreenShotsDir;
  std::string SupportDir;
  std::string LanguagesDir;
  std::string LanguagesFile;
  std::string MasterPlayerFile;
  std::string VideoGUID;

  // Numbers.
  std::int32_t VideoDriver = 0;
  std::int32_t VideoMode = 0;
  std::int32_t VideoRefresh = 0;
  std::int32_t CPURating = 1;
  std::int32_t SystemRAM = 0;
  std::int32_t VideoRAM = 0;
  bool WindowedMode = false;
  bool RunBenchmarks = true;
  bool VSync = false;
  bool WidescreenUI = true;
  std::int32_t ObjDetail = 1;
  std::int32_t TexDetail = 1;
  std::int32_t FSAA = 0;
  std::int32_t ShaderLevel = 0;
  std::int32_t SubViews = 0;
  Resolution MinimumVidRes{800, 600};
  Resolution MaximumVidRes{8000, 6000};
  Resolution CustomVidRes{0, 0};
  float Version = -1.0f;

 private:
  // Moves the per-user folders into the user's folder (see Load).
  void MoveUserFolders();

  WritableTest writableTest_;
  bool perUser_ = false;
};

extern Config config;

// The user's folder for the per-user copy: $XDG_CONFIG_HOME/velora/, else
// $HOME/.config/velora/ (only absolute settings count); "" when neither is set.
std::string UserConfigFolder();

// The default writability test: may the process create files in the folder?
// Decided without writing there, so the installation's folder time stays put.
bool FolderIsWritable(const std::string& folder);

// The running system's name ("Linux") and, when asked, its long form (name,
// release and build). False, with name unchanged, when it cannot be learnt.
bool SystemVersionText(std::string& name, std::string* longText);

// Copies every plain file of source into target (folders are not entered);
// nothing when either text is empty; files that cannot be copied are skipped.
void CopyFolderFiles(const std::string& source, const std::string& target);
