#pragma once

#include "support/Fastini.h"
#include "support/FormGeometry.h"
#include "support/Monitors.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Small program-wide services shared by the windows.

// The application-data folder, ending in "/"; set once at start-up from GetDataFolder
// before any search thread runs, read-only afterwards. Tests may set it freely.
extern std::string DataFolder;
// The settings file while the program runs; none before OpenSettings and after
// CloseSettings.
extern std::unique_ptr<TFastIniFile> Settings;

// The program's data folder for name (the executable's base name when empty), ending
// in "/": $XDG_DATA_HOME/name/, or $HOME/.local/share/name/ when XDG_DATA_HOME is unset,
// empty or relative; created with any missing parents. When it cannot be created or
// is not a folder, the executable's own folder (ending in "/") instead; empty when
// even that is unknown.
std::string GetDataFolder(const std::string& name);
// The running executable's file name without folder and extension; empty when the
// system does not tell it.
std::string GetExeBaseName();
// DataFolder + GetExeBaseName() + ".ini".
std::string GetSettingsFileName();
// Loads Settings from DataFolder + fileName, or from GetSettingsFileName() when
// fileName is empty. An open settings object is closed first (written when modified).
void OpenSettings(const std::string& fileName);
// Closes Settings, writing the file when anything changed; nothing when none is open.
void CloseSettings();

// Stores the window's position in Settings, in the section of its component name;
// nothing when no settings are open.
void SaveFormPosition(const TFormGeometry& form);
// Restores the window's position from Settings (section of its component name), then
// brings it back onto the monitors; nothing when no settings are open.
void LoadFormPosition(TFormGeometry& form, const TMonitorList& monitors);
// The rectangle spanning all monitors; all zeros when there is none.
TScreenRect GetScreenBounds(const TMonitorList& monitors);
// Moves the window to left 0 when its left edge lies outside the monitors' span
// horizontally, and to top 0 when its top edge does vertically. Size stays.
void KeepFormOnScreen(TFormGeometry& form, const TMonitorList& monitors);

// The version record of an executable (a note the build puts into every program):
// true and the four numbers set; false, with the numbers untouched, for a file that
// carries none, cannot be read, or is not a well-formed executable of this machine's
// byte order.
bool GetFileVersion(const std::string& fileName, std::uint16_t& major, std::uint16_t& minor,
                    std::uint16_t& release, std::uint16_t& build);

// The text in UTF-8; empty when the result would need more than 255 bytes or the text
// is not valid UTF-16 (an unpaired surrogate).
std::string WideToUtf8(const std::u16string& text);

// The UTF-8 text in UTF-16, at most 1023 units: a longer text is cut before the first
// character that does not fit whole. Each invalid sequence (stray or missing
// continuation bytes, overlong forms, surrogates, values above U+10FFFF) becomes one
// U+FFFD per maximal invalid part, as Unicode recommends.
std::u16string Utf8ToWide(const std::string& text);

// The number at the start of the text by the C atol rules (leading white space, one
// optional sign, decimal digits up to the first other character; no digits give 0),
// the low 32 bits of it.
std::int32_t TextToInt(const std::u16string& text);

// The IPv4 address as dotted decimal, first octet taken from the lowest byte.
std::string IpToText(std::uint32_t address);

// The bytes as upper-case hexadecimal pairs joined by separator: "0A1B" without one,
// "0A:1B" with ":".
std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator = "");

// printf-style formatting into a text of any length; empty when the format is
// refused by the C library.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
