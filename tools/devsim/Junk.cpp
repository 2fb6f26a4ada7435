/*
 * Builds a stream of malformed datagrams from the answers that the simulated devices give. The
 * constructor collects one answer per answering device, grouped by family, and fills any family
 * that has none from its default device. Next cycles through the kinds of junk by a turn counter,
 * drawing random bytes and sizes from a seeded generator. Every 1024th datagram is instead random
 * bytes of the largest size.
 */
#include "Junk.h"

#include "DeviceDefaults.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <algorithm>
#include <string_view>

namespace {

// The largest payload of a UDP datagram over IPv4.
constexpr std::size_t LargestDatagram = 65507;
// One datagram in this many is of the largest size: enough of them to matter, few
// enough that a flood of junk does not consist of little else.
constexpr std::size_t LargestEvery = 1024;
// How much a lengthened answer grows at most.
constexpr std::size_t MaxGrowth = 64;

// A size that one of the fixed-size families answers with. Junk of a changed size
// never has one, so that cutting or lengthening an answer never forms another family's.
bool IsAnswerSize(std::size_t size) {
    return size == GatewayLayout::Size || size == RouterLayout::Size ||
           size == RouterScLayout::Size;
}

enum class Kind {
    Empty,
    OneByte,
    GatewayCut,
    GatewayLong,
    RouterCut,
    RouterLong,
    RouterScCut,
    RouterScLong,
    RouterMagicGarbage,
    RouterScMagicGarbage,
    IoModuleMagicGarbage,
    GatewayNameWithoutNul,
    GatewayBadBaudRate,
    IoModuleLongField,
    IoModuleSevenFields,
    IoModuleBadMac,
    Count,
};

// Overwrites the start of garbage with the magic. When garbage is shorter than the magic, only as
// many bytes as garbage holds are copied, and the size of garbage never changes.
std::vector<std::uint8_t> WithMagic(std::string_view magic, std::vector<std::uint8_t> garbage) {
    std::copy_n(magic.begin(), std::min(magic.size(), garbage.size()), garbage.begin());
    return garbage;
}

// The I/O module's answer text split at its separators.
std::vector<std::string> Fields(const std::vector<std::uint8_t>& answer) {
    const std::string text(answer.begin(), answer.end());
    const std::string separator = Drav2Separator;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each separator ends a field, and the text after the last separator is the final field, so a
    // text with no separator gives a single field.
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        fields.push_back(text.substr(start, at - start));
    }
    fields.push_back(text.substr(start));
    return fields;
}

std::vector<std::uint8_t> Joined(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += (i == 0 ? "" : Drav2Separator) + fields[i];
    }
    return {text.begin(), text.end()};
}

} // namespace

JunkMaker::JunkMaker(const std::vector<SimDevice>& devices, std::uint32_t seed) : random_(seed) {
    const auto now = SimDevice::Clock::now();
    // I/O modules are asked with their own probe and every other family with the gateway probe. A
    // device that gives no answer adds nothing.
    auto add = [&](SimDevice device) {
        const ProbeKind probe =
            device.Family() == dtIoModule ? ProbeKind::IoModule : ProbeKind::Gateway;
        if (const auto answer = device.Answer(probe, now)) {
            answers_[device.Family()].push_back(*answer);
        }
    };
    std::for_each(devices.begin(), devices.end(), add);
    // Each family left empty gets the answer of its default device, made with 0 as its second
    // argument.
    for (DeviceTypeCode family : {dtGateway, dtIoModule, dtRouter, dtRouterSC}) {
        if (answers_[family].empty()) {
            add(MakeDefaultDevice(family, 0));
        }
    }
}

std::vector<std::uint8_t> JunkMaker::Garbage(std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(size);
    std::generate(bytes.begin(), bytes.end(), [&] {
        const auto value = static_cast<std::uint8_t>(byte(random_));
        // Each 0xC2 drawn becomes 0xC3, so 0xC2 never appears and 0xC3 comes up twice as often as
        // any other byte.
        return value == 0xC2 ? std::uint8_t{0xC3} : value;
    });
    return bytes;
}

std::size_t JunkMaker::OtherSize(std::size_t limit) {
    std::uniform_int_distribution<std::size_t> size(1, limit);
    std::size_t picked = size(random_);
    // The size is redrawn until it matches none of the three fixed answer sizes.
    while (IsAnswerSize(picked)) {
        picked = size(random_);
    }
    return picked;
}

std::vector<std::uint8_t> JunkMaker::RealAnswer(DeviceTypeCode family) {
    const auto& answers = answers_[family];
    return answers[std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(random_)];
}

std::vector<std::uint8_t> JunkMaker::Next() {
    const std::size_t turn = count_++;
    // With LargestEvery at 1024, turns 1023, 2047 and so on give the largest datagram instead of
    // that turn's kind.
    if (turn % LargestEvery == LargestEvery - 1) {
        return Garbage(LargestDatagram);
    }
    const auto cut = [&](DeviceTypeCode family) {
        std::vector<std::uint8_t> answer = RealAnswer(family);
        // Keeps a prefix that is shorter than the whole answer and whose length is no fixed answer
        // size.
        answer.resize(OtherSize(answer.size() - 1));
        return answer;
    };
    const auto lengthened = [&](DeviceTypeCode family) {
        std::vector<std::uint8_t> answer = RealAnswer(family);
        const std::size_t growth =
            std::uniform_int_distribution<std::size_t>(1, MaxGrowth)(random_);
        const std::vector<std::uint8_t> tail = Garbage(growth);
        answer.insert(answer.end(), tail.begin(), tail.end());
        // One more zero byte is added when the total equals a fixed answer size, e.g. when the
        // growth brings a record exactly to another family's length.
        if (IsAnswerSize(answer.size())) {
            answer.push_back(0);
        }
        return answer;
    };
    // The kind is the turn modulo the number of kinds, 16, so each kind recurs every 16 turns,
    // except on the turns taken by the largest-datagram rule.
    switch (static_cast<Kind>(turn % static_cast<std::size_t>(Kind::Count))) {
    case Kind::Empty:
        return {};
    case Kind::OneByte:
        return Garbage(1);
    case Kind::GatewayCut:
        return cut(dtGateway);
    case Kind::GatewayLong:
        return lengthened(dtGateway);
    case Kind::RouterCut:
        return cut(dtRouter);
    case Kind::RouterLong:
        return lengthened(dtRouter);
    case Kind::RouterScCut:
        return cut(dtRouterSC);
    case Kind::RouterScLong:
        return lengthened(dtRouterSC);
    case Kind::RouterMagicGarbage:
        // Each magic kind gets garbage of up to twice the router SC answer size, with that
        // family's magic written at its start.
        return WithMagic(RouterMagic, Garbage(OtherSize(2 * RouterScLayout::Size)));
    case Kind::RouterScMagicGarbage:
        return WithMagic(RouterScMagic, Garbage(OtherSize(2 * RouterScLayout::Size)));
    case Kind::IoModuleMagicGarbage:
        return WithMagic(Drav2Magic, Garbage(OtherSize(2 * RouterScLayout::Size)));
    case Kind::GatewayNameWithoutNul: {
        std::vector<std::uint8_t> answer = RealAnswer(dtGateway);
        // Fills the whole name field with 'N', leaving no terminating NUL inside it.
        std::fill_n(answer.begin() + GatewayLayout::Name.Offset, GatewayLayout::Name.Size, 'N');
        return answer;
    }
    case Kind::GatewayBadBaudRate: {
        std::vector<std::uint8_t> answer = RealAnswer(dtGateway);
        std::fill_n(answer.begin() + GatewayLayout::BaudRate.Offset, GatewayLayout::BaudRate.Size,
                    0x7F);
        return answer;
    }
    case Kind::IoModuleLongField: {
        std::vector<std::string> fields = Fields(RealAnswer(dtIoModule));
        // The last field gets one character more than Drav2MaxField.
        fields.back() = std::string(Drav2MaxField + 1, 'L');
        return Joined(fields);
    }
    case Kind::IoModuleSevenFields: {
        std::vector<std::string> fields = Fields(RealAnswer(dtIoModule));
        fields.pop_back();
        return Joined(fields);
    }
    case Kind::IoModuleBadMac: {
        std::vector<std::string> fields = Fields(RealAnswer(dtIoModule));
        // The MAC is the sixth field.
        fields.at(5) = "ZZ:ZZ:ZZ:ZZ:ZZ:ZZ";
        return Joined(fields);
    }
    case Kind::Count:
        break;
    }
    return {};
}
