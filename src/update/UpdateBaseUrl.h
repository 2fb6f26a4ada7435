#pragma once

#include <string>

// Where the program looks for its updates: the base URL of the update server, below
// which "release.txt" and the installer lie. An "Update.ini" in the program folder
// (section "UPDATE", key "PATH") names another server.

// The update server used when no "Update.ini" names one. It is https: the program
// downloads an installer and starts it, so the transfer must not be open to change on
// the way.
constexpr const char* DefaultUpdateBaseUrl =
    "https://update.zelmo-devices.example/update/rezidada_vavododero/";

// The file beside the executable that names the update server.
constexpr const char* UpdateSettingsFile = "Update.ini";

// The base URL, used as written (it must end in "/"): the PATH of "Update.ini" in
// programFolder, or DefaultUpdateBaseUrl when the file is missing, unreadable or has
// no PATH. The file is only read: it is never created or rewritten.
std::string GetUpdateBaseUrl(const std::string& programFolder);

// True when "Update.ini" in programFolder names an update server (its section
// "UPDATE" holds the key "PATH"); the file is only read.
bool UpdateServerConfigured(const std::string& programFolder);
