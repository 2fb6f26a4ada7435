#pragma once

#include "update/ReleaseHistory.h"

#include <QString>

#include <functional>
#include <string>

// What the update check and download take from the program around them; tests hand
// in their own.
struct TUpdateServices {
    // The executable's folder, which may hold "Update.ini".
    std::string ProgramFolder;
    // The running program's version; 0 when unknown (every listed version is newer).
    TPackedVersion InstalledVersion = 0;
    // Hands the downloaded installer to the desktop's opener; true when it started.
    std::function<bool(const QString& file)> OpenInstaller;
    // Ends the program the normal way, saving its settings.
    std::function<void()> EndProgram;
};

// The version in the running executable's version record; 0 when it has none.
TPackedVersion RunningVersion();

// Opens the file with the desktop's default application for it; true when one started.
bool OpenWithDesktop(const QString& file);
