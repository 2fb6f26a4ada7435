#pragma once

#include "protocols/DeviceType.h"
#include "protocols/ParameterItems.h"

#include <nlohmann/json.hpp>

#include <vector>

// The decoded items of a command for the event log: one object per item with
// "code", "name" (the device JSON key of the field it sets, e.g. "ipAddress")
// and "value" as the configuration writes it (addresses dotted, texts as text,
// numbers as numbers). An item the family does not know gets its value as
// hexadecimal bytes and no name.
nlohmann::json ItemsJson(DeviceTypeCode family, const std::vector<ParameterItem>& items);
