/*
 * Drives TListComparison through sequences of searches and checks the events each Compare call
 * returns. Entry turns a compact Device description into a FOUND_DEVICE. Gateways are identified
 * by MAC and I/O modules by kind and serial number, as kA, kB and kM spell out. Each Scenario
 * gives the miss threshold, the lists of successive searches, and the expected Appeared, Changed
 * and Disappeared events per search, including their order and the fields that changed. The
 * comparison keeps state between calls, so each scenario uses one instance for all its searches.
 */
#include "report/ListComparison.h"

#include "search/Ipadr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A device of one search: a gateway with MAC 02:5A:01:00:00:<Mac>, or with Mac 0 the
// I/O module "DI16" with serial number Serial.
struct Device {
    // A value of 0 selects an I/O module; any other value is the last MAC byte of a gateway.
    std::uint8_t Mac = 0;
    const char* Name = "";
    const char* Ip = "10.0.0.1";
    const char* Serial = "";
};

// An event as the test expects it: kind, identity, and for Changed the fields'
// names with their old and new values.
struct Expected {
    TListEventKind Kind;
    std::string Identity;
    std::vector<TFieldChange> Changes = {};
};

struct Scenario {
    const char* Label;
    // The number of searches in a row that a known device may be missing before Disappeared is
    // reported.
    int MissingAfter;
    // One list per search, and the events each search must give.
    std::vector<std::vector<Device>> Searches;
    std::vector<std::vector<Expected>> Events;
};

FOUND_DEVICE Entry(const Device& device) {
    FOUND_DEVICE entry;
    if (device.Mac == 0) {
        entry.DeviceType = dtIoModule;
        entry.IoModuleInfo.Magic = Drav2Magic;
        entry.IoModuleInfo.DeviceKind = "DI16";
        entry.IoModuleInfo.SerialNumber = device.Serial;
        entry.IoModuleInfo.Name = device.Name;
        entry.IoModuleInfo.Address = TextToAddress(device.Ip);
        return entry;
    }
    entry.DeviceType = dtGateway;
    entry.GatewayInfo.SetMac({0x02, 0x5A, 0x01, 0x00, 0x00, device.Mac});
    entry.GatewayInfo.SetName(device.Name);
    entry.GatewayInfo.SetCurrentIp(TextToAddress(device.Ip));
    return entry;
}

// Identity strings are the family plus the MAC for gateways, and the family, kind and serial
// number for I/O modules.
const std::string kA = "gateway 02:5A:01:00:00:01";
const std::string kB = "gateway 02:5A:01:00:00:02";
const std::string kM = "io-module DI16 S1";

constexpr auto Appeared = TListEventKind::Appeared;
constexpr auto Changed = TListEventKind::Changed;
constexpr auto Disappeared = TListEventKind::Disappeared;

class ListComparisonTest : public testing::TestWithParam<Scenario> {};

TEST_P(ListComparisonTest, EventsOfEverySearch) {
    const Scenario& scenario = GetParam();
    ASSERT_EQ(scenario.Searches.size(), scenario.Events.size());
    // One comparison serves all searches, since its memory of earlier lists is what produces
    // Changed and Disappeared.
    TListComparison comparison(scenario.MissingAfter);
    for (std::size_t search = 0; search < scenario.Searches.size(); ++search) {
        FOUND_DEVICE_LIST list;
        for (const Device& device : scenario.Searches[search]) {
            list.Add(Entry(device));
        }
        const std::vector<TListEvent> events = comparison.Compare(list);
        const std::vector<Expected>& expected = scenario.Events[search];
        ASSERT_EQ(events.size(), expected.size()) << "search " << search;
        for (std::size_t i = 0; i < events.size(); ++i) {
            SCOPED_TRACE("search " + std::to_string(search) + ", event " + std::to_string(i));
            EXPECT_EQ(events[i].Kind, expected[i].Kind);
            EXPECT_EQ(events[i].Identity, expected[i].Identity);
            EXPECT_EQ(events[i].Changes, expected[i].Changes);
            // Every event carries the device's fields, summary first, beginning with family.
            ASSERT_GE(events[i].Device.size(), 5U);
            EXPECT_EQ(events[i].Device[0].Name, "family");
        }
    }
}

// Worked traces: with a threshold of 3, a device present in search 0 and absent from searches 1 to
// 3 disappears in search 3, on its third miss. With a threshold of 2, the answer in search 2
// resets the count, so misses in searches 3 and 4 make it disappear in 4. A new address is
// reported under both ip and record.currentIp. When one search holds the same MAC twice, only the
// first entry counts, so b2 causes no Changed event.
INSTANTIATE_TEST_SUITE_P(
    Searches, ListComparisonTest,
    testing::Values(
        Scenario{"first search reports every device in list order",
                 3,
                 {{{2, "b"}, {1, "a"}, {0, "m", "10.0.0.5", "S1"}}},
                 {{{Appeared, kB}, {Appeared, kA}, {Appeared, kM}}}},
        Scenario{"unchanged devices report nothing",
                 3,
                 {{{1, "a"}}, {{1, "a"}}},
                 {{{Appeared, kA}}, {}}},
        Scenario{"a rename and a new address name their fields",
                 3,
                 {{{1, "a"}, {2, "b"}}, {{1, "a", "10.0.0.7"}, {2, "Pump"}}},
                 {{{Appeared, kA}, {Appeared, kB}},
                  {{Changed,
                    kA,
                    {{"ip", "10.0.0.1", "10.0.0.7"}, {"record.currentIp", "10.0.0.1", "10.0.0.7"}}},
                   {Changed, kB, {{"name", "b", "Pump"}, {"record.name", "b", "Pump"}}}}}},
        Scenario{
            "an I/O module is known by its kind and serial number",
            1,
            {{{0, "m", "10.0.0.5", "S1"}}, {{0, "m2", "10.0.0.5", "S1"}}},
            {{{Appeared, kM}}, {{Changed, kM, {{"name", "m", "m2"}, {"record.name", "m", "m2"}}}}}},
        Scenario{"disappears only after N misses in a row",
                 3,
                 {{{1, "a"}, {2, "b"}}, {{2, "b"}}, {{2, "b"}}, {{2, "b"}}, {{2, "b"}}},
                 {{{Appeared, kA}, {Appeared, kB}}, {}, {}, {{Disappeared, kA}}, {}}},
        Scenario{"an answer between misses starts the count again",
                 2,
                 {{{1, "a"}}, {}, {{1, "a"}}, {}, {}},
                 {{{Appeared, kA}}, {}, {}, {}, {{Disappeared, kA}}}},
        Scenario{"a device that comes back appears again",
                 1,
                 {{{1, "a"}}, {}, {{1, "a"}}},
                 {{{Appeared, kA}}, {{Disappeared, kA}}, {{Appeared, kA}}}},
        Scenario{"disappearances in the order the devices appeared",
                 1,
                 {{{2, "b"}}, {{2, "b"}, {1, "a"}}, {}},
                 {{{Appeared, kB}}, {{Appeared, kA}}, {{Disappeared, kB}, {Disappeared, kA}}}},
        Scenario{"new and changed before disappeared, a repeat passed over",
                 1,
                 {{{1, "a"}}, {{2, "b"}, {2, "b2"}}},
                 {{{Appeared, kA}}, {{Appeared, kB}, {Disappeared, kA}}}}),
    [](const auto& paramInfo) {
        // Characters other than letters and digits become '_' to form valid test names.
        std::string name = paramInfo.param.Label;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The rename in the second search updates what is remembered, so the Disappeared event in the
// third search carries Hall 2. After that the device is forgotten, leaving KnownCount at 0.
TEST(ListComparisonEventTest, DisappearedCarriesTheLastFieldsFound) {
    TListComparison comparison(1);
    FOUND_DEVICE_LIST first;
    first.Add(Entry({1, "Hall", "10.0.0.3"}));
    comparison.Compare(first);
    FOUND_DEVICE_LIST renamed;
    renamed.Add(Entry({1, "Hall 2", "10.0.0.3"}));
    comparison.Compare(renamed);
    const std::vector<TListEvent> events = comparison.Compare(FOUND_DEVICE_LIST());
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].Kind, Disappeared);
    const std::vector<TDeviceField> summary(events[0].Device.begin(), events[0].Device.begin() + 4);
    EXPECT_EQ(summary, (std::vector<TDeviceField>{{"family", "gateway"},
                                                  {"name", "Hall 2"},
                                                  {"ip", "10.0.0.3"},
                                                  {"mac", "02:5A:01:00:00:01"}}));
    EXPECT_EQ(comparison.KnownCount(), 0U);
    EXPECT_STREQ(ListEventName(events[0].Kind), "disappeared");
}

} // namespace
