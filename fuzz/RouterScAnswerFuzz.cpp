// A router/SC answer from anyone on the network: taken only whole and with its magic,
// kept byte for byte, its router part the first bytes, and a refusal touches nothing.
#include "FuzzCheck.h"
#include "protocols/Bsc.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RouterScInfo record;
    record.Bytes()[0] = 0xA5;
    const RouterScInfo before = record;
    if (!ParseRouterScInfo(data, size, record)) {
        Require(record == before, "a refused answer leaves the record untouched");
        return 0;
    }
    Require(size == RouterScLayout::Size, "only a whole answer is taken");
    Require(std::memcmp(record.Bytes().data(), data, size) == 0, "the answer is kept as sent");
    Require(record.Magic() == RouterScMagic, "a taken answer carries the router/SC magic");
    const RouterInfo part = record.RouterPart();
    Require(std::memcmp(part.Bytes().data(), data, RouterLayout::Size) == 0,
            "the router part is the answer's first bytes");
    Require(IsSameRouterSc(record, record), "an answer is the same router/SC as itself");
    return 0;
}
