/*
 * Turns a built ConfigResult into action. SealCommand copies an open router command into a
 * RouterCommandFrame, seals it with the password, closes it with the checksum and writes the
 * sealed bytes back into Command and every queued router frame; if any step fails, the whole
 * result is replaced by a Failed one. CarryOutConfig logs the change lines, seals a copy, hands
 * the queued frames to the device's thread, then applies the pending mark and the countdown;
 * CarryOutClick turns a sealing failure into the not-sealed message.
 */
#include "config/ConfigResult.h"

#include "protocols/Auth.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Zor.h"
#include "search/FoundDeviceList.h"
#include "search/Ipadr.h"
#include "search/VIRoduviThread.h"
#include "support/Func.h"
#include "support/Log.h"

#include <algorithm>

ConfigResult RefusedResult(int key, const std::string& text) {
    ConfigResult result;
    result.Stop = ConfigStop::Refused;
    result.Message = ConfigMessage{key, text};
    return result;
}

void SealCommand(ConfigResult& result) {
    if (!result.SealWith) {
        return;
    }
    RouterCommandFrame frame;
    // Only a command exactly the frame's size is sealed; any other length fails like a refused
    // seal.
    const bool whole = result.Command.size() == frame.Bytes.size();
    if (whole) {
        std::copy(result.Command.begin(), result.Command.end(), frame.Bytes.begin());
    }
    if (!whole || !SealRouterCommand(frame, *result.SealWith)) {
        MacAddress mac{};
        const auto macField = RouterFrameLayout::Mac;
        // The MAC for the error line is copied only if the command is long enough to hold the
        // field; otherwise mac stays value-initialized.
        if (result.Command.size() >= macField.Offset + macField.Size) {
            std::copy_n(result.Command.begin() + macField.Offset, mac.size(), mac.begin());
        }
        // Resetting drops the command, queue, closing lines, pending mark and countdown together.
        result = ConfigResult();
        result.Stop = ConfigStop::Failed;
        result.ErrorLine = FormatText("ERR: Unable to seal command (%s)", MacToText(mac).c_str());
        return;
    }
    // The checksum is computed over the sealed bytes, so it comes after sealing.
    FrameChecksum(frame.Bytes.data(), frame.Bytes.size());
    for (ConfigFrame& queued : result.Queue) {
        // Only router frames take the sealed bytes; gateway frames keep theirs.
        if (queued.Kind == tkRouterCommand) {
            queued.Bytes.assign(frame.Bytes.begin(), frame.Bytes.end());
        }
    }
    result.Command.assign(frame.Bytes.begin(), frame.Bytes.end());
    result.SealWith.reset();
}

bool CarryOutConfig(const ConfigResult& built, FOUND_DEVICE* device, int& restartCountdown) {
    for (const std::string& line : built.LogLines) {
        LogPrint("%s", 0, line.c_str());
    }
    // Sealing works on a copy, so the caller's result stays unsealed.
    ConfigResult result = built;
    SealCommand(result);
    if (!result.ErrorLine.empty()) {
        LogPrint("%s", 1, result.ErrorLine.c_str());
    }
    const bool sealed = result.Stop != ConfigStop::Failed;
    // Without a device the result is only logged and sealed: nothing is queued and neither the
    // pending mark nor the countdown is applied.
    if (device == nullptr) {
        return sealed;
    }
    if (device->Thread != nullptr) {
        for (const ConfigFrame& frame : result.Queue) {
            if (frame.Kind == tkRouterCommand) {
                // With several router frames, CommandTicket keeps the ticket of the last one.
                device->CommandTicket = device->Thread->AddRouterCommand(frame.Bytes);
            } else {
                device->Thread->AddGatewayCommand(frame.Bytes);
            }
        }
    }
    for (const std::string& line : result.ClosingLines) {
        LogPrint("%s", 0, line.c_str());
    }
    if (result.SetCommandPending) {
        // After a failed seal the reset result has no pending mark and no countdown, so neither is
        // applied.
        device->CommandPending = 1;
    }
    if (result.RestartCountdown) {
        restartCountdown = *result.RestartCountdown;
    }
    return sealed;
}

std::optional<ConfigMessage> CarryOutClick(const ConfigResult& result, FOUND_DEVICE* device,
                                           int& restartCountdown) {
    if (!CarryOutConfig(result, device, restartCountdown)) {
        // The result's own message is replaced, since nothing it describes was sent.
        return ConfigMessage{NotSealedKey, NotSealedText};
    }
    return result.Message;
}
