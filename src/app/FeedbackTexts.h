#pragma once

#include "app/Str.h"

// Texts of the window's feedback and hints: each key with its English default, named
// once here for the key table and for the code that shows it. "%1", "%2" and "%3"
// stand for a device's name, its MAC address and a number or address.

// The log viewer's switch of the message log.
inline constexpr LANGUAGE_TEXT LogSwitchText{96, "Enable application log"};
// Status bar: the probes went out on this many interfaces.
inline constexpr LANGUAGE_TEXT SearchingText{97, "Searching on %1 network interfaces"};
inline constexpr LANGUAGE_TEXT NoInterfaceText{98, "No network interface to search on"};
// Status bar: a command frame was handed to the device's search thread.
inline constexpr LANGUAGE_TEXT CommandSentText{99, "Command sent to %1 (%2)"};
// Status bar: the restart countdown, seconds left until the search repeats.
inline constexpr LANGUAGE_TEXT RestartingText{100, "%1 (%2) restarts: searching again in %3 s"};
// Status bar: the restarted device answered again.
inline constexpr LANGUAGE_TEXT BackText{101, "%1 (%2) answers again at %3"};
// Status bar: a router refused the password proof of a command.
inline constexpr LANGUAGE_TEXT RefusedText{102, "%1 (%2) refused the password"};
// Status bar: an Update click found the page equal to the device's last answer.
inline constexpr LANGUAGE_TEXT NothingToSendText{103,
                                                 "Nothing to send: %1 (%2) has these settings"};
// Hints on the empty device list and the empty page side.
inline constexpr LANGUAGE_TEXT ListHintText{104, "No devices yet: press F5 to search"};
inline constexpr LANGUAGE_TEXT PagesHintText{105, "Select a device"};
// Under the pages of a router with Secure Connect, which takes no commands from here.
inline constexpr LANGUAGE_TEXT ScNoteText{106,
                                          "Read-only here: this model is configured elsewhere"};
