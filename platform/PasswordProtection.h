// Protected form of a stored password: encrypted with a per-user key kept in a file of mode
// 0600, created on first need. A key file that is a symbolic link, belongs to another user, can
// be read by others or is damaged is refused (with the reason), never used or replaced. The form is
// deterministic (the nonce is a keyed hash of the password) so saving the same state twice gives
// identical files.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* kProtectedPasswordPrefix = "vtpw1:";

// Where the key lives: $VANTRELL_KEY_FILE, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/vantrell/store.key.
std::string PasswordKeyPath();

bool IsProtectedPassword(const std::string& stored);

// The protected form of a clear password; nullopt (with the reason) when no key can be had.
std::optional<std::string> ProtectPassword(const std::string& clear, std::string* error = nullptr);

// The clear password of a protected form; a value not in the protected form is a clear-text
// password already and comes back as it is. nullopt when a protected value cannot be opened
// (with the reason in `error` when the key is at fault).
std::optional<std::string> RevealPassword(const std::string& stored, std::string* error = nullptr);

// The protected values that a store held and that could not be opened when it was loaded, kept
// for this process: a save writes them back as they are and a run must not send one of them,
// while a clear password that merely looks protected (typed so by the user) is protected and
// sent as it is.
void RememberUnopenedPassword(const std::string& stored);
bool IsUnopenedPassword(const std::string& stored);
