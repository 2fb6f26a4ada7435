// A gateway answer from anyone on the network: the parser takes exactly the well-formed
// ones, copies them byte for byte, and touches nothing when it refuses.
#include "FuzzCheck.h"
#include "protocols/Kxgateway.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GatewayInfo record;
    record.Bytes()[0] = 0xA5;
    const GatewayInfo before = record;
    if (!ParseGatewayInfo(data, size, record)) {
        Require(record == before, "a refused answer leaves the record untouched");
        return 0;
    }
    Require(size == GatewayLayout::Size, "only a whole answer is taken");
    Require(std::memcmp(record.Bytes().data(), data, size) == 0, "the answer is kept as sent");
    Require(record.Name().size() < GatewayLayout::Name.Size, "the name ends inside its field");
    Require(std::find(GatewayBaudRates.begin(), GatewayBaudRates.end(), record.BaudRate()) !=
                GatewayBaudRates.end(),
            "the baud rate is one a gateway may report");
    Require(record.ProductionDate().size() <= GatewayLayout::ProductionDate.Size &&
                record.Password().size() <= GatewayLayout::Password.Size,
            "texts stay inside their fields");
    Require(IsSameGateway(record, record), "an answer is the same gateway as itself");
    return 0;
}
