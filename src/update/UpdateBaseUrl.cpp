#include "update/UpdateBaseUrl.h"

#include "support/Fastini.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr const char* UpdateSection = "UPDATE";
constexpr const char* PathKey = "PATH";

// The PATH of the update settings; none when the file or the key is missing. The
// existence test comes first, for the INI engine would create a missing file.
std::optional<std::string> ConfiguredPath(const std::string& programFolder) {
    const std::filesystem::path file = std::filesystem::path(programFolder) / UpdateSettingsFile;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    // Only read, so the engine has nothing to write back.
    const TFastIniFile settings(file.string());
    const TIniSection* section = settings.FindSection(UpdateSection);
    const TIniParam* param = section ? section->FindParam(PathKey) : nullptr;
    if (!param) {
        return std::nullopt;
    }
    return param->Value();
}

} // namespace

std::string GetUpdateBaseUrl(const std::string& programFolder) {
    return ConfiguredPath(programFolder).value_or(DefaultUpdateBaseUrl);
}

bool UpdateServerConfigured(const std::string& programFolder) {
    return ConfiguredPath(programFolder).has_value();
}
