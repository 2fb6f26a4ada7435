/*
 * Tests FOUND_DEVICE_LIST, the ordered store of found devices. Add keeps a copy and returns a
 * pointer to it; Get and IndexOf map between positions and those pointers; Remove and Clear drop
 * entries. One Find function per family returns the first entry of that family whose identity
 * matches. Gateways and routers are identified by MAC, and I/O modules by kind and serial with the
 * magic present. The helpers set only the fields a lookup reads, so each test shows which fields
 * decide identity and that no lookup crosses families.
 */
#include "search/FoundDeviceList.h"

#include <gtest/gtest.h>

namespace {

// Two MACs one byte apart.
constexpr MacAddress kMacA = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr MacAddress kMacB = {0x00, 0x11, 0x22, 0x33, 0x44, 0x56};

// Only the MAC and the name are set; the name lets a test tell which of several equal-MAC entries
// was found.
FOUND_DEVICE Gateway(const MacAddress& mac, const char* name) {
    FOUND_DEVICE device;
    device.DeviceType = dtGateway;
    device.GatewayInfo.SetMac(mac);
    device.GatewayInfo.SetName(name);
    return device;
}

FOUND_DEVICE Router(const MacAddress& mac) {
    FOUND_DEVICE device;
    device.DeviceType = dtRouter;
    device.RouterInfo.SetMagic(RouterMagic);
    device.RouterInfo.SetMac(mac);
    return device;
}

// A router/SC entry as it is created: both areas hold the answer's first bytes.
FOUND_DEVICE RouterSc(const MacAddress& mac) {
    FOUND_DEVICE device;
    device.DeviceType = dtRouterSC;
    device.RouterScInfo.SetMagic(RouterScMagic);
    device.RouterScInfo.SetMac(mac);
    device.RouterInfo = device.RouterScInfo.RouterPart();
    return device;
}

// Kind and serial form the I/O module identity. The MAC and name are fixed here, and FindIoModule
// ignores them, as the matching test shows.
DRAV2_INFO IoModule(const char* kind, const char* serial) {
    DRAV2_INFO info;
    info.Magic = Drav2Magic;
    info.DeviceKind = kind;
    info.SerialNumber = serial;
    info.MacText = "0A:0B:0C:0D:0E:0F";
    info.Mac = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    info.Name = "module";
    return info;
}

FOUND_DEVICE IoModuleDevice(const char* kind, const char* serial) {
    FOUND_DEVICE device;
    device.DeviceType = dtIoModule;
    device.IoModuleInfo = IoModule(kind, serial);
    return device;
}

TEST(FoundDeviceListTest, BlankEntryHasNoFamilyZeroRecordsAndNoThread) {
    const FOUND_DEVICE blank;
    EXPECT_EQ(blank.DeviceType, dtNone);
    EXPECT_EQ(blank.GatewayInfo, GatewayInfo());
    EXPECT_EQ(blank.RouterInfo, RouterInfo());
    EXPECT_EQ(blank.RouterScInfo, RouterScInfo());
    EXPECT_TRUE(blank.IoModuleInfo.Magic.empty());
    EXPECT_EQ(blank.Thread, nullptr);
    EXPECT_EQ(blank.Authorized, 0);
    EXPECT_EQ(blank.CommandPending, 0);
}

TEST(FoundDeviceListTest, GetOutsideTheListGivesNone) {
    FOUND_DEVICE_LIST list;
    // Get returns nullptr for any index outside 0 to Count()-1, including negative ones and any
    // index on an empty list.
    EXPECT_EQ(list.Get(0), nullptr);
    list.Add(Gateway(kMacA, "one"));
    list.Add(Gateway(kMacB, "two"));
    for (const int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.Get(index), nullptr);
    }
    ASSERT_NE(list.Get(1), nullptr);
    EXPECT_EQ(list.Get(1)->GatewayInfo.Name(), "two");
}

TEST(FoundDeviceListTest, AddStoresAnIndependentCopy) {
    FOUND_DEVICE_LIST list;
    FOUND_DEVICE record = IoModuleDevice("DRAV2-8DI", "A1");
    record.Authorized = 1;
    // Add returns the stored element, which is distinct from the argument, so later edits to the
    // argument do not reach it.
    FOUND_DEVICE* entry = list.Add(record);
    record.IoModuleInfo.Name = "changed";
    record.Authorized = 0;
    ASSERT_NE(entry, &record);
    EXPECT_EQ(entry->IoModuleInfo.Name, "module");
    EXPECT_EQ(entry->Authorized, 1);
    // The position is found by the stored pointer.
    EXPECT_EQ(list.IndexOf(entry), 0);
    EXPECT_EQ(list.IndexOf(&record), -1) << "an equal record is not the entry";
}

TEST(FoundDeviceListTest, GatewaysAreTheSameDeviceExactlyWhenTheirMacsAreEqual) {
    FOUND_DEVICE_LIST list;
    const FOUND_DEVICE* known = list.Add(Gateway(kMacA, "first"));

    const FOUND_DEVICE renamed = Gateway(kMacA, "renamed");
    // The name differs but the MAC is equal, so this is the same device.
    EXPECT_EQ(list.FindGateway(renamed.GatewayInfo), known);

    FOUND_DEVICE otherMac = *known;
    otherMac.GatewayInfo.SetMac(kMacB);
    EXPECT_EQ(list.FindGateway(otherMac.GatewayInfo), nullptr);
}

TEST(FoundDeviceListTest, LookupsReturnTheFirstMatchInListOrder) {
    FOUND_DEVICE_LIST list;
    // Add keeps duplicates. With two kMacA gateways the lookup returns the earlier one and passes
    // over the other MAC before it.
    list.Add(Gateway(kMacB, "other"));
    const FOUND_DEVICE* first = list.Add(Gateway(kMacA, "first"));
    list.Add(Gateway(kMacA, "second"));
    EXPECT_EQ(list.FindGateway(Gateway(kMacA, "x").GatewayInfo), first);
}

TEST(FoundDeviceListTest, RemovingTheFirstOfTwoEqualEntriesMakesTheSecondTheMatch) {
    FOUND_DEVICE_LIST list;
    list.Add(Gateway(kMacA, "first"));
    const FOUND_DEVICE* second = list.Add(Gateway(kMacA, "second"));
    // Remove shifts later entries down, so the remaining duplicate becomes the first match.
    list.Remove(0);
    EXPECT_EQ(list.FindGateway(Gateway(kMacA, "x").GatewayInfo), second);
}

// An answer with an all-zero MAC (or an I/O module with empty kind and serial) holds
// the identity that the unused record areas of other families' entries hold: it must
// find only an entry of its own family, or one broken answer hides another device.
TEST(FoundDeviceListTest, ALookupNeverFindsAnEntryOfAnotherFamily) {
    // One entry per family with a blank identity: a zero MAC, or an empty kind and serial. Each
    // pass lists the other three and looks up the fourth.
    const FOUND_DEVICE entries[] = {Gateway(MacAddress{}, "zero"), IoModuleDevice("", ""),
                                    Router(MacAddress{}), RouterSc(MacAddress{})};
    for (const FOUND_DEVICE& own : entries) {
        SCOPED_TRACE(own.DeviceType);
        FOUND_DEVICE_LIST list;
        for (const FOUND_DEVICE& entry : entries) {
            if (entry.DeviceType != own.DeviceType) {
                list.Add(entry);
            }
        }
        const FOUND_DEVICE* found = nullptr;
        switch (own.DeviceType) {
        case dtGateway:
            found = list.FindGateway(own.GatewayInfo);
            break;
        case dtIoModule:
            found = list.FindIoModule(own.IoModuleInfo);
            break;
        case dtRouter:
            found = list.FindRouter(own.RouterInfo);
            break;
        default:
            found = list.FindRouterSC(own.RouterScInfo);
            break;
        }
        EXPECT_EQ(found, nullptr);
    }
}

TEST(FoundDeviceListTest, AnAllZeroMacFindsTheEntryOfItsOwnFamily) {
    FOUND_DEVICE_LIST list;
    // Other families' entries, including a router/SC with the same zero MAC, come before the ones
    // searched for, so finding the right entry shows the family check.
    list.Add(IoModuleDevice("DRAV2-8DI", "1"));
    list.Add(RouterSc(MacAddress{}));
    const FOUND_DEVICE* gateway = list.Add(Gateway(MacAddress{}, "zero"));
    const FOUND_DEVICE* router = list.Add(Router(MacAddress{}));
    EXPECT_EQ(list.FindGateway(Gateway(MacAddress{}, "x").GatewayInfo), gateway);
    EXPECT_EQ(list.FindRouter(Router(MacAddress{}).RouterInfo), router);
}

// A router/SC entry also holds its first 200 answer bytes in its router area; a plain
// router with that MAC is still another device.
TEST(FoundDeviceListTest, RouterLookupDoesNotFindARouterScWithThatMac) {
    FOUND_DEVICE_LIST list;
    const FOUND_DEVICE* sc = list.Add(RouterSc(kMacA));
    EXPECT_EQ(list.FindRouter(Router(kMacA).RouterInfo), nullptr);
    EXPECT_EQ(list.FindRouterSC(RouterSc(kMacA).RouterScInfo), sc);
}

TEST(FoundDeviceListTest, RouterScLookupDoesNotFindAPlainRouter) {
    FOUND_DEVICE_LIST list;
    list.Add(Router(kMacA));
    // The router's MAC does not make a gateway lookup succeed either.
    EXPECT_EQ(list.FindRouterSC(RouterSc(kMacA).RouterScInfo), nullptr);
    EXPECT_EQ(list.FindGateway(Gateway(kMacA, "g").GatewayInfo), nullptr);
}

TEST(FoundDeviceListTest, IoModulesMatchByKindAndSerialExactlyWithTheMagic) {
    struct Case {
        const char* name;
        DRAV2_INFO candidate;
        bool found;
    };
    DRAV2_INFO otherMac = IoModule("DRAV2-8DI", "Ab12");
    // Another MAC and name with the same kind and serial still match.
    otherMac.Mac = {1, 2, 3, 4, 5, 6};
    otherMac.Name = "renamed";
    DRAV2_INFO noMagic = IoModule("DRAV2-8DI", "Ab12");
    // Any magic other than Drav2Magic makes the candidate match nothing.
    noMagic.Magic = "DRAV2DB";
    const Case cases[] = {
        {"same kind and serial", IoModule("DRAV2-8DI", "Ab12"), true},
        {"other MAC and name", otherMac, true},
        {"serial differs in case", IoModule("DRAV2-8DI", "AB12"), false},
        {"kind differs in case", IoModule("drav2-8di", "Ab12"), false},
        {"other serial", IoModule("DRAV2-8DI", "Ab13"), false},
        {"candidate without magic", noMagic, false},
    };
    FOUND_DEVICE_LIST list;
    // A gateway comes first, so the module is not simply the only entry.
    list.Add(Gateway(kMacA, "gateway"));
    const FOUND_DEVICE* module = list.Add(IoModuleDevice("DRAV2-8DI", "Ab12"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.FindIoModule(c.candidate), c.found ? module : nullptr);
    }
}

TEST(FoundDeviceListTest, RemoveAndClearForgetEntries) {
    FOUND_DEVICE_LIST list;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);

    const FOUND_DEVICE* a = list.Add(Gateway(kMacA, "a"));
    const FOUND_DEVICE* b = list.Add(Gateway(kMacB, "b"));
    // Out-of-range indexes are ignored by Remove.
    list.Remove(-1);
    list.Remove(2);
    EXPECT_EQ(list.Count(), 2);

    list.Remove(0);
    EXPECT_EQ(list.Count(), 1);
    // After Remove(0), b sits at index 0, and a's MAC no longer matches anything.
    EXPECT_EQ(list.IndexOf(b), 0);
    EXPECT_EQ(list.FindGateway(Gateway(kMacA, "a").GatewayInfo), nullptr);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf(b), -1);
    EXPECT_EQ(list.IndexOf(a), -1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
}

} // namespace
