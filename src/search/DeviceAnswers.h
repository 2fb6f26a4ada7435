#pragma once

#include "search/FoundDeviceList.h"
#include "search/VIRoduviThread.h"

#include <string>

// What the device list learns from one recognised answer, without any widget: the
// window (or the headless scanner) applies an answer to its found-device list and
// then draws what the outcome asks for.

enum class TAnswerOutcome {
    // The thread carried no recognised answer; nothing was logged or changed.
    Ignored,
    // A device not seen before: a new entry was appended.
    Added,
    // A known gateway or router: its entry now holds the new record.
    Updated,
    // A known I/O module: its entry keeps its first answer.
    Unchanged,
    // The router refused the password proof of the command sent to it: the entry
    // keeps its previous record and the user is to be told.
    PasswordRefused,
};

struct TAnswerResult {
    TAnswerOutcome Outcome = TAnswerOutcome::Ignored;
    // The new or known entry; null only for Ignored.
    FOUND_DEVICE* Entry = nullptr;
};

// Applies the answer that thread is handing over to devices: logs "INF: Interface %s:
// Found %s (%s)", looks the device up by the lookup of the thread's DeviceType and adds
// or updates its entry. A new entry refers to thread; a known entry keeps the thread,
// Authorized and DeviceType it was created with. Copies what it keeps; holds no
// reference into the thread's records afterwards.
TAnswerResult ApplyAnswer(FOUND_DEVICE_LIST& devices, TVIRoduviThread& thread);

// The texts and image of a device list row. Texts are 8-bit (Windows-1252).
struct TDeviceRow {
    std::string Device;
    std::string Name;
    std::string Ip;
    std::string Mac;
    // 0 gateway, 1 I/O module, 2 router of either kind.
    int Image = 0;
};

// The row of entry, from the record of its family. A blank entry (DeviceType 0 or
// unknown) gives empty texts and image 0.
TDeviceRow DeviceRow(const FOUND_DEVICE& entry);
