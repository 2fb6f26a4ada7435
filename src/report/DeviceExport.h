#pragma once

#include "search/FoundDeviceList.h"

#include <string>

// The found devices as files for other programs, every entry in list order.

// A CSV table (see CsvRecord): one header line with DeviceFieldNames, then one line per
// device with its DeviceFields under their names; a field its family lacks is empty.
std::string DevicesCsv(const FOUND_DEVICE_LIST& devices);

// One JSON object per line, as the scanner prints them with --json (a router's
// passwordRefused false, which the scanner sets only for its own refused commands).
std::string DevicesJsonLines(const FOUND_DEVICE_LIST& devices);
