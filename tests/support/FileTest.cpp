/*
 * Tests TFile, a file wrapper that takes Windows-style open flags, reports each call's success as
 * a bool and records the outcome in its public Failed, LastError and BytesTransferred fields. Each
 * test drives one object through open, read, write, seek or close and then checks those fields.
 * LastError carries errno values such as ENOENT and EISDIR. A TempDir per test or per case keeps
 * the files apart. Objects built with true throw int 0 after recording a failure, while those
 * built with false only return false.
 */
#include "support/File.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// One ReadLine scenario: the file's bytes, the buffer size passed to ReadLine, and the lines it
// must return in order.
struct ReadLineCase {
    const char* label;
    std::string bytes;
    std::uint32_t bufferSize;
    std::vector<std::string> lines;
};

const ReadLineCase kReadLineCases[] = {
    {"CR LF then an empty CR LF line", "AB\r\n\r\nC", 1025, {"AB\r\n", "\r\n", "C"}},
    {"an empty line after LF merges into its end", "A\n\n\nB", 1025, {"A\n\n", "\n", "B"}},
    {"a long line comes in pieces", "0123456789", 5, {"0123", "4567", "89"}},
    {"CR CR and LF CR pairs end a line", "A\r\rB\n\rC", 1025, {"A\r\r", "B\n\r", "C"}},
    {"third line-end character starts the next line", "A\r\n\nB", 1025, {"A\r\n", "\n", "B"}},
    {"line end cut off at the buffer", "abcd\r\nX", 5, {"abcd", "\r\n", "X"}},
    {"line ends only", "\r\n\r\n", 1025, {"\r\n", "\r\n"}},
    {"one byte per call with a 2-byte buffer", "ab\n", 2, {"a", "b", "\n"}},
    {"empty file", "", 1025, {}},
};

// Trace of the first row: after "AB" the reader takes CR and then LF as the line end. The next CR
// LF forms a line of its own, since no more than two line-end characters join one line. "C" ends
// at the end of the file. With a buffer of 5 at most 4 bytes come per call, as the "0123" pieces
// show, leaving room for the terminating zero.
TEST(TFileReadLine, SplitsLinesAfterAtMostTwoLineEndCharacters) {
    for (const auto& c : kReadLineCases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        dir.Write("lines.txt", c.bytes);
        TFile file(dir.File("lines.txt"), GENERIC_READ, false, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
                   FILE_SHARE_READ);
        ASSERT_FALSE(file.Failed);
        // Filling with 'x' instead of zeros means a stale zero cannot pass for the terminator
        // ReadLine must write.
        std::vector<char> buffer(c.bufferSize, 'x');
        std::vector<std::string> lines;
        while (file.ReadLine(buffer.data(), c.bufferSize)) {
            lines.emplace_back(buffer.data());
            // Each returned line holds at least one byte, so more lines than bytes means ReadLine
            // stopped advancing; the assertion ends the loop instead of letting it spin forever.
            ASSERT_LE(lines.size(), c.bytes.size()) << "reader does not advance";
        }
        EXPECT_EQ(lines, c.lines);
        // Reaching the end sets Failed, but LastError stays 0 because no system call failed.
        EXPECT_TRUE(file.Failed);
        EXPECT_EQ(file.LastError, 0U) << "the end of the file is no system error";
    }
}

// On an object that never opened a file, ReadLine returns false and leaves Failed as it was,
// unlike Seek further down.
TEST(TFileReadLine, FailsWithoutAFileAndLeavesFailedAlone) {
    TFile file;
    char buffer[16];
    EXPECT_FALSE(file.ReadLine(buffer, sizeof buffer));
    EXPECT_FALSE(file.Failed);
}

class TFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("data.bin"); }
    TempDir dir;
};

// Row examples: CREATE_ALWAYS on an existing file opens it and empties "old". CREATE_NEW on an
// existing file fails with EEXIST and keeps "old". 5 is no known disposition, so it fails with
// EINVAL and the file is left as it was.
TEST_F(TFileTest, DispositionsCreateOpenOrEmptyAsNamed) {
    const struct {
        const char* label;
        std::uint32_t disposition;
        bool exists;
        bool opens;
        int error;
        const char* contentAfter; // nullptr: no file afterwards
    } cases[] = {
        {"open always, missing", OPEN_ALWAYS, false, true, 0, ""},
        {"open always, present", OPEN_ALWAYS, true, true, 0, "old"},
        {"create always, missing", CREATE_ALWAYS, false, true, 0, ""},
        {"create always, present", CREATE_ALWAYS, true, true, 0, ""},
        {"open existing, missing", OPEN_EXISTING, false, false, ENOENT, nullptr},
        {"open existing, present", OPEN_EXISTING, true, true, 0, "old"},
        {"create new, missing", CREATE_NEW, false, true, 0, ""},
        {"create new, present", CREATE_NEW, true, false, EEXIST, "old"},
        {"unknown disposition", 5, true, false, EINVAL, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir local;
        const std::string path = local.File("f");
        if (c.exists) {
            local.Write("f", "old");
        }
        // Built with false, so a failed open returns false instead of throwing.
        TFile file(false);
        EXPECT_EQ(file.Open(path, GENERIC_READ, FILE_ATTRIBUTE_NORMAL, c.disposition,
                            FILE_SHARE_READ | FILE_SHARE_WRITE),
                  c.opens);
        EXPECT_EQ(file.Failed, !c.opens);
        EXPECT_EQ(file.LastError, static_cast<std::uint32_t>(c.error));
        // Close reports true only when the open produced a file to close.
        EXPECT_EQ(file.Close(), c.opens);
        // A null contentAfter means the failed open must not have created the file.
        if (c.contentAfter == nullptr) {
            EXPECT_FALSE(local.Exists("f"));
        } else {
            EXPECT_EQ(local.Read("f"), c.contentAfter);
        }
    }
}

// A second Open on an open object returns false without setting Failed, and reading still yields
// the first file's bytes.
TEST_F(TFileTest, OpenOnAnOpenObjectKeepsTheFirstFile) {
    dir.Write("first", "11");
    dir.Write("second", "22");
    TFile file(dir.File("first"), GENERIC_READ, false, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
               FILE_SHARE_READ);
    EXPECT_FALSE(file.Open(dir.File("second"), GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
                           FILE_SHARE_READ));
    EXPECT_FALSE(file.Failed);
    char buffer[2];
    ASSERT_TRUE(file.Read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "11");
}

// The file holds 10 bytes and the seek leaves 4 of them, so a 10-byte read gets "6789" and fails.
// Both modes record Failed and BytesTransferred 4; the throwing mode then throws int 0.
TEST_F(TFileTest, ReadPastTheEndFailsAndTellsHowMuchCame) {
    dir.Write("data.bin", "0123456789");
    for (const bool throwing : {false, true}) {
        SCOPED_TRACE(throwing ? "throwing" : "silent");
        TFile file(Path(), GENERIC_READ, throwing, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
                   FILE_SHARE_READ);
        ASSERT_TRUE(file.Seek(-4, FILE_END));
        char buffer[10];
        if (throwing) {
            try {
                file.Read(buffer, 10);
                ADD_FAILURE() << "no exception";
            } catch (int value) {
                EXPECT_EQ(value, 0);
            }
        } else {
            EXPECT_FALSE(file.Read(buffer, 10));
        }
        EXPECT_TRUE(file.Failed);
        EXPECT_EQ(file.BytesTransferred, 4U);
        EXPECT_EQ(std::string(buffer, 4), "6789");
    }
}

// Write on a closed object fails and sets Failed, but LastError keeps the code of the failed Open.
TEST_F(TFileTest, WriteWithoutAFileFailsAndKeepsLastError) {
    TFile file;
    EXPECT_FALSE(file.Open(dir.File("missing/x"), GENERIC_READ, FILE_ATTRIBUTE_NORMAL,
                           OPEN_EXISTING, FILE_SHARE_READ));
    ASSERT_EQ(file.LastError, static_cast<std::uint32_t>(ENOENT));
    EXPECT_FALSE(file.Write("abc", 3));
    EXPECT_TRUE(file.Failed);
    EXPECT_EQ(file.LastError, static_cast<std::uint32_t>(ENOENT));
    EXPECT_EQ(file.BytesTransferred, 0U);
}

// Failed, LastError and Handle are checked after the catch, which shows the object records the
// failure before it throws.
TEST_F(TFileTest, ThrowingModeThrowsIntZeroAfterRecordingTheFailure) {
    TFile file(true);
    try {
        file.Open(Path(), GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING, FILE_SHARE_READ);
        ADD_FAILURE() << "no exception";
    } catch (int value) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(file.Failed);
    EXPECT_EQ(file.LastError, static_cast<std::uint32_t>(ENOENT));
    EXPECT_EQ(file.Handle, kNoFile);
}

// Seek table, starting at position 11: 6 from the start gives 6, -2 from there gives 4, and -1
// from the end gives 10. -11 from 10 would give -1 and -20 from the end would give -9, so both
// fail and keep 10, as does the unknown method 7. A seek to 100, past the end, succeeds.
TEST_F(TFileTest, WritesSeeksAndReportsPositionAndSize) {
    TFile file(Path(), GENERIC_READ | GENERIC_WRITE, false, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS,
               FILE_SHARE_READ);
    ASSERT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.BytesTransferred, 11U);
    EXPECT_EQ(file.GetSize(), 11U);
    EXPECT_EQ(file.GetPosition(), 11U);

    const struct {
        std::int32_t distance;
        std::uint32_t method;
        bool ok;
        std::uint32_t position;
    } moves[] = {
        {6, FILE_BEGIN, true, 6},       {-2, FILE_CURRENT, true, 4}, {-1, FILE_END, true, 10},
        {-11, FILE_CURRENT, false, 10}, {-20, FILE_END, false, 10},  {3, 7, false, 10},
        {100, FILE_BEGIN, true, 100},   {0, FILE_BEGIN, true, 0},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(std::to_string(move.distance) + " from " + std::to_string(move.method));
        EXPECT_EQ(file.Seek(move.distance, move.method), move.ok);
        // Failed follows the latest Seek, so a success after a failure clears it again.
        EXPECT_EQ(file.Failed, !move.ok);
        EXPECT_EQ(file.GetPosition(), move.position);
    }
    ASSERT_TRUE(file.SetPosition(6));
    char buffer[5];
    ASSERT_TRUE(file.Read(buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_TRUE(file.Flush());
}

// Without a file, GetSize, GetPosition and Close answer 0 or false and leave Failed at whatever it
// was before, while Seek sets it.
TEST_F(TFileTest, ClosedObjectAnswersWithoutTouchingFailed) {
    TFile file;
    for (const bool failedBefore : {false, true}) {
        file.Failed = failedBefore;
        EXPECT_EQ(file.GetSize(), 0U);
        EXPECT_EQ(file.GetPosition(), 0U);
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(file.Failed, failedBefore);
    }
    EXPECT_FALSE(file.Seek(0, FILE_BEGIN));
    EXPECT_TRUE(file.Failed);
}

// Close sets Handle back to kNoFile, so later Close and Write calls see no file.
TEST_F(TFileTest, CloseForgetsTheFile) {
    TFile file(Path(), GENERIC_WRITE, false, FILE_ATTRIBUTE_NORMAL, OPEN_ALWAYS, FILE_SHARE_READ);
    ASSERT_NE(file.Handle, kNoFile);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Handle, kNoFile);
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.Write("x", 1));
}

// Opening a folder in place of a file fails with EISDIR.
TEST_F(TFileTest, AFolderIsNoFile) {
    TFile file;
    EXPECT_FALSE(
        file.Open(dir.Path(), GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING, FILE_SHARE_READ));
    EXPECT_EQ(file.LastError, static_cast<std::uint32_t>(EISDIR));
}

} // namespace
