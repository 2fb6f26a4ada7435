/*
 * Runs the real search thread against a fake device in a lab namespace. After Start, a
 * TVIRoduviThread sends two probes from its interface address, and the device answers to the
 * probe's source port. Each recognized answer is handed over through the main-thread queue to the
 * result handler, which the fixture records in handed. The test thread is the main thread, so
 * nothing is handed over until it pumps the queue. Log output goes to a file that TLogToFile reads
 * back as lines, and several tests expect it to stay empty.
 */
#include "LabDevice.h"
#include "LogToFile.h"
#include "search/LocalInterfaces.h"
#include "search/VIRoduviThread.h"
#include "search/VIRoduviThreadList.h"
#include "support/Log.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The device listens here, so the thread's probes and commands must be addressed to this port for
// Receive to see them.
constexpr std::uint16_t kDevicePort = 1030;
// Long enough for any answer in the lab; only a broken search ever waits it out.
constexpr std::chrono::milliseconds kPatience{20000};

// Copies the characters without a terminator, so Bytes("DRAV2?") is six bytes, the exact probe on
// the wire.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Only the last byte varies, so a MAC compared against Mac(n) tells which answer a hand-over came
// from.
MacAddress Mac(std::uint8_t last) {
    return {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last};
}

// Builds a well-formed gateway record; the baud rate and stop bits are only there to fill the
// record.
std::vector<std::uint8_t> GatewayAnswer(const MacAddress& mac) {
    GatewayInfo record;
    record.SetName("gateway");
    record.SetMac(mac);
    record.SetBaudRate(9600);
    record.SetStopBits(1);
    return {record.Bytes().begin(), record.Bytes().end()};
}

std::vector<std::uint8_t> RouterAnswer(const MacAddress& mac) {
    RouterInfo record;
    record.SetMagic(RouterMagic);
    record.SetMac(mac);
    return {record.Bytes().begin(), record.Bytes().end()};
}

std::vector<std::uint8_t> RouterScAnswer(const MacAddress& mac) {
    RouterScInfo record;
    record.SetMagic(RouterScMagic);
    record.SetMac(mac);
    return {record.Bytes().begin(), record.Bytes().end()};
}

std::vector<std::uint8_t> IoModuleAnswer(const MacAddress& mac) {
    DRAV2_INFO record;
    record.Magic = Drav2Magic;
    record.DeviceKind = "DRAV2-8DI";
    record.SerialNumber = "00042";
    record.Mac = mac;
    record.Name = "module";
    std::string datagram;
    // A build failure is recorded as a test failure, but whatever the datagram holds is still
    // sent.
    EXPECT_TRUE(BuildDrav2Answer(record, datagram));
    return Bytes(datagram);
}

// What the result handler saw of one hand-over.
struct THandOver {
    std::string InterfaceAddress;
    std::int32_t DeviceType = dtNone;
    MacAddress Mac{};
    std::uint32_t IoModuleAddress = 0;
};

// Reads the MAC from the record that DeviceType selects; dtNone or any other value gives an
// all-zero MAC.
MacAddress MacOf(const TVIRoduviThread& thread) {
    switch (thread.DeviceType) {
    case dtGateway:
        return thread.GatewayInfo.Mac();
    case dtRouter:
        return thread.RouterInfo.Mac();
    case dtRouterSC:
        return thread.RouterScInfo.Mac();
    case dtIoModule:
        return thread.IoModuleInfo.Mac;
    default:
        return {};
    }
}

// Log lines start with a stamp, so the tests match only their tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class SearchLabTest : public ::testing::Test {
protected:
    std::vector<std::string> LogLines() const { return log.Lines(); }

    // Receives the two probes of one thread, gateway probe first, and returns where
    // they came from.
    sockaddr_in ExpectProbes(TLabDevice& device) {
        sockaddr_in source{};
        for (const char* probe : {"KX-TCPGateway", "DRAV2?"}) {
            const auto received = device.Receive();
            if (!received) {
                ADD_FAILURE() << "no probe " << probe;
                return source;
            }
            EXPECT_EQ(received->Bytes, Bytes(probe));
            source = received->Source;
        }
        return source;
    }

    // Runs queued main-thread calls until handed has count entries; it returns false once
    // kPatience has passed.
    bool PumpUntilHandled(std::size_t count) {
        return main.PumpUntil([this, count] { return handed.size() >= count; }, kPatience);
    }

    // Dereferenced without a check because main refuses to run any test when FromEnvironment is
    // empty.
    const TLab lab = *TLab::FromEnvironment();
    TLogToFile log;
    TMainThreadQueue main;
    std::vector<THandOver> handed;
    // Runs on the test thread during a pump, so pushing to handed needs no lock.
    TResultHandler handler = [this](TVIRoduviThread& thread) {
        handed.push_back({thread.InterfaceAddress, thread.DeviceType, MacOf(thread),
                          thread.IoModuleInfo.Address});
    };
};

TEST_F(SearchLabTest, EveryFamilyIsHandedOverWithItsTypeHoweverItIsAddressed) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> answer;
        std::int32_t type;
        std::string destination; // empty: the probe's source address
    };
    // Four families over three kinds of destination: the pc's unicast address, the limited
    // broadcast, and the /24 broadcast of the pc's network.
    const Case cases[] = {
        {"router by unicast", RouterAnswer(Mac(1)), dtRouter, ""},
        {"router/SC by limited broadcast", RouterScAnswer(Mac(2)), dtRouterSC, "255.255.255.255"},
        {"gateway by subnet broadcast", GatewayAnswer(Mac(3)), dtGateway,
         SubnetBroadcastOf(lab.PcAddress)},
        {"I/O module by unicast", IoModuleAnswer(Mac(4)), dtIoModule, ""},
    };
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThread thread(main, lab.PcAddress, handler);
    thread.Start();
    const sockaddr_in probe = ExpectProbes(device);
    // The probes leave from the interface address the thread was given.
    EXPECT_EQ(probe.sin_addr.s_addr, AddressOf(lab.PcAddress));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string to = c.destination.empty() ? lab.PcAddress : c.destination;
        // Answers go back to the probe's source port, which the thread listens on; ntohs turns it
        // into the host-order value Send expects.
        ASSERT_TRUE(device.Send(to, ntohs(probe.sin_port), c.answer));
        // Waits for i + 1 hand-overs, so each row sees only its own answer arrive.
        ASSERT_TRUE(PumpUntilHandled(i + 1));
        EXPECT_EQ(handed[i].DeviceType, c.type);
        EXPECT_EQ(handed[i].InterfaceAddress, lab.PcAddress);
        // Row i answers with Mac(i + 1), so a hand-over taken from the wrong datagram shows up as
        // the wrong MAC.
        EXPECT_EQ(handed[i].Mac, Mac(static_cast<std::uint8_t>(i + 1)));
    }
    // For an I/O module the address is taken from the datagram's source, the device's Dev1Address.
    EXPECT_EQ(handed.back().IoModuleAddress, AddressOf(lab.Dev1Address))
        << "the source of the datagram";
    EXPECT_EQ(thread.DeviceType, dtIoModule) << "the last hand-over's family stays";
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(SearchLabTest, UnknownDatagramIsLoggedWithItsHexDumpAndNotHandedOver) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThread thread(main, lab.PcAddress, handler);
    thread.Start();
    const sockaddr_in probe = ExpectProbes(device);
    // The unknown datagram goes first. The gateway hand-over that follows proves it was already
    // read, so its two log lines must be there by then.
    ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(probe.sin_port), {0x01, 0xAB, 0x00}));
    ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(probe.sin_port), GatewayAnswer(Mac(9))));
    ASSERT_TRUE(PumpUntilHandled(1));
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0].DeviceType, dtGateway);

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2U);
    const std::string unknown = "INF: Thread " + lab.PcAddress + ": unknown device (datalen=3)";
    EXPECT_TRUE(EndsWith(lines[0], unknown)) << lines[0];
    EXPECT_GT(lines[0].size(), unknown.size()) << "the line is stamped";
    // The hex dump gives two upper-case hex digits and a space for each byte, including after the
    // last one.
    EXPECT_EQ(lines[1], "INF: Packet Data> Data:01 AB 00 ");
}

TEST_F(SearchLabTest, EmptyDatagramDoesNotBlockTheAnswersBehindIt) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThread thread(main, lab.PcAddress, handler);
    thread.Start();
    const sockaddr_in probe = ExpectProbes(device);
    // A zero-length UDP datagram is still a datagram; the thread must skip it without logging or
    // stopping.
    ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(probe.sin_port), {}));
    ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(probe.sin_port), GatewayAnswer(Mac(5))));
    ASSERT_TRUE(PumpUntilHandled(1));
    EXPECT_EQ(handed[0].Mac, Mac(5));
    EXPECT_TRUE(LogLines().empty());
}

// Each row queues its tasks before the thread starts, then one search task as an end
// mark: after the first probes the device must see exactly the row's datagrams and
// then the probes again.
TEST_F(SearchLabTest, QueuedTasksAreSentOnePerPassWithTheirWireLength) {
    // Byte 7 holds the item count. With 20 the wire length is 29, and with 0 it is 9, so a gateway
    // command goes out as 9 bytes plus the count.
    std::vector<std::uint8_t> gateway(GatewayTaskBytes, 0xC3);
    gateway[7] = 20;
    std::vector<std::uint8_t> emptyGateway(GatewayTaskBytes, 0x5A);
    emptyGateway[7] = 0;
    // The bytes count up from zero, so a router command is expected whole, at RouterTaskBytes,
    // with any shift showing.
    std::vector<std::uint8_t> router(RouterTaskBytes);
    for (std::size_t i = 0; i < router.size(); ++i) {
        router[i] = static_cast<std::uint8_t>(i);
    }
    // Kind 7 is neither command kind, and the row expects nothing sent for it.
    THREAD_TASK unknown;
    unknown.Kind = 7;
    unknown.Data[0] = 0x99;
    struct Case {
        const char* name;
        std::vector<THREAD_TASK> tasks;
        std::vector<std::vector<std::uint8_t>> sent;
    };
    // Builds each task through a list so that Kind and Data are laid out exactly as the list's Add
    // methods lay them out.
    const auto task = [](std::int32_t kind, const std::vector<std::uint8_t>& frame) {
        THREAD_TASK_LIST list;
        if (kind == tkGatewayCommand) {
            list.AddGatewayCommand(frame);
        } else {
            list.AddRouterCommand(frame);
        }
        THREAD_TASK made;
        list.TakeTask(made);
        return made;
    };
    const auto first = [](const std::vector<std::uint8_t>& bytes, std::size_t count) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(count));
    };
    const Case cases[] = {
        {"gateway command with 20 item bytes",
         {task(tkGatewayCommand, gateway)},
         {first(gateway, 29)}},
        {"gateway command without items",
         {task(tkGatewayCommand, emptyGateway)},
         {first(emptyGateway, 9)}},
        {"router command", {task(tkRouterCommand, router)}, {router}},
        {"unknown kind sends nothing", {unknown}, {}},
        {"two commands go out in order",
         {task(tkRouterCommand, router), task(tkGatewayCommand, gateway)},
         {router, first(gateway, 29)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device and thread for each row, so no socket or queued task carries over to the
        // next row.
        TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
        TVIRoduviThread thread(main, lab.PcAddress, handler);
        for (const THREAD_TASK& queued : c.tasks) {
            thread.Tasks.Add(queued);
        }
        // The search queued last acts as an end mark: the second ExpectProbes proves every earlier
        // task was taken and sent before it.
        thread.AddSearch();
        thread.Start();
        ExpectProbes(device);
        for (const auto& expected : c.sent) {
            const auto received = device.Receive();
            ASSERT_TRUE(received);
            EXPECT_EQ(received->Bytes, expected);
            EXPECT_EQ(received->Source.sin_addr.s_addr, AddressOf(lab.PcAddress));
        }
        ExpectProbes(device);
        // The end mark was taken too, so the queue is empty.
        EXPECT_EQ(thread.Tasks.Count(), 0U);
    }
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(SearchLabTest, TerminateEndsAWaitingThreadWhichClosesItsOwnSocket) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThread thread(main, lab.PcAddress, handler);
    thread.Start();
    ExpectProbes(device);
    // The thread is waiting for a datagram here; Terminate must get it out of that wait for
    // WaitFor to return.
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    // The thread closes and resets its own socket on the way out.
    EXPECT_EQ(thread.Udp.Socket, NoSocket);
    EXPECT_FALSE(thread.Udp.IsOpen);
    EXPECT_TRUE(handed.empty());
}

TEST_F(SearchLabTest, OpenFailureIsLoggedAndTheThreadEndsWithoutSending) {
    TVIRoduviThread thread(main, "10.77.9.9", handler);
    thread.AddSearch();
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    // The thread ends before taking any task, so the queued search is still there.
    EXPECT_EQ(thread.Tasks.Count(), 1U);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(EndsWith(lines[0], "ERR: Unable start search on 10.77.9.9 (Error: " +
                                       SystemErrorText(EADDRNOTAVAIL) + ")"))
        << lines[0];
}

TEST_F(SearchLabTest, TwoAddressesOfOneInterfaceGiveTwoThreadsWithTheirOwnAnswers) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThreadList threads(main, handler);
    threads.AddThread(lab.PcAddress);
    // The second thread is added only after the first one's probes, so each pair can be told apart
    // by its source.
    const sockaddr_in firstProbe = ExpectProbes(device);
    threads.AddThread(lab.PcSecondAddress);
    const sockaddr_in secondProbe = ExpectProbes(device);
    EXPECT_EQ(firstProbe.sin_addr.s_addr, AddressOf(lab.PcAddress));
    EXPECT_EQ(secondProbe.sin_addr.s_addr, AddressOf(lab.PcSecondAddress));

    // With a broadcast destination, only the port picks which thread gets the answer.
    ASSERT_TRUE(device.Send("255.255.255.255", ntohs(firstProbe.sin_port), GatewayAnswer(Mac(1))));
    ASSERT_TRUE(PumpUntilHandled(1));
    ASSERT_TRUE(device.Send("255.255.255.255", ntohs(secondProbe.sin_port), GatewayAnswer(Mac(2))));
    ASSERT_TRUE(PumpUntilHandled(2));
    EXPECT_EQ(handed[0].InterfaceAddress, lab.PcAddress);
    EXPECT_EQ(handed[0].Mac, Mac(1));
    EXPECT_EQ(handed[1].InterfaceAddress, lab.PcSecondAddress);
    EXPECT_EQ(handed[1].Mac, Mac(2));

    // Both threads probe again at once; each one's probes keep their own order.
    threads.StartSearch();
    // Keyed by source address: the two threads may interleave, but each thread's own probes must
    // keep their order.
    std::map<std::uint32_t, std::vector<std::vector<std::uint8_t>>> probes;
    for (int n = 0; n < 4; ++n) {
        const auto received = device.Receive();
        ASSERT_TRUE(received);
        probes[received->Source.sin_addr.s_addr].push_back(received->Bytes);
    }
    const std::vector<std::vector<std::uint8_t>> pair = {Bytes("KX-TCPGateway"), Bytes("DRAV2?")};
    EXPECT_EQ(probes[AddressOf(lab.PcAddress)], pair);
    EXPECT_EQ(probes[AddressOf(lab.PcSecondAddress)], pair);
}

// An error in the result handler ends the search of that one interface: it is logged
// and told, once, and the interfaces beside it go on.
TEST_F(SearchLabTest, AnErrorInTheResultHandlerStopsOnlyItsInterfaceAndIsTold) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    std::vector<std::string> failures;
    // The handler throws for the first interface only; the second callback receives the
    // exception's message as the reason.
    TVIRoduviThreadList threads(
        main,
        [this](TVIRoduviThread& thread) {
            if (thread.InterfaceAddress == lab.PcAddress) {
                throw std::runtime_error("handler broke");
            }
            handler(thread);
        },
        [&failures](TVIRoduviThread& thread, const std::string& reason) {
            failures.push_back(thread.InterfaceAddress + ": " + reason);
        });
    threads.AddThread(lab.PcAddress);
    const sockaddr_in firstProbe = ExpectProbes(device);
    threads.AddThread(lab.PcSecondAddress);
    const sockaddr_in secondProbe = ExpectProbes(device);

    ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(firstProbe.sin_port), GatewayAnswer(Mac(1))));
    // Pumping serves the hand-over that throws, and the failure is told on the main thread.
    ASSERT_TRUE(main.PumpUntil([&failures] { return !failures.empty(); }, kPatience));
    threads.Get(0)->WaitFor();
    EXPECT_TRUE(threads.Get(0)->Finished());
    EXPECT_EQ(failures, std::vector<std::string>{lab.PcAddress + ": handler broke"});
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(
        EndsWith(lines[0], "ERR: Thread " + lab.PcAddress + ": search stopped (handler broke)"))
        << lines[0];

    // The second interface still answers after the first one has stopped.
    ASSERT_TRUE(
        device.Send(lab.PcSecondAddress, ntohs(secondProbe.sin_port), GatewayAnswer(Mac(2))));
    ASSERT_TRUE(PumpUntilHandled(1));
    EXPECT_EQ(handed[0].InterfaceAddress, lab.PcSecondAddress);
    // Still one failure, so the broken interface was told only once.
    EXPECT_EQ(failures.size(), 1U);
}

// The thread is blocked in a hand-over that the main thread has not served when the
// list is destroyed; stopping it must serve the hand-over instead of waiting forever.
TEST_F(SearchLabTest, ClearServesTheHandOverOfABlockedThread) {
    std::mutex lock;
    std::condition_variable queued;
    bool handOverWaiting = false;
    // The wake callback runs when a call is queued. Here it only signals the test, which never
    // pumps, so the hand-over stays pending.
    TMainThreadQueue waking([&] {
        std::lock_guard<std::mutex> held(lock);
        handOverWaiting = true;
        queued.notify_all();
    });
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThreadList threads(waking, handler);
    threads.AddThread(lab.PcAddress);
    const sockaddr_in probe = ExpectProbes(device);
    ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(probe.sin_port), GatewayAnswer(Mac(7))));
    {
        std::unique_lock<std::mutex> held(lock);
        ASSERT_TRUE(queued.wait_for(held, kPatience, [&] { return handOverWaiting; }));
    }
    EXPECT_TRUE(handed.empty());
    // Clear must run the pending hand-over itself; otherwise the blocked thread could never end.
    threads.Clear();
    EXPECT_EQ(threads.Count(), 0);
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0].Mac, Mac(7));
}

// While the main thread is busy the answers of many devices wait in the endpoint's
// receive buffer; none may be lost.
TEST_F(SearchLabTest, ABurstOfAnswersWaitsForTheMainThreadWithoutLoss) {
    // All 500 answers are sent before any pumping. The thread blocks in each hand-over, so the
    // rest must wait in the socket's receive buffer.
    constexpr int kDevices = 500;
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TVIRoduviThread thread(main, lab.PcAddress, handler);
    thread.Start();
    const sockaddr_in probe = ExpectProbes(device);
    for (int n = 0; n < kDevices; ++n) {
        GatewayInfo record;
        record.SetName("gateway");
        record.SetMac(
            {0x02, 0, 0, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        record.SetBaudRate(115200);
        record.SetStopBits(2);
        ASSERT_TRUE(device.Send(lab.PcAddress, ntohs(probe.sin_port),
                                {record.Bytes().begin(), record.Bytes().end()}));
    }
    // EXPECT rather than ASSERT, so the order check below still runs on whatever did arrive.
    EXPECT_TRUE(PumpUntilHandled(kDevices)) << handed.size() << " of " << kDevices;
    for (int n = 0; n < static_cast<int>(handed.size()); ++n) {
        // Byte 5 wraps every 256 (n = 300 gives 44), so this checks that answers arrive in the
        // order sent, not only how many arrive.
        EXPECT_EQ(handed[static_cast<std::size_t>(n)].Mac[5], static_cast<std::uint8_t>(n));
    }
}

TEST_F(SearchLabTest, InterfacesOfThePcAreListedInAddressOrderAndLogged) {
    // The pc's addresses in the lab's dotted order. Enumerating must also log them with the same
    // heading and numbering as LogInterfaces.
    const std::vector<std::string> expected = {lab.PcAddress, lab.PcOtherAddress,
                                               lab.PcSecondAddress};
    EXPECT_EQ(EnumerateInterfaces(), expected);
    std::vector<std::string> lines = {" Found network interfaces:"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        lines.push_back(" " + std::to_string(i + 1) + ". " + expected[i]);
    }
    EXPECT_EQ(LogLines(), lines);
}

} // namespace
