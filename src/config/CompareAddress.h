#pragma once

#include "config/PageRules.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <cstdint>
#include <initializer_list>
#include <string>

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

// True when every address edit of a page holds a dotted address (IsDottedQuad).
inline bool AllDottedQuads(std::initializer_list<const std::u16string*> edits) {
    for (const std::u16string* edit : edits) {
        if (!IsDottedQuad(*edit)) {
            return false;
        }
    }
    return true;
}

// True when a mask edit may be sent: unchanged from the device's stored mask, or
// a subnet mask (IsSubnetMask).
inline bool MaskMayBeSent(std::uint32_t mask, std::uint32_t stored) {
    return SameAddress(mask, stored) || IsSubnetMask(mask);
}
