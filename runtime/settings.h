#pragma once
// Choices remembered between program runs: UserSettings, one small key-value file,
// UserConfigFolder()/zephyrvale.conf (~/.config/zephyrvale/zephyrvale.conf), in the same
// bytes in every locale. Any program or module may keep a choice here; each names its keys
// "area/name" (the launcher's are below). Reading never fails: a missing, unreadable or
// oversized file, or a value of the wrong kind, gives the fallback. A write that fails is
// dropped, since a remembered choice is a comfort and never a reason to stop.
#include <string>
#include <string_view>

namespace UserSettings {

// The launcher's boxes. The password is deliberately not among them.
inline constexpr std::string_view kPlayerName = "launcher/name";
inline constexpr std::string_view kSound = "launcher/sound";
inline constexpr std::string_view kMusic = "launcher/music";

std::string Text(std::string_view key, std::string_view fallback);
void SetText(std::string_view key, std::string_view value);
bool Flag(std::string_view key, bool fallback);
void SetFlag(std::string_view key, bool value);

// The file the settings live in.
std::string FilePath();

}  // namespace UserSettings
