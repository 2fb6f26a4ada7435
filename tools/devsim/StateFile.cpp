/*
 * Turns the device list into one JSON document, or writes the ready marker, through ReplaceFile.
 * ReplaceFile writes a temporary file beside the target and renames it over the target, so the old
 * file stays until the new one is complete.
 */
#include "StateFile.h"

#include "DeviceJson.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

bool ReplaceFile(const std::string& path, const std::string& text, std::string& error) {
    // The process id in the name keeps temporaries of different processes apart: "state.json" in
    // process 4242 is written as "state.json.tmp4242".
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            error = temporary + ": cannot be written";
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The rename replaces the target in one step; when it fails, the temporary is removed and the
    // old file stays as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteStateFile(const std::string& path, const std::vector<SimDevice>& devices,
                    std::string& error) {
    nlohmann::json list = nlohmann::json::array();
    for (const SimDevice& device : devices) {
        list.push_back(DeviceToJson(device));
    }
    const nlohmann::json state = {{"devices", std::move(list)}};
    // The replace handler turns invalid UTF-8 in device texts into replacement characters instead
    // of throwing, and the added newline ends the file.
    return ReplaceFile(
        path, state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error);
}

bool WriteReadyFile(const std::string& path, std::string& error) {
    return ReplaceFile(path, "ready\n", error);
}
