/*
 * Checks ApplyAnswer, which reads the answer family named by a thread's DeviceType and that
 * family's scratch record. It then adds an entry to a FOUND_DEVICE_LIST, updates the entry of the
 * same device, leaves that entry unchanged, or reports a refused password, and returns the outcome
 * together with the entry. Helpers build one answer per family, and Hold copies it into a thread,
 * so Deliver follows the order the handler needs: fill the thread, then apply. The fixture's log
 * collects every line written. DeviceRow turns an entry into its displayed device, name, address,
 * MAC and image index.
 */
#include "search/DeviceAnswers.h"

#include "LogToFile.h"
#include "search/Ipadr.h"
#include "support/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The result handler's rules, fed by search threads that are never started: each
// test fills a thread's scratch records as the parsers would and hands it over.
namespace {

// Two MACs one byte apart: answers carrying them are different devices of the same family.
constexpr MacAddress kMacA = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
constexpr MacAddress kMacB = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F};

// The IP text goes through TextToAddress, so the record holds the program's address value. No
// password is set unless a test adds one afterwards, and without one the new entry starts with
// Authorized 1.
GatewayInfo GatewayAnswer(const MacAddress& mac, const char* name, const char* ip) {
    GatewayInfo record;
    record.SetName(name);
    record.SetMac(mac);
    record.SetBaudRate(9600);
    record.SetStopBits(1);
    record.SetCurrentIp(TextToAddress(ip));
    return record;
}

// Shared by both router families. It sets the command status that a known entry checks when a
// command of ours is pending; the router cases below show that 1 there means refusal.
template <typename Record>
Record RouterAnswer(std::string_view magic, const MacAddress& mac, const char* name, const char* ip,
                    std::uint8_t commandStatus) {
    Record record;
    record.SetMagic(magic);
    record.SetMac(mac);
    record.SetName(name);
    record.SetCurrentIp(TextToAddress(ip));
    record.SetCommandStatus(commandStatus);
    return record;
}

RouterInfo Router(const MacAddress& mac, const char* name, const char* ip,
                  std::uint8_t commandStatus = 0) {
    return RouterAnswer<RouterInfo>(RouterMagic, mac, name, ip, commandStatus);
}

RouterScInfo RouterSc(const MacAddress& mac, const char* name, const char* ip,
                      std::uint8_t commandStatus = 0) {
    // A router/SC answer also carries a BSC port. The RouterPart of this record is what a new
    // router/SC entry keeps in its router area.
    RouterScInfo record = RouterAnswer<RouterScInfo>(RouterScMagic, mac, name, ip, commandStatus);
    record.SetBscPort(443);
    return record;
}

// I/O modules are matched by kind and serial, so the MAC and its text are fixed here, and only
// serial, name and address vary between tests.
DRAV2_INFO IoModule(const char* serial, const char* name, const char* ip) {
    DRAV2_INFO record;
    record.Magic = Drav2Magic;
    record.DeviceKind = "DRAV2-8DI";
    record.Version = "1.4";
    record.SerialNumber = serial;
    record.MacText = "0A:1B:2C:3D:4E:5F";
    record.Mac = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    record.Name = name;
    record.Address = TextToAddress(ip);
    return record;
}

// What the thread holds while it hands over one answer of each family.
void Hold(TVIRoduviThread& thread, const GatewayInfo& record) {
    // Only the named family's scratch record is replaced; the thread's other records keep whatever
    // earlier answers left there.
    thread.DeviceType = dtGateway;
    thread.GatewayInfo = record;
}
void Hold(TVIRoduviThread& thread, const DRAV2_INFO& record) {
    thread.DeviceType = dtIoModule;
    thread.IoModuleInfo = record;
}
void Hold(TVIRoduviThread& thread, const RouterInfo& record) {
    thread.DeviceType = dtRouter;
    thread.RouterInfo = record;
}
void Hold(TVIRoduviThread& thread, const RouterScInfo& record) {
    thread.DeviceType = dtRouterSC;
    thread.RouterScInfo = record;
}

// Each TEST_F gets a fresh fixture, so the log, the list and both threads start empty in every
// test.
class DeviceAnswersTest : public ::testing::Test {
protected:
    template <typename Record>
    TAnswerResult Deliver(TVIRoduviThread& thread, const Record& record) {
        Hold(thread, record);
        return ApplyAnswer(devices, thread);
    }

    // The log lines that contain text.
    std::vector<std::string> LogLines(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : log.Lines()) {
            // Plain substring match over every line written since the fixture was built, so counts
            // include lines from earlier steps of the same test.
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    TLogToFile log;
    TMainThreadQueue main;
    // Two threads on different interface addresses, and that address appears in each of their log
    // lines. Neither thread is started: each only holds scratch records and a task queue.
    TVIRoduviThread first{main, "10.77.1.1", {}};
    TVIRoduviThread second{main, "10.77.2.1", {}};
    // The list under test; tests that need a clean list for each case build their own.
    FOUND_DEVICE_LIST devices;
};

TEST_F(DeviceAnswersTest, ThreadWithoutARecognisedAnswerChangesAndLogsNothing) {
    Deliver(first, GatewayAnswer(kMacA, "gw", "10.77.1.50"));
    // Values the handler treats as no family. The scratch gateway record is still in place, so
    // Ignored shows that the family is taken from DeviceType alone.
    for (const std::int32_t deviceType : {0, 5, -1}) {
        SCOPED_TRACE(deviceType);
        first.DeviceType = deviceType;
        const TAnswerResult result = ApplyAnswer(devices, first);
        EXPECT_EQ(result.Outcome, TAnswerOutcome::Ignored);
        EXPECT_EQ(result.Entry, nullptr);
    }
    // Only the first Deliver counted: one entry and one Found line, so an ignored answer neither
    // adds nor logs anything.
    EXPECT_EQ(devices.Count(), 1);
    EXPECT_EQ(LogLines("Found").size(), 1U);
}

// Answer fills a thread with one family's first answer; the remaining fields are what the new
// entry, the log and DeviceRow must show afterwards.
struct FirstAnswerCase {
    const char* Label;
    std::function<void(TVIRoduviThread&)> Answer;
    std::int32_t DeviceType;
    std::uint8_t Authorized;
    const char* FoundLine;
    TDeviceRow Row;
};

TEST_F(DeviceAnswersTest, FirstAnswerOfEachFamilyAddsAnEntryOnTheDeliveringThread) {
    // A gateway with a stored password, whose entry starts with Authorized 0. Every other first
    // answer in these cases starts at 1.
    GatewayInfo protectedGateway = GatewayAnswer(kMacB, "locked", "10.77.1.51");
    protectedGateway.SetPassword("MTo=");
    const FirstAnswerCase cases[] = {
        {"gateway without password",
         [](TVIRoduviThread& t) { Hold(t, GatewayAnswer(kMacA, "Hall", "10.77.1.50")); },
         dtGateway,
         1,
         "Found 10.77.1.50 (00:1A:2B:3C:4D:5E)",
         {"KX-Gateway", "Hall", "10.77.1.50", "00:1A:2B:3C:4D:5E", 0}},
        {"gateway with a stored password",
         [&](TVIRoduviThread& t) { Hold(t, protectedGateway); },
         dtGateway,
         0,
         "Found 10.77.1.51 (00:1A:2B:3C:4D:5F)",
         {"KX-Gateway", "locked", "10.77.1.51", "00:1A:2B:3C:4D:5F", 0}},
        {"I/O module",
         [](TVIRoduviThread& t) { Hold(t, IoModule("S-0001", "Pump \xE4", "10.77.1.60")); },
         dtIoModule,
         1,
         "Found 10.77.1.60 (0A:1B:2C:3D:4E:5F)",
         {"DRAV2-8DI", "Pump \xE4", "10.77.1.60", "0A:1B:2C:3D:4E:5F", 1}},
        {"router",
         [](TVIRoduviThread& t) { Hold(t, Router(kMacA, "Roof", "10.77.1.70")); },
         dtRouter,
         1,
         "Found 10.77.1.70 (00:1A:2B:3C:4D:5E)",
         {"ZOR-RTR", "Roof", "10.77.1.70", "00:1A:2B:3C:4D:5E", 2}},
        {"router/SC",
         [](TVIRoduviThread& t) { Hold(t, RouterSc(kMacB, "Cellar", "10.77.1.80")); },
         dtRouterSC,
         1,
         "Found 10.77.1.80 (00:1A:2B:3C:4D:5F)",
         {"ZOR-RTR/SC", "Cellar", "10.77.1.80", "00:1A:2B:3C:4D:5F", 2}},
    };
    for (const FirstAnswerCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // A fresh list and thread per case, so each answer is the first. The log is shared, but
        // each FoundLine names a distinct address and MAC pair, so exactly one line matches.
        FOUND_DEVICE_LIST list;
        TVIRoduviThread thread(main, "10.77.1.1", {});
        c.Answer(thread);
        const TAnswerResult result = ApplyAnswer(list, thread);
        ASSERT_EQ(result.Outcome, TAnswerOutcome::Added);
        ASSERT_EQ(list.Count(), 1);
        // Entry points at the stored element itself, the one Get(0) returns.
        ASSERT_EQ(result.Entry, list.Get(0));
        const FOUND_DEVICE& entry = *result.Entry;
        EXPECT_EQ(entry.DeviceType, c.DeviceType);
        // The entry remembers the thread that delivered it; later answers from other threads leave
        // this unchanged, as the next tests show.
        EXPECT_EQ(entry.Thread, &thread);
        EXPECT_EQ(entry.Authorized, c.Authorized);
        EXPECT_EQ(entry.CommandPending, 0);
        const std::vector<std::string> found =
            LogLines(std::string("INF: Interface 10.77.1.1: ") + c.FoundLine);
        EXPECT_EQ(found.size(), 1U);
        // The image index is 0 for a gateway, 1 for an I/O module and 2 for both router families.
        const TDeviceRow row = DeviceRow(entry);
        EXPECT_EQ(row.Device, c.Row.Device);
        EXPECT_EQ(row.Name, c.Row.Name);
        EXPECT_EQ(row.Ip, c.Row.Ip);
        EXPECT_EQ(row.Mac, c.Row.Mac);
        EXPECT_EQ(row.Image, c.Row.Image);
    }
}

TEST_F(DeviceAnswersTest, NewEntryOwnsCopiesOfTheRecordsOfItsFamilyOnly) {
    const RouterScInfo answer = RouterSc(kMacA, "Cellar", "10.77.1.80");
    const TAnswerResult result = Deliver(first, answer);
    // The scratch record is overwritten after it was handed over; the entry must be unaffected,
    // which shows ApplyAnswer copied it.
    first.RouterScInfo.SetName("scratch reused");
    ASSERT_NE(result.Entry, nullptr);
    EXPECT_EQ(result.Entry->RouterScInfo, answer);
    // A router/SC entry also fills its router area from the answer's router part, while its
    // gateway and I/O areas stay default.
    EXPECT_EQ(result.Entry->RouterInfo, answer.RouterPart());
    EXPECT_EQ(result.Entry->GatewayInfo, GatewayInfo());
    EXPECT_TRUE(result.Entry->IoModuleInfo.Magic.empty());

    const DRAV2_INFO module = IoModule("S-0001", "Pump", "10.77.1.60");
    // A second answer on the same thread: the I/O entry copies only its own record, so its router
    // area stays default.
    const TAnswerResult added = Deliver(first, module);
    first.IoModuleInfo.Name = "scratch reused";
    ASSERT_NE(added.Entry, nullptr);
    EXPECT_EQ(added.Entry->IoModuleInfo.Name, "Pump");
    EXPECT_EQ(added.Entry->IoModuleInfo.Address, module.Address);
    EXPECT_EQ(added.Entry->RouterInfo, RouterInfo());
}

TEST_F(DeviceAnswersTest, SameGatewayThroughTwoInterfacesIsOneEntryOfTheFirstThread) {
    const TAnswerResult one = Deliver(first, GatewayAnswer(kMacA, "Hall", "10.77.1.50"));
    // Same MAC arriving through the second interface. The existing entry is updated and still
    // belongs to the first thread, yet the answer is logged on its own interface.
    const TAnswerResult two = Deliver(second, GatewayAnswer(kMacA, "Hall", "10.77.2.50"));
    EXPECT_EQ(one.Outcome, TAnswerOutcome::Added);
    EXPECT_EQ(two.Outcome, TAnswerOutcome::Updated);
    EXPECT_EQ(two.Entry, one.Entry);
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(devices.Get(0)->Thread, &first);
    EXPECT_EQ(LogLines("INF: Interface 10.77.1.1: Found 10.77.1.50").size(), 1U);
    EXPECT_EQ(LogLines("INF: Interface 10.77.2.1: Found 10.77.2.50").size(), 1U);
}

TEST_F(DeviceAnswersTest, GatewayThatChangesNameAndAddressKeepsItsRowAndFlags) {
    GatewayInfo locked = GatewayAnswer(kMacA, "Hall", "10.77.1.50");
    locked.SetPassword("MTphYmM=");
    Deliver(first, locked);
    // The row taken before the change, to show that Device and Mac stay while Name and Ip follow
    // the new record.
    const TDeviceRow before = DeviceRow(*devices.Get(0));
    const GatewayInfo renamed = GatewayAnswer(kMacA, "Hall 2", "10.77.1.99");
    const TAnswerResult result = Deliver(first, renamed);
    EXPECT_EQ(result.Outcome, TAnswerOutcome::Updated);
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(devices.Get(0)->GatewayInfo, renamed);
    EXPECT_EQ(devices.Get(0)->Authorized, 0) << "set at creation only";
    const TDeviceRow after = DeviceRow(*devices.Get(0));
    EXPECT_EQ(after.Name, "Hall 2");
    EXPECT_EQ(after.Ip, "10.77.1.99");
    EXPECT_EQ(after.Device, before.Device);
    EXPECT_EQ(after.Mac, before.Mac);
}

TEST_F(DeviceAnswersTest, DevicesWithOtherMacsOrOfOtherFamiliesGetEntriesOfTheirOwn) {
    Deliver(first, GatewayAnswer(kMacA, "gw", "10.77.1.50"));
    Deliver(first, GatewayAnswer(kMacB, "gw", "10.77.1.50"));
    Deliver(first, Router(kMacA, "rtr", "10.77.1.70"));
    Deliver(first, IoModule("S-0001", "io", "10.77.1.60"));
    // A serial that differs only in case is another module, because matching is case-sensitive.
    Deliver(first, IoModule("s-0001", "io", "10.77.1.60"));
    // Entries stay in arrival order, which the family check below relies on.
    ASSERT_EQ(devices.Count(), 5);
    const std::int32_t families[] = {dtGateway, dtGateway, dtRouter, dtIoModule, dtIoModule};
    for (int i = 0; i < devices.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices.Get(i)->DeviceType, families[i]);
    }
}

TEST_F(DeviceAnswersTest, KnownIoModuleKeepsItsFirstAnswer) {
    const TAnswerResult added = Deliver(first, IoModule("S-0001", "Pump", "10.77.1.60"));
    // Same kind and serial from another interface gives Unchanged. The first record, its address
    // and its thread stay, though the answer is still logged.
    const TAnswerResult again = Deliver(second, IoModule("S-0001", "Renamed", "10.77.2.60"));
    EXPECT_EQ(again.Outcome, TAnswerOutcome::Unchanged);
    EXPECT_EQ(again.Entry, added.Entry);
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(devices.Get(0)->IoModuleInfo.Name, "Pump");
    EXPECT_EQ(DeviceRow(*devices.Get(0)).Ip, "10.77.1.60");
    EXPECT_EQ(devices.Get(0)->Thread, &first);
    EXPECT_EQ(LogLines("INF: Interface 10.77.2.1: Found 10.77.2.60").size(), 1U);
}

// A known router answering while a command of ours may be outstanding.
struct RouterAnswerCase {
    const char* Label;
    bool Sc;
    // Value written into the known entry before the second answer arrives.
    std::uint8_t CommandPending;
    // Status carried by the second answer.
    std::uint8_t CommandStatus;
    TAnswerOutcome Outcome;
    // Whether the entry's record becomes the second answer.
    bool RecordTaken;
};

TEST_F(DeviceAnswersTest, KnownRouterTakesTheAnswerUnlessItRefusesOurPassword) {
    // Only pending 1 together with status 1 is a refusal. Status 1 with nothing pending, or status
    // 0 or 2 while a command is pending, is an ordinary update.
    const RouterAnswerCase cases[] = {
        {"router, nothing pending", false, 0, 0, TAnswerOutcome::Updated, true},
        {"router, status 1 but nothing pending", false, 0, 1, TAnswerOutcome::Updated, true},
        {"router, pending and accepted", false, 1, 0, TAnswerOutcome::Updated, true},
        {"router, pending and status 2", false, 1, 2, TAnswerOutcome::Updated, true},
        {"router, pending and refused", false, 1, 1, TAnswerOutcome::PasswordRefused, false},
        {"router/SC, status 1 but nothing pending", true, 0, 1, TAnswerOutcome::Updated, true},
        {"router/SC, pending and accepted", true, 1, 0, TAnswerOutcome::Updated, true},
        {"router/SC, pending and refused", true, 1, 1, TAnswerOutcome::PasswordRefused, false},
    };
    for (const RouterAnswerCase& c : cases) {
        SCOPED_TRACE(c.Label);
        FOUND_DEVICE_LIST list;
        // Old and new records differ in name and address, so the row shows which of them the entry
        // holds.
        const RouterInfo router = Router(kMacA, "old", "10.77.1.70");
        const RouterScInfo routerSc = RouterSc(kMacA, "old", "10.77.1.70");
        const RouterInfo newRouter = Router(kMacA, "new", "10.77.1.71", c.CommandStatus);
        const RouterScInfo newRouterSc = RouterSc(kMacA, "new", "10.77.1.71", c.CommandStatus);
        c.Sc ? Hold(first, routerSc) : Hold(first, router);
        // The first answer creates the entry. CommandPending is then set directly, with no command
        // queued on the thread, and that is enough for a status-1 answer to count as the verdict.
        FOUND_DEVICE* entry = ApplyAnswer(list, first).Entry;
        ASSERT_NE(entry, nullptr);
        entry->CommandPending = c.CommandPending;

        c.Sc ? Hold(first, newRouterSc) : Hold(first, newRouter);
        const TAnswerResult result = ApplyAnswer(list, first);
        EXPECT_EQ(result.Outcome, c.Outcome);
        EXPECT_EQ(result.Entry, entry);
        EXPECT_EQ(list.Count(), 1);
        // Every answer from a known router clears CommandPending here, whether it was refused or
        // taken.
        EXPECT_EQ(entry->CommandPending, 0);
        if (c.Sc) {
            EXPECT_EQ(entry->RouterScInfo, c.RecordTaken ? newRouterSc : routerSc);
            EXPECT_EQ(entry->RouterInfo, routerSc.RouterPart()) << "kept from the creation";
        } else {
            EXPECT_EQ(entry->RouterInfo, c.RecordTaken ? newRouter : router);
        }
        // A router/SC row takes its name from the router/SC record, because its router area still
        // says old.
        EXPECT_EQ(DeviceRow(*entry).Name, c.RecordTaken ? "new" : "old");
    }
}

TEST_F(DeviceAnswersTest, RefusalIsReportedOnceAndTheNextAnswerIsTakenEvenWithStatusOne) {
    FOUND_DEVICE* entry = Deliver(first, Router(kMacA, "old", "10.77.1.70")).Entry;
    ASSERT_NE(entry, nullptr);
    entry->CommandPending = 1;
    // The refused answer is not taken, and CommandPending drops to 0, so the next status-1 answer
    // is no longer a verdict and is taken.
    EXPECT_EQ(Deliver(first, Router(kMacA, "refused", "10.77.1.70", 1)).Outcome,
              TAnswerOutcome::PasswordRefused);
    EXPECT_EQ(entry->RouterInfo.Name(), "old");
    const RouterInfo still = Router(kMacA, "still one", "10.77.1.70", 1);
    EXPECT_EQ(Deliver(first, still).Outcome, TAnswerOutcome::Updated);
    EXPECT_EQ(entry->RouterInfo, still);
    EXPECT_EQ(LogLines("Found 10.77.1.70").size(), 3U) << "every answer is logged";
}

// A command waits in its thread's queue until the thread's next pass; answers to an
// earlier probe that arrive meanwhile (even one saying 1, from an older command) are
// no verdict on it, and must not end the wait before the command has left.
TEST_F(DeviceAnswersTest, OnlyAnAnswerAfterTheCommandLeftIsItsVerdict) {
    FOUND_DEVICE* entry = Deliver(first, Router(kMacA, "old", "10.77.1.70")).Entry;
    ASSERT_NE(entry, nullptr);
    entry->CommandPending = 1;
    // The ticket ties the pending flag to the command waiting in the thread's queue.
    entry->CommandTicket = first.AddRouterCommand(std::vector<std::uint8_t>(RouterTaskBytes));

    // The task is still queued, so this status-1 answer is a plain update and the wait goes on.
    EXPECT_EQ(Deliver(first, Router(kMacA, "before", "10.77.1.70", 1)).Outcome,
              TAnswerOutcome::Updated);
    EXPECT_EQ(entry->CommandPending, 1) << "the command has not left yet";

    THREAD_TASK sent;
    // TakeTask removes the command from the queue as the thread's next pass would; from here on, a
    // status-1 answer is the verdict.
    ASSERT_TRUE(first.Tasks.TakeTask(sent));
    EXPECT_EQ(Deliver(first, Router(kMacA, "after", "10.77.1.70", 1)).Outcome,
              TAnswerOutcome::PasswordRefused);
    EXPECT_EQ(entry->CommandPending, 0);
    // The refused answer is not taken, so the record is the one that arrived before the command
    // left.
    EXPECT_EQ(entry->RouterInfo.Name(), "before");
}

TEST_F(DeviceAnswersTest, AnAnswerOfAnotherFamilyWithTheSameMacIsAnotherDevice) {
    // A router/SC keeps its first 200 bytes in the router area, and a router entry has
    // zeros in its router/SC area: neither may take the other family's answers, or the
    // second device would never get a row.
    FOUND_DEVICE* sc = Deliver(first, RouterSc(kMacA, "sc", "10.77.1.80")).Entry;
    ASSERT_NE(sc, nullptr);
    const TAnswerResult byRouter = Deliver(first, Router(kMacA, "plain", "10.77.1.81"));
    EXPECT_EQ(byRouter.Outcome, TAnswerOutcome::Added);
    EXPECT_NE(byRouter.Entry, sc);
    EXPECT_EQ(sc->RouterInfo.Name(), "sc") << "the router/SC entry keeps its record";

    // The reverse order: a plain router first, then a router/SC with the same MAC.
    FOUND_DEVICE* router = Deliver(first, Router(kMacB, "rtr", "10.77.1.90")).Entry;
    const TAnswerResult bySc = Deliver(first, RouterSc(kMacB, "sc2", "10.77.1.91"));
    EXPECT_EQ(bySc.Outcome, TAnswerOutcome::Added);
    EXPECT_NE(bySc.Entry, router);
    EXPECT_EQ(devices.Count(), 4);
    // One row per device, in arrival order.
    const std::vector<std::string> names = {"sc", "plain", "rtr", "sc2"};
    for (int i = 0; i < devices.Count(); ++i) {
        EXPECT_EQ(DeviceRow(*devices.Get(i)).Name, names[static_cast<std::size_t>(i)]);
    }
}

// One broken or hostile answer with an all-zero MAC must not hide a device that
// answered before it, whatever its family.
TEST_F(DeviceAnswersTest, AnAllZeroMacIsListedBesideTheDevicesOfOtherFamilies) {
    Deliver(first, IoModule("S-0001", "io", "10.77.1.60"));
    const TAnswerResult gateway =
        Deliver(first, GatewayAnswer(MacAddress{}, "zero gw", "10.77.1.61"));
    EXPECT_EQ(gateway.Outcome, TAnswerOutcome::Added);
    const TAnswerResult router = Deliver(first, Router(MacAddress{}, "zero rtr", "10.77.1.62"));
    EXPECT_EQ(router.Outcome, TAnswerOutcome::Added);
    // Each of the three answers got its own entry.
    EXPECT_EQ(devices.Count(), 3);
}

TEST_F(DeviceAnswersTest, BlankEntryHasAnEmptyRow) {
    // A default entry has no family, so every column is empty and the image is 0.
    const TDeviceRow row = DeviceRow(FOUND_DEVICE());
    EXPECT_EQ(row.Device, "");
    EXPECT_EQ(row.Name, "");
    EXPECT_EQ(row.Ip, "");
    EXPECT_EQ(row.Mac, "");
    EXPECT_EQ(row.Image, 0);
}

} // namespace
