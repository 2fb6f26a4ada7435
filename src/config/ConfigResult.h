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
    Failed,         // the command could not be sealed: nothing is sent; ErrorLine says why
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

// The interval, in timer ticks, after which a network change repeats the search.
inline constexpr int RestartTicks = 6;

// Everything an Update click of a configuration page does.
struct ConfigResult {
    ConfigStop Stop = ConfigStop::NoDevice;
    // Set when Stop is Refused.
    std::optional<ConfigMessage> Message;
    // The command frame built by the click (wire bytes), whether queued or not;
    // empty when the click stopped.
    std::vector<std::uint8_t> Command;
    // Frames to hand to the device's search thread, in order; empty when the
    // device has no thread.
    std::vector<ConfigFrame> Queue;
    // Unstamped log lines, in order.
    std::vector<std::string> LogLines;
    // A stamped error line for the log; empty when none.
    std::string ErrorLine;
    // The device's CommandPending is to be set (a router command was queued).
    bool SetCommandPending = false;
    // The main window's RestartCountdown is to be set to this value.
    std::optional<int> RestartCountdown;
};

// A result that sends nothing and tells the user why.
ConfigResult RefusedResult(int key, const std::string& text);

// Carries out a result: writes its log lines through LogPrint (the error line
// stamped, the others not), hands its queued frames to the device's search
// thread, sets the device's CommandPending and restartCountdown when the result
// says so. Showing Message is left to the window. A null device, or one without
// a thread, gets nothing queued.
void CarryOutConfig(const ConfigResult& result, FOUND_DEVICE* device, int& restartCountdown);
