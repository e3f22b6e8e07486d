/*
 * Exercises the multiplayer options file: its defaults, what is read and written, storing only
 * differences from a master file, and keeping passwords unreadable on disk and in the trace.
 * Open(folder) loads the file or creates it, Set changes a value in memory, WriteFile saves to the
 * current path, and a second object opens the folder to show what reached the disk. The fixture
 * gives the files and the secret key a temporary folder. The trace is a global, so tests that log
 * to it close it and set its level back to 0 before they read its text.
 */
#include "app/multiplayeroptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/commandlinesecrets.h"
#include "foundation/files/filestream.h"
#include "foundation/base/trace.h"
#include "platform/secretprotect.h"
#include "scopedenvironment.h"
#include "tempfolder.h"

namespace {

namespace fs = std::filesystem;

// What a file holds when no option differs from its default: the headings and the blank line
// between groups, without any option line.
constexpr const char* kSectionsOnly =
    "[MULTIPLAYER]\n[ Multiplayer General Options ]\n\n[ Multiplayer Server Options ]\n";

class MultiplayerOptionsTest : public ::testing::Test {
 protected:
  // A profile folder (with its trailing separator, as the profile load gives it).
  std::string Folder(const std::string& name) const {
    fs::create_directories(root_ / name);
    // The / joins the path before + adds the separator, which IniPath relies on because it appends
    // the file name directly.
    return root_ / name + "/";
  }
  std::string IniPath(const std::string& folder) const { return folder + MultiplayerOptions::kFileName; }
  // The file's text after the engine header line.
  std::string Body(const std::string& folder) const {
    const std::string text = ReadWholeFile(IniPath(folder));
    // substr throws if the start lies past the end, so the start is clamped; a text shorter than
    // the header gives an empty body.
    return text.substr(std::min(text.size(), static_cast<std::size_t>(FileStream::kHeaderSize)));
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // A line counts only once its newline is found: "a\nb" yields just "a". Comparing the last
    // line therefore also proves that the file ends with a newline.
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
      lines.push_back(text.substr(begin, end - begin));
    return lines;
  }

  TempFolder root_;
  // Must stay below root_, because members are initialised in declaration order and this one uses
  // root_ for its value.
  ScopedEnvironment configHome_{"XDG_CONFIG_HOME", root_ / "config"};
};

TEST_F(MultiplayerOptionsTest, OpeningAFolderWithoutTheFileCreatesItWithDefaults) {
  MultiplayerOptions options;
  EXPECT_EQ(options.items.Count(), 2 + 38 + 69);
  const std::string folder = Folder("Player");
  ASSERT_EQ(options.Open(folder.c_str()), 0);
  EXPECT_EQ(options.path, IniPath(folder));

  const std::vector<std::string> lines = Lines(Body(folder));
  ASSERT_EQ(lines.size(), 1u + 3u + 38u + 69u);
  EXPECT_EQ(lines[0], "[MULTIPLAYER]");
  EXPECT_EQ(lines[1], "[ Multiplayer General Options ]");
  EXPECT_EQ(lines[2],
            "Net Connection Type=\"2\" // 0=28k, 1=56k, 2=ISDN, 3=128kbps cable/dsl 4=256kbps cable/dsl, "
            "5=LAN, 6=custom");
  EXPECT_EQ(lines[39], "GridBeam Auto Login=\"1\" // sign in to the ranking service when a profile is loaded");
  EXPECT_EQ(lines[40], "");
  EXPECT_EQ(lines[41], "[ Multiplayer Server Options ]");
  EXPECT_EQ(lines.back(), "MOTD=\"This is the default message of the day.\"");
  const std::string body = Body(folder);
  for (const char* line :
       {"Query Port Start=\"34597\" // range is 1025 - 65535\n", "Net Join Timeout=\"150.00000\" // How long to wait",
        "Max MP Players=\"16\"\n", "Collision Fade Thresh=\"0.70000\" // Collision impacts",
        "Extrapolation Time=\"2.00000\" // Extrapolation time", "Unthrottle ID=\"-9999999\"\n",
        "Join Password=\"\" // Password for clients to join game\n",
        "Admin Password=\"\" // Chat \"/admin <password>\" to become admin"})
    EXPECT_NE(body.find(line), std::string::npos) << line;

  // Read back into a fresh object, every value is the default.
  MultiplayerOptions again;
  // Moves the value off its default first, so that finding 2 afterwards proves Open read it from
  // the file.
  again.netConnectionType.Set(5);
  ASSERT_EQ(again.Open(folder.c_str()), 0);
  EXPECT_EQ(again.netConnectionType.value, 2);
}

TEST_F(MultiplayerOptionsTest, ThePathReadLastIsNotReadAgain) {
  const std::string folder = Folder("Player");
  MultiplayerOptions options;
  options.maxMpPlayers.Set(40);
  // No Open has run on this object, so the path WriteFile saves to is set by hand.
  options.path = IniPath(folder);
  ASSERT_EQ(options.WriteFile(), 0);

  MultiplayerOptions reader;
  ASSERT_EQ(reader.Open(folder.c_str()), 0);
  EXPECT_EQ(reader.maxMpPlayers.value, 40);
  options.maxMpPlayers.Set(50);
  ASSERT_EQ(options.WriteFile(), 0);
  // The file now says 50, but the reader already has this path as its last one and skips the
  // reading, so 40 remains.
  reader.Open(folder.c_str());
  EXPECT_EQ(reader.maxMpPlayers.value, 40);

  // Another folder is read; coming back reads the file again.
  const std::string other = Folder("Other");
  // Opening a second folder replaces the remembered path, which makes the next Open of the first
  // folder read again.
  reader.Open(other.c_str());
  reader.Open(folder.c_str());
  EXPECT_EQ(reader.maxMpPlayers.value, 50);
}

TEST_F(MultiplayerOptionsTest, PortsAreUnsignedSixteenBitNumbers) {
  const std::string folder = Folder("Player");
  MultiplayerOptions options;
  ASSERT_EQ(options.Open(folder.c_str()), 0);
  EXPECT_NE(Body(folder).find("Query Port Start=\"34597\""), std::string::npos);

  struct Case {
    const char* text;
    int expected;
  };
  // Values are first cut to 16 bits and then held to the range: 100000 becomes 34464, 65536
  // becomes 0 and is raised to the minimum of 1025, and -1 becomes 65535.
  const Case cases[] = {
      {"34597", 34597}, {"65535", 65535}, {"100000", 100000 & 0xFFFF}, {"65536", 1025}, {"-1", 65535}};
  for (const Case& c : cases) {
    WriteWholeFile(IniPath(folder), std::string("[MULTIPLAYER]\nQuery Port Start=\"") + c.text + "\"\n");
    // A fresh object is needed in every round, since one that had already read this path would not
    // read it again.
    MultiplayerOptions read;
    read.Open(folder.c_str());
    EXPECT_EQ(read.queryPortStart.value, c.expected) << c.text;
  }
}

TEST_F(MultiplayerOptionsTest, WithAMasterFileOnlyDifferencesAreStored) {
  const std::string master = Folder("Master");
  const std::string profile = Folder("Profile");
  {
    MultiplayerOptions setup;
    setup.maxMpPlayers.Set(24);
    setup.positionSpring.Set(32.0f);
    setup.motd.Set("Welcome to the league server");
    setup.adminPassword.Set("league-admin");
    setup.path = IniPath(master);
    ASSERT_EQ(setup.WriteFile(), 0);
  }

  // The profile load: the master's file first, its values the defaults, then
  // the profile's own folder (a new profile: no file yet).
  MultiplayerOptions options;
  ASSERT_EQ(options.Open(master.c_str()), 0);
  // Has to come between the two Open calls: the values held at this moment become the ones a later
  // save compares with. Called after the profile was opened, it would turn the profile's own
  // values into defaults as well.
  options.UseAsMasterDefaults();
  ASSERT_EQ(options.Open(profile.c_str()), 0);
  EXPECT_EQ(options.maxMpPlayers.value, 24);
  EXPECT_STREQ(options.adminPassword.value.Text(), "league-admin");
  // The new profile's file was created by Open, and since every value equals the master's, it has
  // headings only.
  EXPECT_EQ(Body(profile), kSectionsOnly);

  options.portStart.Set(40000);
  options.joinPassword.Set("friends only");
  ASSERT_EQ(options.WriteFile(), 0);
  const std::vector<std::string> lines = Lines(Body(profile));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Port Start=\"40000\" // range is 1025 - 65535");
  // rfind with position 0 can only match at the start, so a result of 0 means that the line begins
  // with this text. What follows the prefix is not compared.
  EXPECT_EQ(lines[5].rfind("Join Password=\"" + std::string(platform::kProtectedSecretPrefix), 0), 0u);
  // Searches the whole file, header included, for a piece of the plain password.
  EXPECT_EQ(ReadWholeFile(IniPath(profile)).find("friends"), std::string::npos);

  // Loading the profile again over the master's values gives the same settings.
  MultiplayerOptions reloaded;
  // Same order as at the first load. The profile's file lacks the values it shares with the
  // master, so they have to be in place before it is read.
  reloaded.Open(master.c_str());
  reloaded.UseAsMasterDefaults();
  reloaded.Open(profile.c_str());
  EXPECT_EQ(reloaded.portStart.value, 40000);
  EXPECT_EQ(reloaded.maxMpPlayers.value, 24);
  EXPECT_FLOAT_EQ(reloaded.positionSpring.value, 32.0f);
  EXPECT_STREQ(reloaded.joinPassword.value.Text(), "friends only");
  EXPECT_STREQ(reloaded.motd.value.Text(), "Welcome to the league server");
}

TEST_F(MultiplayerOptionsTest, PlainPasswordsOfOlderFilesAreRewrittenProtected) {
  const std::string folder = Folder("Player");
  WriteWholeFile(IniPath(folder),
                 "[MULTIPLAYER]\n\n[ Multiplayer Server Options ]\n"
                 "SuperAdminPassword=\"top-secret-1\"\nAdmin Password=\"admin-secret-2\"\n"
                 "Join Password=\"join-secret-3\"\n");
  MultiplayerOptions options;
  ASSERT_EQ(options.Open(folder.c_str()), 0);
  EXPECT_STREQ(options.superAdminPassword.value.Text(), "top-secret-1");
  // Records that the file held this password in plain text; the text itself is usable at once.
  EXPECT_TRUE(options.adminPassword.readPlain);
  // No option was changed here, yet the save must replace the three plain texts with protected
  // ones.
  ASSERT_EQ(options.WriteFile(), 0);
  const std::string bytes = ReadWholeFile(IniPath(folder));
  for (const char* secret : {"top-secret", "admin-secret", "join-secret"})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

  MultiplayerOptions reread;
  ASSERT_EQ(reread.Open(folder.c_str()), 0);
  EXPECT_STREQ(reread.superAdminPassword.value.Text(), "top-secret-1");
  EXPECT_STREQ(reread.adminPassword.value.Text(), "admin-secret-2");
  EXPECT_STREQ(reread.joinPassword.value.Text(), "join-secret-3");
  // After the rewrite the password comes from a protected text, so the mark is no longer set.
  EXPECT_FALSE(reread.joinPassword.readPlain);
}

TEST_F(MultiplayerOptionsTest, AFailedSaveKeepsTheOldFile) {
  const std::string folder = Folder("Player");
  MultiplayerOptions options;
  options.maxMpPlayers.Set(30);
  ASSERT_EQ(options.CreateDefault(folder.c_str()), 0);
  const std::string before = ReadWholeFile(IniPath(folder));

  // No key can be had (a damaged key file is never replaced): the password
  // cannot be protected, so nothing is written at all.
  fs::create_directories(root_ / "config/velora");
  WriteWholeFile(root_ / "config/velora/secret.key", "damaged");
  options.maxMpPlayers.Set(31);
  // A password that is not empty makes the save need the key, which is what turns the damaged key
  // file into a failure.
  options.adminPassword.Set("cannot be protected");
  EXPECT_EQ(options.WriteFile(), -1);
  EXPECT_EQ(ReadWholeFile(IniPath(folder)), before);
  // One entry in the folder means that the failed save left no partial or temporary file next to
  // the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  EXPECT_EQ(options.Open(nullptr), -1);
  EXPECT_EQ(options.CreateDefault(nullptr), -1);
  // A folder name too long for any file name: refused, nothing written.
  const std::string longFolder = folder + std::string(3000, 'd') + "/";
  EXPECT_EQ(options.CreateDefault(longFolder.c_str()), -1);
}

TEST_F(MultiplayerOptionsTest, EmptyAdminPasswordsSwitchAdministrationOff) {
  using Check = MultiplayerOptions::PasswordCheck;
  constexpr Check kYes = Check::kAccepted;
  constexpr Check kNo = Check::kRefused;
  MultiplayerOptions options;
  // An empty password means opposite things here: for the two admin roles nobody gets in, not even
  // with an empty attempt, while for joining everybody gets in, whatever they type.
  EXPECT_EQ(options.CheckAdminPassword(""), kNo);
  EXPECT_EQ(options.CheckSuperAdminPassword(""), kNo);
  EXPECT_EQ(options.CheckJoinPassword(""), kYes);
  EXPECT_EQ(options.CheckJoinPassword("anything"), kYes);

  options.adminPassword.Set("adm");
  options.superAdminPassword.Set("super");
  options.joinPassword.Set("join");
  struct Case {
    const char* attempt;
    Check admin, superAdmin, join;
  };
  // Each password opens only its own role, so the super admin's is refused as the admin's. The
  // comparison is exact: other case, a trailing blank or a missing last letter is refused.
  const Case cases[] = {{"adm", kYes, kNo, kNo}, {"super", kNo, kYes, kNo}, {"join", kNo, kNo, kYes},
                        {"", kNo, kNo, kNo},     {"ADM", kNo, kNo, kNo},     {"adm ", kNo, kNo, kNo},
                        {"supe", kNo, kNo, kNo}};
  for (const Case& c : cases) {
    EXPECT_EQ(options.CheckAdminPassword(c.attempt), c.admin) << c.attempt;
    EXPECT_EQ(options.CheckSuperAdminPassword(c.attempt), c.superAdmin) << c.attempt;
    EXPECT_EQ(options.CheckJoinPassword(c.attempt), c.join) << c.attempt;
  }
}

// A password sealed under a key this machine no longer has is set but
// unknown: it never opens the host to everyone, and a save keeps it.
TEST_F(MultiplayerOptionsTest, APasswordThatCannotBeOpenedIsKeptAndRefusesUntilSetAgain) {
  using Check = MultiplayerOptions::PasswordCheck;
  const std::string folder = Folder("Player");
  {
    MultiplayerOptions host;
    ASSERT_EQ(host.CreateDefault(folder.c_str()), 0);
    host.joinPassword.Set("join-pw");
    host.adminPassword.Set("admin-pw");
    host.superAdminPassword.Set("super-pw");
    ASSERT_EQ(host.WriteFile(), 0);
  }
  // Kept to compare the password lines with those of a later save made without the key.
  const std::string sealedFile = ReadWholeFile(IniPath(folder));
  const std::string key = platform::SecretKeyFilePath();
  const std::string keptKey = root_ / "kept.key";
  fs::rename(key, keptKey);  // the key is lost (or this is another machine)

  const std::string logs = Folder("Log");
  trace.SetLogFolder(logs);
  trace.ParseCommandLine("trace=1");
  MultiplayerOptions options;
  ASSERT_EQ(options.Open(folder.c_str()), 0);
  // IsSealed is what tells these passwords from unset ones, because the text is empty in both
  // cases.
  for (const SecretStringOption* password : {&options.joinPassword, &options.adminPassword, &options.superAdminPassword}) {
    EXPECT_TRUE(password->IsSealed()) << password->name.Text();
    EXPECT_STREQ(password->value.Text(), "") << password->name.Text();
  }
  // The empty attempt matters most: the join password's text is empty too, and without the sealed
  // state it would count as "no password" and admit everyone.
  for (const char* attempt : {"", "join-pw", "admin-pw", "super-pw", "guess"}) {
    EXPECT_EQ(options.CheckJoinPassword(attempt), Check::kUnavailable) << attempt;
    EXPECT_EQ(options.CheckAdminPassword(attempt), Check::kUnavailable) << attempt;
    EXPECT_EQ(options.CheckSuperAdminPassword(attempt), Check::kUnavailable) << attempt;
  }
  // The file is read only after the trace is closed, and the level goes back to 0 because later
  // tests share the trace.
  trace.Close();
  trace.level = 0;
  const std::string text = ReadWholeFile(logs + "trace.txt");
  EXPECT_NE(text.find("Refused joining: \"Join Password\" in " + IniPath(folder) +
                      " cannot be opened on this machine; set it again"),
            std::string::npos)
      << text;

  // A save with other changes writes the sealed texts back unchanged.
  options.maxMpPlayers.Set(20);
  ASSERT_EQ(options.WriteFile(), 0);
  const std::vector<std::string> before = Lines(sealedFile), after = Lines(ReadWholeFile(IniPath(folder)));
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Other lines may differ, as Max MP Players does here. The password lines must be identical,
    // since without the key they can only be carried over as they were read.
    if (before[i].find("Password") == std::string::npos) continue;
    EXPECT_EQ(after[i], before[i]);
  }

  // Once the key is back, the passwords open as they were.
  fs::remove(key);
  fs::rename(keptKey, key);
  // A new object is used because options has already read this path and still holds the passwords
  // as sealed.
  MultiplayerOptions reread;
  ASSERT_EQ(reread.Open(folder.c_str()), 0);
  EXPECT_EQ(reread.maxMpPlayers.value, 20);
  EXPECT_STREQ(reread.joinPassword.value.Text(), "join-pw");
  EXPECT_STREQ(reread.superAdminPassword.value.Text(), "super-pw");

  // Setting a password again ends the refusal; so does removing it on purpose.
  options.adminPassword.Set("new-admin");
  EXPECT_EQ(options.CheckAdminPassword("new-admin"), Check::kAccepted);
  // An empty text set on purpose clears the sealed state, after which the rule for an unset join
  // password applies again.
  options.joinPassword.Set("");
  EXPECT_EQ(options.CheckJoinPassword("anyone"), Check::kAccepted);
  // The sealed state belongs to each option: setting the other two does not free this one.
  EXPECT_EQ(options.CheckSuperAdminPassword("super-pw"), Check::kUnavailable);
}

// The trace at its most detailed level sees every step of reading, writing
// and failing, and the command line, yet no password.
TEST_F(MultiplayerOptionsTest, PasswordsNeverReachTheTrace) {
  const std::string logs = Folder("Log");
  // Ends any trace still open from before, so that the output goes to this test's folder.
  trace.Close();
  trace.SetLogFolder(logs);
  trace.ParseCommandLine("trace=3");
  ASSERT_EQ(trace.level.load(), 3);

  // Holds the password option in two forms, quoted after a blank and bare after an equals sign;
  // both have to be masked.
  const char* commandLine = "+host +password \"cmd-line-pw\" trace=3 +password=bare-pw";
  TRACE(1, "NetComm checking command line: \"%s\"", MaskSecretsInCommandLine(commandLine).c_str());
  EXPECT_EQ(CommandLinePassword(commandLine), "cmd-line-pw");

  const std::string folder = Folder("Player");
  // One password is plain and can be read; the other has the protected prefix but a body that
  // cannot be opened. Loading this file thus runs both the normal path and the failing one.
  WriteWholeFile(IniPath(folder), "Admin Password=\"plain-admin-pw\"\nJoin Password=\"" +
                                      std::string(platform::kProtectedSecretPrefix) + "broken-join-pw\"\n");
  {
    MultiplayerOptions options;
    options.Open(folder.c_str());
    options.superAdminPassword.Set("super-pw");
    options.WriteFile();
    MultiplayerOptions reread;
    reread.Open(folder.c_str());
    // A save that fails because the secrets cannot be protected.
    WriteWholeFile(root_ / "config/velora/secret.key", "damaged");
    // The result is not checked here; the "cannot be protected" text in the trace shows that the
    // save failed.
    reread.WriteFile();
  }
  trace.Close();
  trace.level = 0;

  const std::string text = ReadWholeFile(logs + "trace.txt");
  EXPECT_NE(text.find("NetComm checking command line: \"+host +password \"***\" trace=3 +password=***\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("cannot be protected"), std::string::npos) << text;
  EXPECT_NE(text.find("cannot be opened"), std::string::npos) << text;
  for (const char* secret : {"cmd-line-pw", "bare-pw", "plain-admin-pw", "broken-join-pw", "super-pw"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST(CommandLineSecretsTest, MasksEveryPasswordValue) {
  struct Case {
    const char* line;
    const char* masked;
  };
  // The option's name is found in any case and keeps its spelling. The mask is always three stars,
  // even for an empty value, so the length does not show. An unclosed quote masks to the end of
  // the line, and an option with nothing but blanks after it stays as it is.
  const Case cases[] = {
      {"+password \"abc def\" +host", "+password \"***\" +host"},
      {"+PassWord \"x\"", "+PassWord \"***\""},
      {"+password bare +host", "+password *** +host"},
      {"+password=bare", "+password=***"},
      {"+password\"glued\"", "+password\"***\""},
      {"+password \"never closed", "+password \"***"},
      {"+password \"\"", "+password \"***\""},
      {"+password", "+password"},
      {"+password   ", "+password   "},
      {"a +password \"1\" b +password \"2\" c", "a +password \"***\" b +password \"***\" c"},
      {"no secrets here", "no secrets here"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskSecretsInCommandLine(c.line), c.masked) << c.line;

  // The password is cut to 15 characters, so this one ends at "e".
  EXPECT_EQ(CommandLinePassword("+password \"0123456789abcdefXYZ\""), "0123456789abcde");
  EXPECT_EQ(CommandLinePassword("+password \"short\" more"), "short");
  // A bare value is masked in the trace but not accepted as a password; only a quoted one is
  // returned.
  EXPECT_EQ(CommandLinePassword("+password bare"), std::nullopt);
  EXPECT_EQ(CommandLinePassword("nothing"), std::nullopt);
}

}  // namespace
