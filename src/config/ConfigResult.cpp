#include "config/ConfigResult.h"

#include "search/FoundDeviceList.h"
#include "search/VIRoduviThread.h"
#include "support/Log.h"

ConfigResult RefusedResult(int key, const std::string& text) {
    ConfigResult result;
    result.Stop = ConfigStop::Refused;
    result.Message = ConfigMessage{key, text};
    return result;
}

void CarryOutConfig(const ConfigResult& result, FOUND_DEVICE* device, int& restartCountdown) {
    for (const std::string& line : result.LogLines) {
        LogPrint("%s", 0, line.c_str());
    }
    if (!result.ErrorLine.empty()) {
        LogPrint("%s", 1, result.ErrorLine.c_str());
    }
    if (device == nullptr) {
        return;
    }
    if (device->Thread != nullptr) {
        for (const ConfigFrame& frame : result.Queue) {
            if (frame.Kind == tkRouterCommand) {
                device->Thread->AddRouterCommand(frame.Bytes);
            } else {
                device->Thread->AddGatewayCommand(frame.Bytes);
            }
        }
    }
    if (result.SetCommandPending) {
        device->CommandPending = 1;
    }
    if (result.RestartCountdown) {
        restartCountdown = *result.RestartCountdown;
    }
}
