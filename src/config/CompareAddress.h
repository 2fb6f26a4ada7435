#pragma once

#include "search/Ipadr.h"
#include "support/Func.h"

#include <cstdint>

// Compares one address edit of a page with the device's stored address and, when
// they differ (SameAddress), appends its four-byte item to command and logs
// " Update <label>: a.b.c.d (<MAC>)". Returns whether it appended the item.
// Command is a page's command builder: Items(), Log(line) and MacText().
template <typename Command>
bool CompareAddress(Command& command, std::uint8_t code, std::uint32_t address,
                    std::uint32_t stored, const char* label) {
    if (SameAddress(address, stored)) {
        return false;
    }
    command.Items().AppendU32(code, address);
    command.Log(FormatText(" Update %s: %s (%s)", label, AddressToText(address).c_str(),
                           command.MacText()));
    return true;
}
