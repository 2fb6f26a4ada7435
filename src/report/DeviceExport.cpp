/*
 * Writes the found device list as a CSV table or as JSON lines, both built from the DeviceReport
 * output for each entry.
 */
#include "report/DeviceExport.h"

#include "report/Csv.h"
#include "report/DeviceReport.h"

#include <map>

// Column positions come from the header names, and each value is placed by its name. std::map::at
// throws if a field name is missing from the header.
std::string DevicesCsv(const FOUND_DEVICE_LIST& devices) {
    const std::vector<std::string> names = DeviceFieldNames();
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < names.size(); ++i) {
        column.emplace(names[i], i);
    }
    std::string table = CsvRecord(names);
    for (int i = 0; i < devices.Count(); ++i) {
        std::vector<std::string> values(names.size());
        for (TDeviceField& field : DeviceFields(*devices.Get(i))) {
            values[column.at(field.Name)] = std::move(field.Value);
        }
        table += CsvRecord(values);
    }
    return table;
}

std::string DevicesJsonLines(const FOUND_DEVICE_LIST& devices) {
    std::string lines;
    for (int i = 0; i < devices.Count(); ++i) {
        lines += DeviceJson(*devices.Get(i), false).dump() + '\n';
    }
    return lines;
}
