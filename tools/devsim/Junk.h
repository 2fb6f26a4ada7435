#pragma once

#include "SimDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Datagrams that a hostile or broken device might send to a searching program: empty,
// one byte, the largest a UDP datagram can be, answers of every family cut short or
// too long, valid magic with garbage after it, texts without their NUL, and records
// that carry the MACs, names and addresses of the real devices. No program may take
// any of them for a device's answer.
class JunkMaker {
public:
    // Junk built on the answers that devices give now; a family with no device among
    // them is represented by its default device.
    JunkMaker(const std::vector<SimDevice>& devices, std::uint32_t seed);

    // The next junk datagram; the kinds take turns.
    std::vector<std::uint8_t> Next();

private:
    // A real answer of the family, picked at random.
    std::vector<std::uint8_t> RealAnswer(DeviceTypeCode family);
    // Random bytes without the I/O module's field separator.
    std::vector<std::uint8_t> Garbage(std::size_t size);
    // A random size from 1 to limit that no fixed-size answer has.
    std::size_t OtherSize(std::size_t limit);

    // The real answers by family code.
    std::array<std::vector<std::vector<std::uint8_t>>, dtRouterSC + 1> answers_;
    std::mt19937 random_;
    std::size_t count_ = 0;
};
