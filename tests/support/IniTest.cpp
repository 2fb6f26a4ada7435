/*
 * Tests TFastIniFile, an INI engine that reads the file into sections of parameters when built and
 * answers reads from memory. Each write sets Modified, and the file is written back at destruction
 * or when Save is called. The tables pin down the parsing rules and how a save rewrites the file
 * from memory as CR LF lines. Further tests show how Save replaces the file through a temporary
 * file in the same folder, removes leftovers and keeps permissions and symbolic links. FakeForm
 * and FakeListView record the values the engine sets for form positions and list columns.
 */
#include "FakeWindows.h"
#include "TempDir.h"
#include "support/Fastini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The engine with its write-back reachable, to watch it fail while the object lives.
class SavingIni : public TFastIniFile {
public:
    using TFastIniFile::Save;
    using TFastIniFile::TFastIniFile;
};

// Gives each test its own TempDir, in which the settings file is always test.ini.
class IniTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("test.ini"); }
    // Writes the content first, so the engine reads it while it is being built.
    std::unique_ptr<SavingIni> Load(const std::string& content) {
        dir.Write("test.ini", content);
        return std::make_unique<SavingIni>(Path());
    }
    std::string Saved() const { return dir.Read("test.ini"); }
    // Names of everything in the folder, to catch leftover temporary files.
    std::vector<std::string> FolderContent() const {
        // directory_iterator yields entries in no set order, so callers compare lists of one entry
        // or sort them first.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempDir dir;
};

// The file content, the section and key to look up, and the text ReadString must return given the
// default "DEF".
struct ReadCase {
    const char* label;
    std::string content;
    const char* section;
    const char* ident;
    const char* expected;
};

// What ReadString gives, with the default "DEF", for the rules of reading a file.
const ReadCase kReadCases[] = {
    {"blanks around = and after the value; key in other case", "[Main]\r\nKey = 5   \r\n", "Main",
     "key", " 5"},
    {"section found in other case", "[Main]\r\nk=v\r\n", "MAIN", "K", "v"},
    {"first of two sections differing in case", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "a", "x", "1"},
    {"first of two equal keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "1"},
    {"entry before the first header is not seen", "k=v\r\n[S]\r\n", "S", "k", "DEF"},
    {"line without =", "[S]\r\nk\r\n", "S", "k", "DEF"},
    {"line starting with =", "[S]\r\n=v\r\n", "S", "", "DEF"},
    {"comment", "[S]\r\n;k=v\r\n", "S", ";k", "DEF"},
    {"indented comment", "[S]\r\n   ;k=v\r\n", "S", ";k", "DEF"},
    {"present key with empty value gives empty text", "[S]\r\nk=\r\n", "S", "k", ""},
    {"byte-order mark hides the header", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "DEF"},
    {"[] is ignored and entries join the previous section", "[S]\r\n[]\r\nb=2\r\n", "S", "b", "2"},
    {"header without ] is ignored", "[S]\r\n[T\r\nc=3\r\n", "S", "c", "3"},
    {"header without ] creates no section", "[S]\r\n[T\r\nc=3\r\n", "T", "c", "DEF"},
    {"value of spaces reads as one space", "[S]\r\nk=    \r\n", "S", "k", " "},
    {"LF line ends", "[S]\nk=v\nj=w\n", "S", "j", "w"},
    {"no line end at the end", "[S]\r\nk=v", "S", "k", "v"},
    {"blanks inside the brackets belong to the name", "  [ My ]x\r\nk=v\r\n", " My ", "k", "v"},
    {"name without its inner blanks is another name", "[ My ]\r\nk=v\r\n", "My", "k", "DEF"},
    {"leading blanks of a line are skipped", "[S]\r\n   k=v\r\n", "S", "k", "v"},
    {"a tab is an ordinary character", "[S]\r\n\tk=v\r\n", "S", "\tk", "v"},
    {"tab before [ is no header", "\t[S]\r\nk=v\r\n", "S", "k", "DEF"},
    {"trailing blanks of the key go", "[S]\r\nk   =v\r\n", "S", "k", "v"},
    {"value keeps further =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
    {"missing section", "[S]\r\nk=v\r\n", "T", "k", "DEF"},
    {"empty section name reads NONAMED", "[nonamed]\r\nk=v\r\n", "", "k", "v"},
    {"8-bit bytes taken as they are", "[S]\r\nk=\xE4\xF6\xFC\r\n", "S", "k", "\xE4\xF6\xFC"},
};

// Row example: "Key = 5   " yields " 5", because the key and the value lose their trailing blanks
// while the first blank after = stays. A byte-order mark keeps the first line from being a header,
// so its entries belong to no section. Reads never set Modified.
TEST_F(IniTest, ReadsByTheRulesOfTheFile) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.label);
        const auto ini = Load(c.content);
        EXPECT_EQ(ini->ReadString(c.section, c.ident, "DEF"), c.expected);
        EXPECT_FALSE(ini->Modified);
    }
}

// [s] after [T] starts a third section rather than joining [S], yet FindSection returns the first
// case-insensitive match, at index 0. Indices outside 0..2 and the absent second parameter give
// nullptr.
TEST_F(IniTest, RepeatedHeaderMakesASecondSection) {
    const auto ini = Load("[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n");
    ASSERT_EQ(ini->SectionCount(), 3);
    EXPECT_EQ(ini->GetSection(2)->Name(), "s");
    EXPECT_EQ(ini->GetSection(2)->ReadString("b", ""), "2");
    EXPECT_EQ(ini->FindSection("s"), ini->GetSection(0));
    EXPECT_EQ(ini->GetSection(3), nullptr);
    EXPECT_EQ(ini->GetSection(-1), nullptr);
    EXPECT_EQ(ini->GetSection(0)->GetParam(1), nullptr);
}

// The reader takes at most 1024 bytes per line. "a=" plus 1022 'x' fill exactly that, so the
// remaining 476 bytes, "b=..." onwards, parse as a line of their own, and "c=3" still follows.
TEST_F(IniTest, LineOf1500BytesIsReadAsTwoLines) {
    const std::string first = "a=" + std::string(1022, 'x');
    const std::string rest = "b=" + std::string(474, 'y');
    const auto ini = Load("[S]\r\n" + first + rest + "\r\nc=3\r\n");
    EXPECT_EQ(ini->ReadString("S", "a", ""), std::string(1022, 'x'));
    EXPECT_EQ(ini->ReadString("S", "b", ""), std::string(474, 'y'));
    EXPECT_EQ(ini->ReadString("S", "c", ""), "3");
}

// ReadInteger parses by atol rules. ReadBool is true only for a nonzero number, whatever its
// default, so "true", "yes" and "on" read as false. Defaults apply only to a missing key or
// section.
TEST_F(IniTest, NumbersAndSwitchesReadByAtolRules) {
    const auto ini = Load("[S]\r\nspace= 42\r\ntail=12abc\r\nhex=0x10\r\ntwo=2\r\nminus=-1\r\n"
                          "true=true\r\nyes=yes\r\non=on\r\nempty=\r\nzero=0\r\n");
    const struct {
        const char* ident;
        std::int32_t integer;
        bool flag;
    } cases[] = {
        {"space", 42, true}, {"tail", 12, true}, {"hex", 0, false}, {"two", 2, true},
        {"minus", -1, true}, {"true", 0, false}, {"yes", 0, false}, {"on", 0, false},
        {"empty", 0, false}, {"zero", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini->ReadInteger("S", c.ident, 77), c.integer);
        EXPECT_EQ(ini->ReadBool("S", c.ident, true), c.flag);
        EXPECT_EQ(ini->ReadBool("S", c.ident, false), c.flag);
    }
    EXPECT_EQ(ini->ReadInteger("S", "missing", 77), 77);
    EXPECT_EQ(ini->ReadInteger("T", "space", -5), -5);
    EXPECT_TRUE(ini->ReadBool("S", "missing", true));
    EXPECT_FALSE(ini->ReadBool("T", "two", false));
    EXPECT_EQ(ini->SectionCount(), 1) << "reads never create sections";
    EXPECT_FALSE(ini->Modified);
}

// The starting content, a write applied through a captureless lambda, and the exact text the
// destructor must leave.
struct SaveCase {
    const char* label;
    std::string content;
    void (*write)(TFastIniFile&);
    std::string saved;
};

// A rewrite keeps only sections and their key=value entries. Comments, lines without =, entries
// before the first header and [] lines are dropped, and the blanks around = go. Every line ends in
// CR LF. Repeated keys and sections are written back in order, and only the first of them changes.
const SaveCase kSaveCases[] = {
    {"blanks go from around =, the value's leading blank stays", "[Main]\r\nKey = 5   \r\n",
     [](TFastIniFile& ini) { ini.WriteString("Other", "k", "v"); },
     "[Main]\r\nKey= 5\r\n[Other]\r\nk=v\r\n"},
    {"a write addresses the first of two sections and keeps the stored case",
     "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", [](TFastIniFile& ini) { ini.WriteString("a", "X", "9"); },
     "[A]\r\nx=9\r\n[a]\r\nx=2\r\n"},
    {"ignored lines and comments are gone", "k=v\r\n[S]\r\n; note\r\nnoequals\r\n[]\r\nk=v\r\n",
     [](TFastIniFile& ini) { ini.WriteBool("S", "b", true); }, "[S]\r\nk=v\r\nb=1\r\n"},
    {"empty value written as key and =", "[S]\r\nk=\r\n",
     [](TFastIniFile& ini) { ini.WriteBool("S", "b", false); }, "[S]\r\nk=\r\nb=0\r\n"},
    {"empty section name writes NONAMED", "",
     [](TFastIniFile& ini) {
         // "" and "nonamed" name one section, saved under the header NONAMED.
         ini.WriteString("", "k", "v");
         ini.WriteString("nonamed", "j", "w");
     },
     "[NONAMED]\r\nk=v\r\nj=w\r\n"},
    {"LF in, CR LF out", "[S]\nk=v\n", [](TFastIniFile& ini) { ini.WriteInteger("S", "n", -7); },
     "[S]\r\nk=v\r\nn=-7\r\n"},
    {"integers in plain signed decimal", "",
     [](TFastIniFile& ini) {
         // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
         ini.WriteInteger("S", "min", -2147483647 - 1);
         ini.WriteInteger("S", "max", 2147483647);
         ini.WriteInteger("S", "zero", 0);
     },
     "[S]\r\nmin=-2147483648\r\nmax=2147483647\r\nzero=0\r\n"},
    {"writing an empty value keeps the key", "[S]\r\nk=v\r\n",
     [](TFastIniFile& ini) { ini.WriteString("S", "K", ""); }, "[S]\r\nk=\r\n"},
    {"one write of an unchanged value rewrites the file", "; c\r\n[S]\r\nk=v\r\n",
     [](TFastIniFile& ini) { ini.WriteString("S", "k", "v"); }, "[S]\r\nk=v\r\n"},
    {"duplicates are all written back", "[S]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n",
     [](TFastIniFile& ini) { ini.WriteString("S", "k", "0"); },
     "[S]\r\nk=0\r\nk=2\r\n[s]\r\nk=3\r\n"},
};

TEST_F(IniTest, DestructionWritesTheFileBackWhenModified) {
    for (const auto& c : kSaveCases) {
        SCOPED_TRACE(c.label);
        {
            const auto ini = Load(c.content);
            c.write(*ini);
            EXPECT_TRUE(ini->Modified);
            // Saving happens only when the object is destroyed at the end of this inner block.
            EXPECT_EQ(Saved(), c.content) << "nothing is written before destruction";
        }
        // The inner block has destroyed the object by now, so the file must hold the rewritten
        // text.
        EXPECT_EQ(Saved(), c.saved);
    }
}

// The file keeps its comment and stray line, which any rewrite would drop, so equal content proves
// no save happened.
TEST_F(IniTest, OnlyReadsNeverRewriteTheFile) {
    const std::string content = "; comment\r\nstray\r\n[S]\r\nk = v \r\n";
    {
        const auto ini = Load(content);
        ini->ReadString("S", "k", "");
        ini->ReadInteger("T", "k", 0);
        ini->ReadBool("S", "x", false);
        FakeForm form("S", 1, 2, 3, 4);
        ini->ReadFormPosition("S", &form);
        EXPECT_FALSE(ini->Modified);
    }
    EXPECT_EQ(Saved(), content);
}

// Building the object on a missing file creates that file empty when the folder exists. With no
// write, the file stays empty after destruction.
TEST_F(IniTest, MissingFileIsCreatedEmptyWhenTheFolderAllows) {
    {
        SavingIni ini(Path());
        EXPECT_EQ(ini.SectionCount(), 0);
        EXPECT_TRUE(dir.Exists("test.ini"));
    }
    EXPECT_EQ(Saved(), "");

    // Here the folder does not exist and nothing can be created, yet writes still land in memory
    // and reads see them.
    SavingIni unreachable(dir.File("no/such/folder/test.ini"));
    EXPECT_EQ(unreachable.ReadString("S", "k", "DEF"), "DEF");
    unreachable.WriteString("S", "k", "v");
    EXPECT_EQ(unreachable.ReadString("S", "k", "DEF"), "v") << "writes collect in memory";
}

TEST_F(IniTest, SaveWritesAFileThatLoadsBackTheSame) {
    {
        const auto ini = Load("");
        ini->WriteString("S", "spaced", " lead");
        ini->WriteString("S", "ansi", "\x80\xFF");
        ini->WriteInteger("T", "n", 12);
        // A successful Save clears Modified, so the destructor has nothing left to write.
        ASSERT_TRUE(ini->Save());
        EXPECT_FALSE(ini->Modified);
    }
    // Only test.ini remains, so the save's temporary file did not stay behind.
    EXPECT_EQ(FolderContent(), std::vector<std::string>{"test.ini"});
    SavingIni again(Path());
    // A value with a leading blank and one of 8-bit bytes both come back unchanged after saving
    // and reloading.
    EXPECT_EQ(again.ReadString("S", "spaced", ""), " lead");
    EXPECT_EQ(again.ReadString("S", "ansi", ""), "\x80\xFF");
    EXPECT_EQ(again.ReadInteger("T", "n", 0), 12);
}

// A write that fails half way (here: the file-size limit, as a full disk would) must
// leave the settings already on disk untouched.
TEST_F(IniTest, FailingWriteLeavesTheOldFileIntactAndModifiedSet) {
    const std::string old = "[S]\r\nk=old\r\n";
    const auto ini = Load(old);
    ini->WriteString("S", "k", std::string(64 * 1024, 'n'));

    // The file-size limit of 4096 bytes lies below the 64 KiB value, so the save's write fails
    // part way. SIGXFSZ is ignored because its default action ends the process, and the write then
    // fails with an error instead.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = ini->Save();
    // The limit and the handler are restored before any assertion, since a failed ASSERT would
    // return early and leave them set for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_TRUE(ini->Modified);
    // The old file is intact, Modified is still set, and the half-written temporary file is gone.
    EXPECT_EQ(Saved(), old);
    EXPECT_EQ(FolderContent(), std::vector<std::string>{"test.ini"}) << "temporary file left";

    // With the limit lifted, the same unsaved changes are written in full.
    EXPECT_TRUE(ini->Save()) << "a later save with room succeeds";
    EXPECT_EQ(Saved(), "[S]\r\nk=" + std::string(64 * 1024, 'n') + "\r\n");
}

TEST_F(IniTest, TargetThatCannotBeReplacedStaysAsItWas) {
    // A folder in the file's place: loading finds nothing and replacing it fails.
    std::filesystem::create_directory(Path());
    dir.Write("test.ini/keep", "kept");
    SavingIni ini(Path());
    ini.WriteString("S", "k", "v");
    // A folder named test.ini sits where the file should be. Save fails, keeps Modified and leaves
    // the folder's file alone.
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.Modified);
    EXPECT_EQ(dir.Read("test.ini/keep"), "kept");
    EXPECT_EQ(FolderContent(), std::vector<std::string>{"test.ini"}) << "temporary file left";
}

TEST_F(IniTest, VanishedFolderFailsTheSaveWithoutNotice) {
    const std::string folder = dir.File("sub");
    std::filesystem::create_directory(folder);
    {
        SavingIni ini(folder + "/test.ini");
        // The folder goes after the object is built, so Save has nowhere to write. It returns
        // false and keeps Modified. The destructor's own attempt reports nothing and does not
        // recreate the folder.
        std::filesystem::remove_all(folder);
        ini.WriteString("S", "k", "v");
        EXPECT_FALSE(ini.Save());
        EXPECT_TRUE(ini.Modified);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// Saves killed before their rename leave their temporary files. Where every run gets
// the same process id they take the names a new save tries first.
TEST_F(IniTest, LeftoversOfKilledSavesAreRemovedAndNeverStopASave) {
    // Temporary names take the form test.ini.tmp<pid>-<number>. All 256 for this process id and
    // one more for pid 1 must go, while the save still succeeds.
    const auto ini = Load("[S]\r\nk=old\r\n");
    const std::string pid = std::to_string(getpid());
    for (int number = 0; number < 256; ++number) {
        dir.Write("test.ini.tmp" + pid + "-" + std::to_string(number), "[S]\r\nk=half");
    }
    dir.Write("test.ini.tmp1-18446744073709551615", "");
    // These only resemble the pattern: another file's name, a name with no number, one with no
    // dash, one with no numeric pid. All must be kept.
    const std::vector<std::string> unrelated = {"other.ini.tmp" + pid + "-0", "test.ini.tmp-notes",
                                                "test.ini.tmp12", "test.ini.tmpx-1"};
    for (const std::string& name : unrelated) {
        dir.Write(name, "keep");
    }
    ini->WriteString("S", "k", "new");

    EXPECT_TRUE(ini->Save());
    EXPECT_EQ(Saved(), "[S]\r\nk=new\r\n");
    std::vector<std::string> expected = unrelated;
    expected.push_back("test.ini");
    std::vector<std::string> content = FolderContent();
    // Both lists are sorted because directory order is unspecified.
    std::sort(expected.begin(), expected.end());
    std::sort(content.begin(), content.end());
    EXPECT_EQ(content, expected);
}

// A temporary file whose save is still running (it holds the file's lock) is not a
// leftover: removing it would make that save fail.
TEST_F(IniTest, TheTemporaryFileOfARunningSaveStays) {
    // A temporary name of the right form, but held under an exclusive flock, stands for a save
    // still running elsewhere.
    const std::string running = "test.ini.tmp1-2";
    dir.Write(running, "[S]\r\n");
    const int held = open(dir.File(running).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // LOCK_NB makes the call fail instead of waiting if the lock is already taken.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const auto ini = Load("");
    ini->WriteString("S", "k", "v");

    EXPECT_TRUE(ini->Save());
    // The lock is released only after Save, so the save ran while the file was held.
    close(held);
    EXPECT_TRUE(dir.Exists(running));
    EXPECT_EQ(Saved(), "[S]\r\nk=v\r\n");
}

// A settings file that is a symbolic link (to keep it elsewhere) stays one: the file
// it names gets the new content, also through a chain of links.
TEST_F(IniTest, SaveThroughALinkReplacesTheFileItNames) {
    // Relative link targets resolve from the link's own folder: test.ini points to
    // real/middle.ini, which points to settings.ini beside it.
    std::filesystem::create_directory(dir.File("real"));
    dir.Write("real/settings.ini", "[S]\r\nk=old\r\n");
    std::filesystem::create_symlink("settings.ini", dir.File("real/middle.ini"));
    std::filesystem::create_symlink("real/middle.ini", Path());
    {
        SavingIni ini(Path());
        EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
        ini.WriteString("S", "k", "new");
        EXPECT_TRUE(ini.Save());
    }
    // Both links stay links; only the file at the end of the chain gets the new content.
    EXPECT_TRUE(std::filesystem::is_symlink(Path()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("real/middle.ini")));
    EXPECT_EQ(dir.Read("real/settings.ini"), "[S]\r\nk=new\r\n");
    // The folder holds only test.ini and real, so no temporary file remains.
    EXPECT_EQ(FolderContent().size(), 2U) << "no temporary file left";
}

TEST_F(IniTest, SaveKeepsTheFilesPermissions) {
    // Each mode, read-only 0444 included, must come through the replacement unchanged.
    for (const mode_t mode : {0600, 0640, 0664, 0444}) {
        SCOPED_TRACE(mode);
        const auto ini = Load("[S]\r\n");
        ASSERT_EQ(chmod(Path().c_str(), mode), 0);
        ini->WriteString("S", "k", "v");
        EXPECT_TRUE(ini->Save());
        struct stat info {};
        ASSERT_EQ(stat(Path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Saved(), "[S]\r\nk=v\r\n");
        // Restores 0644 so the next iteration's Load starts from a writable file.
        ASSERT_EQ(chmod(Path().c_str(), 0644), 0);
    }
}

// Each kind of write sets Modified, even when the value equals the stored one.
TEST_F(IniTest, EveryWriteSetsModifiedEvenForTheSameValue) {
    const struct {
        const char* label;
        void (*write)(TFastIniFile&);
    } writes[] = {
        {"string", [](TFastIniFile& ini) { ini.WriteString("S", "k", "1"); }},
        {"integer", [](TFastIniFile& ini) { ini.WriteInteger("S", "k", 1); }},
        {"bool", [](TFastIniFile& ini) { ini.WriteBool("S", "k", true); }},
        {"form",
         [](TFastIniFile& ini) {
             const FakeForm form("F", 1, 2, 3, 4);
             ini.WriteFormPosition("F", &form);
         }},
        {"columns",
         [](TFastIniFile& ini) {
             const FakeListView list("L", {1});
             ini.WriteListColumns("L", &list);
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.label);
        const auto ini = Load("[S]\r\nk=1\r\n[F]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\n"
                              "[L]\r\nL_col1=1\r\n");
        w.write(*ini);
        EXPECT_TRUE(ini->Modified);
    }
}

// ReadFormPosition sets nothing unless Left exists. With Left it sets all four values in order,
// and a missing key passes on the form's current value, as Top=2 and Width=3 show. Section and key
// names match without regard to case.
TEST_F(IniTest, ReadFormPositionSetsEachValueInOrderOrNothing) {
    const struct {
        const char* label;
        std::string content;
        std::vector<std::string> calls;
    } cases[] = {
        {"all four",
         "[Form1]\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=400\r\n",
         {"Left=10", "Top=20", "Width=300", "Height=400"}},
        {"missing keys keep the current values",
         "[form1]\r\nleft=-5\r\nHEIGHT=50\r\n",
         {"Left=-5", "Top=2", "Width=3", "Height=50"}},
        {"no Left: nothing", "[Form1]\r\nTop=20\r\nWidth=300\r\nHeight=400\r\n", {}},
        {"no section: nothing", "[Other]\r\nLeft=10\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto ini = Load(c.content);
        FakeForm form("Form1", 1, 2, 3, 4);
        ini->ReadFormPosition("Form1", &form);
        EXPECT_EQ(form.calls, c.calls);
        // A null form is accepted and ignored.
        ini->ReadFormPosition("Form1", nullptr);
    }
}

// The existing Top keeps its place and gets 16; the other three are appended in the order Left,
// Width, Height.
TEST_F(IniTest, WriteFormPositionStoresTheFourValuesInOrder) {
    {
        const auto ini = Load("[Form1]\r\nTop=1\r\n");
        const FakeForm form("Form1", -8, 16, 640, 480);
        ini->WriteFormPosition("Form1", &form);
        ini->WriteFormPosition("Form2", nullptr);
    }
    EXPECT_EQ(Saved(), "[Form1]\r\nTop=16\r\nLeft=-8\r\nWidth=640\r\nHeight=480\r\n");

    const auto untouched = Load("[Form1]\r\n");
    // A null form writes nothing, so Modified stays false.
    untouched->WriteFormPosition("Form1", nullptr);
    EXPECT_FALSE(untouched->Modified);
}

// A column key joins the list name's first character, "_col" and a 1-based index, so ListView1's
// first column is L_col1, and ListView1_col2 stays untouched. Missing keys keep the current
// widths, and a missing section changes nothing.
TEST_F(IniTest, ListColumnsUseTheFirstCharacterOfTheListName) {
    {
        const auto ini = Load("[ListView]\r\nL_col1=50\r\nL_col3=70\r\nListView1_col2=99\r\n");
        FakeListView list("ListView1", {1, 2, 3, 4});
        ini->ReadListColumns("ListView", &list);
        EXPECT_EQ(list.widths, (std::vector<std::int32_t>{50, 2, 70, 4}));

        FakeListView elsewhere("ListView1", {1, 2});
        ini->ReadListColumns("Missing", &elsewhere);
        EXPECT_EQ(elsewhere.widths, (std::vector<std::int32_t>{1, 2}));
        EXPECT_FALSE(ini->Modified);

        const FakeListView shown("ListView1", {120, 80, 100, 140});
        ini->WriteListColumns("ListView", &shown);
    }
    EXPECT_EQ(Saved(), "[ListView]\r\nL_col1=120\r\nL_col3=100\r\nListView1_col2=99\r\n"
                       "L_col2=80\r\nL_col4=140\r\n");
}

// Names compare over their whole length without regard to case. An empty name matches nothing, not
// even another empty name.
TEST(IniParam, EmptyNameMatchesNothing) {
    const TIniParam unnamed("", "v");
    EXPECT_FALSE(unnamed.SameName(""));
    const TIniParam named("Key", "");
    EXPECT_TRUE(named.SameName("kEY"));
    EXPECT_FALSE(named.SameName("Key "));
    EXPECT_FALSE(named.SameName("Ke"));
}

// Case folding covers ASCII letters only. 0xE4 and 0xC4 stay distinct, and so do '[' and '{',
// although each pair differs only in the bit 0x20 that separates an ASCII letter's two cases.
TEST(IniSection, FoldsOnlyAsciiLetters) {
    TIniSection section("S");
    section.WriteString("\xE4", "lower");
    EXPECT_EQ(section.ReadString("\xC4", "DEF"), "DEF");
    EXPECT_EQ(section.ReadString("\xE4", "DEF"), "lower");
    section.WriteString("[x]", "1");
    EXPECT_EQ(section.ReadString("{X}", "DEF"), "DEF");
}

} // namespace
