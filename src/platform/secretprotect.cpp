#include "platform/secretprotect.h"

#include "platform/userfolder.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr const char* kKeyFileName = "secret.key";
// Far above any password; keeps a damaged file from costing much memory.
constexpr std::size_t kMaxPlainSize = 1 << 20;
constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

static_assert(crypto_generichash_BYTES_MAX >= kKeySize && crypto_generichash_KEYBYTES_MAX >= kKeySize);

// Key bytes that are wiped when they go.
struct Key {
  std::array<unsigned char, kKeySize> bytes{};
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// The user's folder without its trailing '/'.
std::string KeyFolder() {
  std::string folder = UserConfigFolder();
  if (!folder.empty()) folder.pop_back();
  return folder;
}

// Creates the folder and its missing parents with mode 0700.
bool MakePrivateFolders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool ReadAll(int fd, unsigned char* out, std::size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the key file: a regular file (never a link) of this user holding
// exactly the key. A file others could read is closed to them first.
// errno is ENOENT afterwards when the file does not exist.
bool ReadKeyFile(const std::string& path, Key& key) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            info.st_size == static_cast<off_t>(kKeySize);
  if (ok && (info.st_mode & 077) != 0) ok = fchmod(fd, 0600) == 0;
  ok = ok && ReadAll(fd, key.bytes.data(), key.bytes.size());
  close(fd);
  if (!ok) errno = EINVAL;
  return ok;
}

// Makes a new key file without ever showing a half-written one: the key goes
// to a private temporary file that is then linked into place. When another
// process made the file first, its key is the one used.
bool CreateKeyFile(const std::string& folder, const std::string& path, Key& key) {
  if (!MakePrivateFolders(folder)) return false;
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  Key fresh;
  randombytes_buf(fresh.bytes.data(), fresh.bytes.size());
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, fresh.bytes.data(), fresh.bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && link(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    if (errno == EEXIST) {
      unlink(temporary.c_str());
      return ReadKeyFile(path, key);
    }
  }
  unlink(temporary.c_str());
  if (!ok) return false;
  FlushFolder(folder);
  key.bytes = fresh.bytes;
  return true;
}

// The machine's identity: the system's machine id, else the host name.
std::string MachineIdentity() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (std::getline(in, id) && !id.empty()) return id.substr(0, 256);
  }
  std::array<char, 256> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) return host.data();
  return "";
}

// The secretbox key: the key file's bytes mixed with the machine identity, so
// a copied home folder does not open the secrets on another machine.
bool LoadKey(bool create, Key& key) {
  if (sodium_init() < 0) return false;
  const std::string folder = KeyFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + kKeyFileName;
  Key fileKey;
  if (!ReadKeyFile(path, fileKey)) {
    if (!create || errno != ENOENT || !CreateKeyFile(folder, path, fileKey)) return false;
  }
  const std::string context = "velora secret key v1\n" + MachineIdentity();
  return crypto_generichash(key.bytes.data(), key.bytes.size(), reinterpret_cast<const unsigned char*>(context.data()),
                            context.size(), fileKey.bytes.data(), fileKey.bytes.size()) == 0;
}

}  // namespace

std::string SecretKeyFilePath() {
  const std::string folder = KeyFolder();
  return folder.empty() ? "" : folder + "/" + kKeyFileName;
}

std::optional<std::string> ProtectSecret(std::string_view plain) {
  if (plain.size() > kMaxPlainSize) return std::nullopt;
  Key key;
  if (!LoadKey(true, key)) return std::nullopt;
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                            plain.size(), nonce, key.bytes.data()) != 0)
    return std::nullopt;
  std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64Variant);
  text.resize(text.size() - 1);  // the encoder's final zero
  return std::string(kProtectedSecretPrefix) + text;
}

bool IsProtectedSecret(std::string_view stored) {
  return stored.substr(0, kProtectedSecretPrefix.size()) == kProtectedSecretPrefix;
}

std::optional<std::string> UnprotectSecret(std::string_view stored) {
  if (!IsProtectedSecret(stored)) return std::nullopt;
  const std::string_view text = stored.substr(kProtectedSecretPrefix.size());
  constexpr std::size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (text.size() > (kMaxPlainSize + kOverhead) / 3 * 4 + 4) return std::nullopt;
  std::vector<unsigned char> box(text.size() / 4 * 3 + 3);
  std::size_t size = 0;
  const char* end = nullptr;
  if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &size, &end, kBase64Variant) != 0 ||
      end != text.data() + text.size() || size < kOverhead)
    return std::nullopt;
  Key key;
  if (!LoadKey(false, key)) return std::nullopt;
  std::string plain(size - kOverhead, '\0');
  const unsigned char* nonce = box.data();
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 size - crypto_secretbox_NONCEBYTES, nonce, key.bytes.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace platform
