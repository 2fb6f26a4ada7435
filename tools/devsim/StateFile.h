#pragma once

#include "SimDevice.h"

#include <string>
#include <vector>

// Writes {"devices": [...]} with every device as DeviceToJson gives it (a file
// the simulator can read back as its configuration). The file is replaced in
// one step (written beside it, then renamed), so a reader never sees half of
// it. Returns false with the reason in error; the old file then stays.
bool WriteStateFile(const std::string& path, const std::vector<SimDevice>& devices,
                    std::string& error);

// Creates path holding "ready\n", in one step as above.
bool WriteReadyFile(const std::string& path, std::string& error);
