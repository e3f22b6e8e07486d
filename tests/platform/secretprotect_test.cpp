/*
 * Checks that secrets are encrypted into one line of text with a key kept in a private file, and
 * that bad text or a bad key gives no value. The fixture moves XDG_CONFIG_HOME to a temporary
 * folder, so the first ProtectSecret call creates the key there and later calls in the same test
 * read it back. Changing the config folder in the middle of a test therefore changes the key.
 */
#include "platform/secretprotect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "scopedenvironment.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder for the test's duration.
class SecretProtectTest : public ::testing::Test {
 protected:
  void UseConfigHome(const std::string& folder) { configHome_.Set(folder); }
  std::string KeyFile() const { return home_ / "velora/secret.key"; }
  static mode_t ModeOf(const std::string& path) {
    // The mask drops the file type bits that st_mode also carries, so a regular file's 0100600
    // compares as 0600.
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  // Must stay before configHome_, whose initialiser reads its path; members are built in the order
  // they are declared.
  TempFolder home_;
  ScopedEnvironment configHome_{"XDG_CONFIG_HOME", home_.path()};
};

TEST_F(SecretProtectTest, RoundTripsWithoutShowingThePlainText) {
  // The explicit length 10 keeps the text behind the nul (3 + 1 + 6 characters); a plain C string
  // would end after 3.
  const std::string secrets[] = {"",
                                 "hunter2",
                                 "with \"quotes\" and // slashes",
                                 std::string(3000, 'x'),
                                 std::string("nul\0inside", 10),
                                 "\xff\xfe binary \r\n"};
  for (const std::string& plain : secrets) {
    const std::optional<std::string> stored = platform::ProtectSecret(plain);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(platform::IsProtectedSecret(*stored));
    EXPECT_EQ(stored->find('"'), std::string::npos);
    EXPECT_EQ(stored->find("//"), std::string::npos);
    EXPECT_EQ(stored->find_first_of(" \r\n\t"), std::string::npos);
    // Shorter samples are left out: an empty string is found in any text, and a few letters could
    // turn up in the encoded form by chance.
    if (plain.size() >= 4) {
      EXPECT_EQ(stored->find(plain), std::string::npos);
    }
    EXPECT_EQ(platform::UnprotectSecret(*stored), plain);
  }
  // A fresh nonce every time: the same secret never gives the same text twice.
  EXPECT_NE(platform::ProtectSecret("same"), platform::ProtectSecret("same"));
}

TEST_F(SecretProtectTest, KeyFileIsPrivateToTheUser) {
  EXPECT_EQ(platform::SecretKeyFilePath(), KeyFile());
  ASSERT_TRUE(platform::ProtectSecret("a").has_value());
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
  EXPECT_EQ(ModeOf(home_ / "velora"), 0700u);
  EXPECT_EQ(fs::file_size(KeyFile()), 32u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(home_ / "velora"), fs::directory_iterator()), 1);

  // A key file that others could read is closed to them on its next use.
  chmod(KeyFile().c_str(), 0644);
  ASSERT_TRUE(platform::ProtectSecret("b").has_value());
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
}

TEST_F(SecretProtectTest, AnotherKeyCannotOpenTheSecret) {
  const std::optional<std::string> stored = platform::ProtectSecret("server password");
  ASSERT_TRUE(stored.has_value());

  TempFolder otherUser;
  UseConfigHome(otherUser.path());
  // Without a key file nothing is opened, and no key file is made for it.
  EXPECT_EQ(platform::UnprotectSecret(*stored), std::nullopt);
  EXPECT_FALSE(fs::exists(otherUser / "velora/secret.key"));
  // Makes a second key in the other folder, so the next refusal comes from a wrong key and not
  // from a missing one.
  ASSERT_TRUE(platform::ProtectSecret("x").has_value());
  EXPECT_EQ(platform::UnprotectSecret(*stored), std::nullopt);

  UseConfigHome(home_.path());
  EXPECT_EQ(platform::UnprotectSecret(*stored), "server password");
}

TEST_F(SecretProtectTest, DamagedOrForeignTextsGiveNothing) {
  const std::string stored = *platform::ProtectSecret("abcdef");
  std::string flipped = stored;
  // Swaps one character for another base64 letter ('A' becomes 'B', anything else 'A'). Length and
  // alphabet stay valid, so only a check of the content can refuse it.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  struct Case {
    std::string text;
    // IsProtectedSecret goes by the prefix, so damaged text still counts as protected although
    // UnprotectSecret refuses it.
    bool looksProtected;
  };
  const Case cases[] = {
      {"plain old password", false},
      {"", false},
      {std::string(platform::kProtectedSecretPrefix), true},
      {std::string(platform::kProtectedSecretPrefix) + "AAAA", true},
      {std::string(platform::kProtectedSecretPrefix) + "not base64 !!", true},
      {stored.substr(0, stored.size() - 5), true},
      {stored + "AA", true},
      {flipped, true},
      {std::string(platform::kProtectedSecretPrefix) + std::string(4'000'000, 'A'), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsProtectedSecret(c.text), c.looksProtected) << c.text.substr(0, 40);
    EXPECT_EQ(platform::UnprotectSecret(c.text), std::nullopt) << c.text.substr(0, 40);
  }
}

TEST_F(SecretProtectTest, UnusableKeyFileIsNeverReplaced) {
  fs::create_directories(home_ / "velora");
  struct Case {
    const char* what;
    std::string content;
  };
  // A key is 32 bytes, so 5, 33 and 0 bytes are refused. The content must survive the refusal,
  // because a new key would make the secrets stored under the old one unreadable.
  const Case cases[] = {{"too short", "short"}, {"too long", std::string(33, 'k')}, {"empty", ""}};
  for (const Case& c : cases) {
    WriteWholeFile(KeyFile(), c.content);
    EXPECT_EQ(platform::ProtectSecret("p"), std::nullopt) << c.what;
    EXPECT_EQ(ReadWholeFile(KeyFile()), c.content) << c.what;
  }

  // A link in place of the key file is not followed.
  fs::remove(KeyFile());
  const std::string target = home_ / "elsewhere.key";
  // The target has the right length, so the refusal can come only from the link.
  WriteWholeFile(target, std::string(32, 'k'));
  fs::create_symlink(target, KeyFile());
  EXPECT_EQ(platform::ProtectSecret("p"), std::nullopt);
}

TEST_F(SecretProtectTest, RelativeConfigHomeFallsBackToHome) {
  TempFolder home;
  ScopedEnvironment homeVariable("HOME", home.path());
  // A relative value is ignored, and the missing .config folder is then created as private as the
  // key's own folder.
  UseConfigHome("relative/folder");
  EXPECT_EQ(platform::SecretKeyFilePath(), home.path() + "/.config/velora/secret.key");
  ASSERT_TRUE(platform::ProtectSecret("p").has_value());
  EXPECT_TRUE(fs::exists(home / ".config/velora/secret.key"));
  EXPECT_EQ(ModeOf(home / ".config"), 0700u);
}

}  // namespace
