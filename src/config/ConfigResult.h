#pragma once

#include "search/ThreadTask.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FOUND_DEVICE;

// Why an Update click sends nothing.
enum class ConfigStop {
    None,           // a command was built: see ConfigResult
    NoDevice,       // no selection, or a device the page does not configure
    NothingChanged, // the page equals the device's last answer
    Refused,        // the input is refused: show Message; nothing is sent or logged
    Failed,         // the command could not be sealed (SealCommand): nothing is sent;
                    // ErrorLine says why
};

// A message for the user: the text the language gives for Key, Text by default.
struct ConfigMessage {
    int Key = 0;
    std::string Text;
};

// One frame for the search thread's queue.
struct ConfigFrame {
    ThreadTaskKind Kind = tkGatewayCommand; // tkGatewayCommand or tkRouterCommand
    std::vector<std::uint8_t> Bytes;        // the wire bytes: 9 + L, or 152 for routers
};

// Messages of the configuration pages: language key and English text.
inline constexpr int WrongIpAddressKey = 73;
inline constexpr const char* WrongIpAddressText = "Wrong IP address ! Try again...";
inline constexpr int PasswordTooLongKey = 40;
inline constexpr const char* PasswordTooLongText = "Password is too long ...";
inline constexpr int DeviceNameRefusedKey = 77;
inline constexpr const char* DeviceNameRefusedText =
    "A name takes up to 18 characters, Western European letters only ! Try again...";
inline constexpr int ModbusTimeoutRefusedKey = 78;
inline constexpr const char* ModbusTimeoutRefusedText =
    "The Modbus timeout takes 1 to 5000 ms ! Try again...";
inline constexpr int NotSealedKey = 130;
inline constexpr const char* NotSealedText = "The command could not be sealed: nothing was sent.";

// The interval, in timer ticks, after which a network change repeats the search.
inline constexpr int RestartTicks = 6;
// The interval, in timer ticks, after which any other command that went out
// repeats the search, so that the pages show what the device now reports.
inline constexpr int SearchAgainTicks = 2;

// Everything an Update click of a configuration page does.
struct ConfigResult {
    ConfigStop Stop = ConfigStop::NoDevice;
    // Set when Stop is Refused.
    std::optional<ConfigMessage> Message;
    // The command frame built by the click (wire bytes), whether queued or not;
    // empty when the click stopped. A router command is still open while
    // SealWith is set: sealing and its checksum come when it is carried out.
    std::vector<std::uint8_t> Command;
    // The PasswordText a router command is still to be sealed with; empty for
    // gateway commands and once sealed.
    std::optional<std::string> SealWith;
    // Frames to hand to the device's search thread, in order; empty when the
    // device has no thread. A router frame there is Command, sealed with it.
    std::vector<ConfigFrame> Queue;
    // Unstamped log lines of the changes, in order, written before sealing.
    std::vector<std::string> LogLines;
    // Unstamped log lines written after sealing, when the command was queued.
    std::vector<std::string> ClosingLines;
    // A stamped error line for the log; empty when none.
    std::string ErrorLine;
    // The device's CommandPending is to be set (a router command was queued).
    bool SetCommandPending = false;
    // The main window's RestartCountdown is to be set to this value.
    std::optional<int> RestartCountdown;
};

// A result that sends nothing and tells the user why.
ConfigResult RefusedResult(int key, const std::string& text);

// Seals a router command (SealWith set) in place, its queued copy with it:
// SealRouterCommand writes its three log lines, then the checksum closes the
// frame and SealWith is cleared. Results without SealWith are left as they are.
// When the command cannot be sealed the result sends nothing: Stop becomes
// Failed, ErrorLine names the device, and Command, Queue, ClosingLines, the
// pending mark and the restart are dropped. CarryOutConfig calls it; call it
// directly only to look at a command's wire bytes without carrying it out.
void SealCommand(ConfigResult& result);

// Carries out a result, in the order the log has always shown: its change lines
// (LogLines, unstamped), the sealing of a router command (SealCommand), the
// error line (stamped) if sealing failed, the hand-over of the queued frames to
// the device's search thread, the closing lines; then it sets the device's
// CommandPending and restartCountdown when the result says so. Showing Message
// is left to the window. A null device, or one without a thread, gets nothing
// queued. Returns false when a command was to be sent and could not be sealed
// (nothing is sent), true otherwise.
bool CarryOutConfig(const ConfigResult& result, FOUND_DEVICE* device, int& restartCountdown);

// An Update click carried out for the user (CarryOutConfig): the message to show, if
// any. A command that could not be sealed was not sent, and the user is told so
// (NotSealedKey) instead of the result's own message.
std::optional<ConfigMessage> CarryOutClick(const ConfigResult& result, FOUND_DEVICE* device,
                                           int& restartCountdown);
