#pragma once
// Per-user protection of secrets (passwords) kept in settings files.
//
// A secret is sealed with libsodium's secretbox under a key that only this
// user on this machine can rebuild: 32 random bytes in the key file
// "secret.key" (mode 0600, folder mode 0700) under $XDG_CONFIG_HOME/velora
// (default ~/.config/velora), mixed with the machine's identity. The key file
// is made on first use. The protected form is printable text: the prefix
// kProtectedSecretPrefix followed by the nonce and the sealed bytes in URL-safe
// base64 without padding, so it holds no double quote, no blank and no "//".
//
// Nothing here writes a secret anywhere except into the returned text.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kProtectedSecretPrefix = "$vsb1$";

// The protected form of plain, or nothing when the key cannot be read or
// made (the caller must then not store the secret at all).
std::optional<std::string> ProtectSecret(std::string_view plain);

// True when the text has the protected form's prefix; anything else is an
// older plain value.
bool IsProtectedSecret(std::string_view stored);

// The plain text of a protected form; nothing when the text is not in
// protected form, is damaged, or was sealed under another key (another user,
// machine or key file).
std::optional<std::string> UnprotectSecret(std::string_view stored);

// The key file's path for the current environment ("" when no home folder
// can be found).
std::string SecretKeyFilePath();

}  // namespace platform
