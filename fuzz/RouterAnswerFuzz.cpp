// A router answer from anyone on the network: taken only whole and with its magic, kept
// byte for byte, and a refusal touches nothing.
#include "FuzzCheck.h"
#include "protocols/Zor.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RouterInfo record;
    record.Bytes()[0] = 0xA5;
    const RouterInfo before = record;
    if (!ParseRouterInfo(data, size, record)) {
        Require(record == before, "a refused answer leaves the record untouched");
        return 0;
    }
    Require(size == RouterLayout::Size, "only a whole answer is taken");
    Require(std::memcmp(record.Bytes().data(), data, size) == 0, "the answer is kept as sent");
    Require(record.Magic() == RouterMagic, "a taken answer carries the router magic");
    Require(record.Name().size() <= RouterLayout::Name.Size &&
                record.Location().size() <= RouterLayout::Location.Size &&
                record.ProductionDate().size() <= RouterLayout::ProductionDate.Size,
            "texts stay inside their fields");
    Require(IsSameRouter(record, record), "an answer is the same router as itself");
    return 0;
}
