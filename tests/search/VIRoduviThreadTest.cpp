/*
 * Checks TVIRoduviThread and TVIRoduviThreadList without network traffic: a thread built with an
 * empty interface address finishes right after Start. Its task queue and the list's bookkeeping
 * can then be inspected without racing a running search. The fixture supplies the main-thread
 * queue, a result handler that counts its calls, and a TLogToFile whose Exists shows whether
 * anything was logged.
 */
#include "search/VIRoduviThread.h"

#include "LogToFile.h"
#include "search/VIRoduviThreadList.h"
#include "support/Log.h"

#include <gtest/gtest.h>

#include <vector>

// Search threads that never reach the network: an empty interface address ends the
// thread before any socket exists.
namespace {

class VIRoduviThreadTest : public ::testing::Test {
protected:
    TLogToFile log;
    TMainThreadQueue main;
    int handled = 0;
    // Counts handler calls; these tests expect none, since no search reaches a device.
    TResultHandler handler = [this](TVIRoduviThread&) { ++handled; };
};

TEST_F(VIRoduviThreadTest, NewThreadHasEmptyRecordsAndNoFamily) {
    TVIRoduviThread thread(main, "10.77.1.1", handler);
    EXPECT_EQ(thread.InterfaceAddress, "10.77.1.1");
    EXPECT_EQ(thread.DeviceType, dtNone);
    EXPECT_EQ(thread.GatewayInfo, GatewayInfo());
    EXPECT_EQ(thread.RouterInfo, RouterInfo());
    EXPECT_EQ(thread.RouterScInfo, RouterScInfo());
    EXPECT_TRUE(thread.IoModuleInfo.Magic.empty());
    EXPECT_EQ(thread.Tasks.Count(), 0U);
    EXPECT_FALSE(thread.Udp.IsOpen);
    EXPECT_FALSE(thread.Udp.ThrowOnError);
    // A search thread's endpoint neither throws on errors nor checks pending sizes.
    EXPECT_FALSE(thread.Udp.CheckPending);
}

TEST_F(VIRoduviThreadTest, EmptyAddressEndsAtOnceWithoutAMessageAndKeepsItsTasks) {
    TVIRoduviThread thread(main, "", handler);
    thread.AddSearch();
    thread.Start();
    // WaitFor returns once the thread body has ended, so Finished is already true.
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    // A frame of exactly GatewayTaskBytes bytes, used for both command kinds.
    const std::vector<std::uint8_t> frame(GatewayTaskBytes, 0x57);
    thread.AddGatewayCommand(frame);
    thread.AddRouterCommand(frame);
    // The search from before Start plus the two commands: tasks added to a finished thread stay
    // queued.
    EXPECT_EQ(thread.Tasks.Count(), 3U) << "nothing takes them any more";
    EXPECT_FALSE(log.Exists());
    EXPECT_EQ(handled, 0);
}

TEST_F(VIRoduviThreadTest, ListGetsNoneOutsideAndStartSearchQueuesOneProbeTaskPerThread) {
    TVIRoduviThreadList list(main, handler);
    // On an empty list StartSearch has nothing to do, and Get returns null.
    list.StartSearch();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(0), nullptr);

    TVIRoduviThread* first = list.AddThread("");
    TVIRoduviThread* second = list.AddThread("");
    // Both threads end on their own; waiting here makes sure neither is still running when their
    // queues are checked.
    first->WaitFor();
    second->WaitFor();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), first);
    EXPECT_EQ(list.Get(1), second);
    for (const int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.Get(index), nullptr);
    }

    // Queues exactly one tkSearch task on each listed thread, so a second TakeTask finds nothing.
    list.StartSearch();
    for (TVIRoduviThread* thread : {first, second}) {
        THREAD_TASK task;
        ASSERT_TRUE(thread->Tasks.TakeTask(task));
        EXPECT_EQ(task.Kind, tkSearch);
        EXPECT_FALSE(thread->Tasks.TakeTask(task));
    }

    // An out-of-range Remove is ignored. Remove(0) shifts the second thread down to index 0.
    list.Remove(5);
    EXPECT_EQ(list.Count(), 2);
    list.Remove(0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), second);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
