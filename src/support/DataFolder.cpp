/*
 * Finds the per-user data folder and holds the program's settings file. GetDataFolder creates a
 * folder named after the given name, or the executable, under the XDG data home. When that fails
 * it falls back to the executable's folder. Settings file names are built from whatever DataFolder
 * holds at the call.
 */
#include "support/Func.h"
#include "support/Platform.h"

#include <filesystem>

std::string DataFolder;
std::unique_ptr<TFastIniFile> Settings;

namespace {

// The base of per-user data folders by the XDG rules; empty when none is known.
std::string DataHome() {
    const std::string xdg = PlatformEnvironment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg;
    }
    const std::string home = PlatformEnvironment("HOME");
    // Without HOME there is no base, and GetDataFolder falls back to the executable's folder.
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string ExecutableFolder() {
    const std::string path = PlatformExecutablePath();
    const std::size_t slash = path.rfind('/');
    // Keeps the trailing slash, so file names can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string GetExeBaseName() {
    return std::filesystem::path(PlatformExecutablePath()).stem().string();
}

std::string GetDataFolder(const std::string& name) {
    std::string base = DataHome();
    if (!base.empty()) {
        if (base.back() != '/') {
            base += '/';
        }
        const std::string folder = base + (name.empty() ? GetExeBaseName() : name) + "/";
        if (PlatformMakeFolders(folder)) {
            return folder;
        }
    }
    return ExecutableFolder();
}

std::string GetSettingsFileName() {
    return DataFolder + GetExeBaseName() + ".ini";
}

void OpenSettings(const std::string& fileName) {
    Settings.reset();
    // An empty name selects the executable-named .ini file; otherwise the name is taken relative
    // to DataFolder.
    Settings = std::make_unique<TFastIniFile>(fileName.empty() ? GetSettingsFileName()
                                                               : DataFolder + fileName);
}

void CloseSettings() {
    Settings.reset();
}
