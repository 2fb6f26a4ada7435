/*
 * Checks the CSV and JSON Lines exports of a found-device list. The fixture holds a gateway, a
 * router and an I/O module. DevicesCsv must give one header row, starting with shared summary
 * columns and followed by record.* columns, with each device's values under those names and blanks
 * where a family lacks a field. DevicesJsonLines must give one JSON object per device in list
 * order, with the family's fields nested under record. Rows turns the parsed CSV into maps from
 * column name to value, so the checks can go by column name.
 */
#include "report/DeviceExport.h"

#include "CsvReader.h"
#include "report/DeviceReport.h"
#include "search/Ipadr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

FOUND_DEVICE Gateway(std::uint8_t last, const char* name) {
    FOUND_DEVICE device;
    device.DeviceType = dtGateway;
    device.GatewayInfo.SetMac({0x02, 0x5A, 0x01, 0x00, 0x00, last});
    device.GatewayInfo.SetName(name);
    device.GatewayInfo.SetCurrentIp(TextToAddress("10.0.0.9"));
    device.GatewayInfo.SetBaudRate(19200);
    return device;
}

FOUND_DEVICE Router(const char* name) {
    FOUND_DEVICE device;
    device.DeviceType = dtRouter;
    device.RouterInfo.SetMagic(RouterMagic);
    device.RouterInfo.SetMac({0x02, 0x5A, 0x03, 0x00, 0x00, 0x01});
    device.RouterInfo.SetName(name);
    device.RouterInfo.SetLocation("Plant room 2");
    device.RouterInfo.SetBipPort(47808);
    return device;
}

FOUND_DEVICE IoModule() {
    FOUND_DEVICE device;
    device.DeviceType = dtIoModule;
    device.IoModuleInfo.Magic = Drav2Magic;
    device.IoModuleInfo.DeviceKind = "DI16";
    device.IoModuleInfo.SerialNumber = "A-17";
    device.IoModuleInfo.Name = "Pumpe \xFC";
    return device;
}

// The rows of a CSV table as maps from its header's names to the values.
std::vector<std::map<std::string, std::string>> Rows(const std::string& csv,
                                                     std::vector<std::string>& header) {
    // Every data row must have as many values as the header; a short or long row is reported, and
    // only the columns both share are kept.
    const auto records = ReadCsv(csv);
    EXPECT_TRUE(records.has_value()) << csv;
    std::vector<std::map<std::string, std::string>> rows;
    if (!records || records->empty()) {
        return rows;
    }
    header = records->front();
    for (std::size_t r = 1; r < records->size(); ++r) {
        const std::vector<std::string>& values = (*records)[r];
        EXPECT_EQ(values.size(), header.size()) << "row " << r;
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < std::min(values.size(), header.size()); ++i) {
            row[header[i]] = values[i];
        }
        rows.push_back(row);
    }
    return rows;
}

class DeviceExportTest : public testing::Test {
protected:
    void SetUp() override {
        // Windows-1252 bytes, a comma, quotes and a line break in one name.
        devices_.Add(Gateway(1, "H\xE4\x80,\"N\"\r\nTor"));
        devices_.Add(Router("Router"));
        devices_.Add(IoModule());
    }

    FOUND_DEVICE_LIST devices_;
};

TEST_F(DeviceExportTest, CsvHasOneHeaderAndEveryDeviceUnderItsFieldNames) {
    std::vector<std::string> header;
    const auto rows = Rows(DevicesCsv(devices_), header);
    ASSERT_EQ(rows.size(), 3U);
    const std::vector<std::string> first(header.begin(), header.begin() + 5);
    EXPECT_EQ(first, (std::vector<std::string>{"family", "name", "ip", "mac", "interface"}));
    // The name appears both as a summary column and as a record field, but record.name must appear
    // only once in the header.
    EXPECT_EQ(std::count(header.begin(), header.end(), "record.name"), 1);

    EXPECT_EQ(rows[0].at("family"), "gateway");
    // The Windows-1252 bytes come out as UTF-8 ä and €, and the comma, quotes and CRLF survive CSV
    // quoting.
    EXPECT_EQ(rows[0].at("name"), "H\u00e4\u20ac,\"N\"\r\nTor");
    EXPECT_EQ(rows[0].at("ip"), "10.0.0.9");
    EXPECT_EQ(rows[0].at("mac"), "02:5A:01:00:00:01");
    EXPECT_EQ(rows[0].at("record.baudRate"), "19200");
    EXPECT_EQ(rows[0].at("record.location"), "") << "gateways have no location";

    EXPECT_EQ(rows[1].at("family"), "router");
    EXPECT_EQ(rows[1].at("record.location"), "Plant room 2");
    EXPECT_EQ(rows[1].at("record.bipPort"), "47808");
    EXPECT_EQ(rows[1].at("record.baudRate"), "") << "routers have no baud rate";

    EXPECT_EQ(rows[2].at("family"), "io-module");
    EXPECT_EQ(rows[2].at("name"), "Pumpe \u00fc");
    EXPECT_EQ(rows[2].at("record.deviceKind"), "DI16");
    EXPECT_EQ(rows[2].at("record.serialNumber"), "A-17");
}

// Even with no devices the export still gives its header, equal to DeviceFieldNames().
TEST_F(DeviceExportTest, EmptyListGivesTheHeaderOnly) {
    FOUND_DEVICE_LIST none;
    const auto records = ReadCsv(DevicesCsv(none));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1U);
    EXPECT_EQ(records->front(), DeviceFieldNames());
}

TEST_F(DeviceExportTest, JsonLinesAreTheScannersObjectsInListOrder) {
    std::istringstream lines(DevicesJsonLines(devices_));
    std::vector<nlohmann::json> objects;
    // getline splits at LF, so each object must be written on one line, with the name's CRLF
    // escaped inside the JSON string.
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(objects.size(), 3U);
    EXPECT_EQ(objects[0].at("family"), "gateway");
    EXPECT_EQ(objects[0].at("name"), "H\u00e4\u20ac,\"N\"\r\nTor");
    EXPECT_EQ(objects[0].at("record").at("baudRate"), 19200);
    // passwordRefused is present only on the router here, as false; the gateway's object has no
    // such key.
    EXPECT_FALSE(objects[0].contains("passwordRefused"));
    EXPECT_EQ(objects[1].at("family"), "router");
    EXPECT_EQ(objects[1].at("passwordRefused"), false);
    EXPECT_EQ(objects[2].at("record").at("deviceKind"), "DI16");
}

} // namespace
