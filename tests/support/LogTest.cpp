/*
 * Checks the logger through LogPrint and SystemErrorText. Each fixture test gets its own log file
 * from a TLogToFile member, calls LogPrint, then reads the file back whole and compares bytes. The
 * tests pin down the line format (an optional local date and time stamp, then the message, then CR
 * LF), appending to a file that already exists, the silent cases (logging off, no file name, a bad
 * path), the 999-character cut, whole lines under many threads, and the error texts for a few
 * codes.
 */
#include "support/Log.h"

#include "LogToFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Switches logging on into a fresh file for one test and off again afterwards.
class LogTest : public ::testing::Test {
protected:
    std::string Content() const { return log.Text(); }

    TLogToFile log;
};

// Builds the stamp expected in front of a stamped line: the locale's date (%x), one blank, the
// locale's time (%X), then two blanks. localtime_r fills a local struct instead of a shared static
// one.
std::string StampAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char date[64];
    char time[64];
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);
    return std::string(date) + " " + time + "  ";
}

TEST_F(LogTest, StampedLineHasDateBlankTimeTwoBlanksThenMessage) {
    // The clock is read before and after the call because the second may turn over while logging.
    // The line must then match the stamp of either moment.
    const std::time_t before = std::time(nullptr);
    // A second argument of 1 asks for the stamp, and the three strings then fill the format's %s
    // in turn.
    LogPrint("INF: Interface %s: Found %s (%s)", 1, "10.77.0.1", "KX-Gateway", "00:11:22:33:44:55");
    const std::time_t after = std::time(nullptr);

    const std::string message =
        "INF: Interface 10.77.0.1: Found KX-Gateway (00:11:22:33:44:55)\r\n";
    const std::string line = Content();
    EXPECT_TRUE(line == StampAt(before) + message || line == StampAt(after) + message) << line;
}

TEST_F(LogTest, UnstampedLineIsTheMessageVerbatimWithCrLf) {
    // With 0 no stamp is added, yet each line still ends in CR LF. %u prints 4000000000 as
    // unsigned.
    LogPrint(" Found network interfaces:", 0);
    LogPrint(" %d. %s", 0, 1, "10.77.0.2");
    LogPrint(" Update MstpNet: %u (%s)", 0, 4000000000U, "AA");
    EXPECT_EQ(Content(), " Found network interfaces:\r\n 1. 10.77.0.2\r\n"
                         " Update MstpNet: 4000000000 (AA)\r\n");
}

TEST_F(LogTest, AppendsAfterExistingContent) {
    // The file already holds a line before logging starts, so the new lines must land after it
    // instead of replacing it.
    std::ofstream(LogFileName, std::ios::binary) << "earlier line\r\n";
    LogPrint("second", 0);
    LogPrint("third", 0);
    EXPECT_EQ(Content(), "earlier line\r\nsecond\r\nthird\r\n");
}

TEST_F(LogTest, SwitchedOffCreatesNoFile) {
    UseLog = false;
    LogPrint("INF: Application started", 1);
    EXPECT_FALSE(log.Exists());
}

TEST_F(LogTest, EmptyFileNameWritesNothingAnywhere) {
    LogFileName.clear();
    LogPrint("INF: Application started", 1);
    EXPECT_FALSE(log.Exists());
}

TEST_F(LogTest, UnwritablePathIsIgnoredSilently) {
    // The folder is never created, so opening the file fails. The call must return without making
    // the folder.
    LogFileName = log.Dir().File("missing-folder/test.log");
    LogPrint("lost", 0);
    EXPECT_FALSE(log.Dir().Exists("missing-folder"));
}

TEST_F(LogTest, LongMessageIsCutTo999Characters) {
    const std::string longText(5000, 'x');
    LogPrint("%s", 0, longText.c_str());
    EXPECT_EQ(Content(), std::string(999, 'x') + "\r\n");
}

TEST_F(LogTest, ConcurrentLinesArriveWholeAndNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    // Long lines make a torn write far more likely to show.
    const std::string padding(400, '.');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < kLines; ++i) {
                // 8 threads times 200 lines gives 1600 lines of over 400 characters each, all
                // written to one file at once.
                LogPrint("thread %d line %d %s", 0, t, i, padding.c_str());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            padding);
        }
    }
    // A multiset keeps duplicates, so a line written twice would push the count above 1600.
    std::multiset<std::string> seen;
    const std::string content = Content();
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "last line has no CR LF";
        seen.insert(content.substr(start, end - start));
        start = end + 2;
    }
    // Equal counts plus equal sets mean each expected line appears exactly once and nothing else
    // does.
    EXPECT_EQ(seen.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
}

struct ErrorTextCase {
    int code;
    bool hasText;
};

class SystemErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(SystemErrorTextTest, GivesTheSystemMessageWithoutLineBreakOrNothing) {
    const std::string text = SystemErrorText(GetParam().code);
    if (GetParam().hasText) {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(text, SystemErrorText(GetParam().code, "ws2_32.dll"));
    } else {
        EXPECT_EQ(text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, SystemErrorTextTest,
                         ::testing::Values(ErrorTextCase{ENOENT, true},
                                           ErrorTextCase{ECONNREFUSED, true},
                                           ErrorTextCase{EACCES, true}, ErrorTextCase{12345, false},
                                           ErrorTextCase{-2, false}));

// -1 stands for errno at the moment of the call, so its text must equal ENOENT's and differ from
// EACCES's.
TEST(SystemErrorText, MinusOneTakesErrnoAtEntry) {
    errno = ENOENT;
    const std::string text = SystemErrorText(-1);
    EXPECT_EQ(text, SystemErrorText(ENOENT));
    EXPECT_NE(text, SystemErrorText(EACCES));
}

} // namespace
