#pragma once

#include "config/ConfigResult.h"
#include "protocols/KxgatewayDecoder.h"
#include "search/FoundDeviceList.h"
#include "search/MainThreadQueue.h"
#include "search/VIRoduviThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A search thread that is never started: it opens nothing, and the frames a
// configuration page queues stay in its task list for the test to read.
class IdleThread {
public:
    IdleThread() : thread_(main_, "10.77.0.1", [](TVIRoduviThread&) {}) {}

    TVIRoduviThread* Get() { return &thread_; }
    // The queued tasks, oldest first, taken out of the queue.
    std::vector<THREAD_TASK> Take() {
        std::vector<THREAD_TASK> tasks;
        THREAD_TASK task;
        while (thread_.Tasks.TakeTask(task)) {
            tasks.push_back(task);
        }
        return tasks;
    }

private:
    TMainThreadQueue main_;
    TVIRoduviThread thread_;
};

// The gateway and router the tests configure, both with MAC 00:11:22:33:44:55.
inline const MacAddress TestMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
inline const std::string TestMacText = "00:11:22:33:44:55";

// Every byte of a result's frames sums to 0, as the devices check them.
inline bool SumsToZero(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) {
        sum += b;
    }
    return (sum & 0xFFU) == 0;
}

// The items of a gateway 'W' frame as the gateway reads them; fails the test
// when the gateway would refuse the frame.
inline std::vector<ParameterItem> GatewayItems(const std::vector<std::uint8_t>& frame) {
    GatewayCommand command;
    EXPECT_EQ(DecodeGatewayCommand(frame.data(), frame.size(), command), CommandRefusal::None);
    EXPECT_EQ(command.Command, cmdWrite);
    EXPECT_EQ(command.Mac, TestMac);
    return command.Items;
}

// The codes of items, in order.
inline std::vector<std::uint8_t> Codes(const std::vector<ParameterItem>& items) {
    std::vector<std::uint8_t> codes;
    for (const ParameterItem& item : items) {
        codes.push_back(item.Code);
    }
    return codes;
}

// The result of a click that sends nothing: no frame, no queue, no log line, no
// restart, no pending command.
inline void ExpectNothingSent(const ConfigResult& result) {
    EXPECT_TRUE(result.Command.empty());
    EXPECT_FALSE(result.SealWith.has_value());
    EXPECT_TRUE(result.Queue.empty());
    EXPECT_TRUE(result.LogLines.empty());
    EXPECT_TRUE(result.ClosingLines.empty());
    EXPECT_TRUE(result.ErrorLine.empty());
    EXPECT_FALSE(result.SetCommandPending);
    EXPECT_FALSE(result.RestartCountdown.has_value());
}
