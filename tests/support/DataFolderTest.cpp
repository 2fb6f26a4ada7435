/*
 * Checks where the program keeps its data. GetDataFolder picks XDG_DATA_HOME or HOME/.local/share,
 * creates the folder there and falls back to the executable's folder. The settings functions open
 * an INI file inside DataFolder and write it out on CloseSettings. Form positions are saved and
 * restored through FakeForm with explicit monitor lists, so GetScreenBounds and KeepFormOnScreen
 * run without a display. ScopedEnv and TempDir keep each case's environment and files apart from
 * the real ones.
 */
#include "FakeWindows.h"
#include "TempDir.h"
#include "support/Func.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, since the pointer getenv returns
    // may not survive a change to the environment.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts back the saved value, or unsets a variable that did not exist before, so each test
    // leaves the environment as it found it.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Not copyable, so each change is restored exactly once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Points at the caller's string, which must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

std::string ExecutableFolder() {
    // The folder holding the running program, with the trailing slash GetDataFolder's results also
    // carry.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

TEST(GetExeBaseName, IsTheProgramFileWithoutFolder) {
    // Holds only while the test binary is named DataFolderTest.
    EXPECT_EQ(GetExeBaseName(), "DataFolderTest");
}

TEST(GetDataFolder, CreatesTheFolderUnderXdgDataHomeOrHome) {
    TempDir dir;
    const struct {
        const char* label;
        std::optional<std::string> xdg;
        const char* name;
        std::string expected;
    } cases[] = {
        {"under XDG_DATA_HOME", dir.File("xdg"), "Zelmo_Search_Utility",
         dir.File("xdg/Zelmo_Search_Utility/")},
        {"missing parents are made", dir.File("deep/er/base"), "App",
         dir.File("deep/er/base/App/")},
        {"trailing slash of the base", dir.File("xdg") + "/", "App", dir.File("xdg/App/")},
        {"empty name: executable's base name", dir.File("xdg"), "",
         dir.File("xdg/DataFolderTest/")},
        {"unset XDG_DATA_HOME: HOME/.local/share", std::nullopt, "App",
         dir.File("home/.local/share/App/")},
        {"empty XDG_DATA_HOME: HOME/.local/share", std::string(), "App",
         dir.File("home/.local/share/App/")},
        {"relative XDG_DATA_HOME is ignored", std::string("relative/data"), "App",
         dir.File("home/.local/share/App/")},
    };
    // HOME is set once for all cases; only XDG_DATA_HOME changes from case to case.
    const ScopedEnv home("HOME", dir.File("home").c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // nullopt unsets the variable and an empty string sets it to empty; both cases must fall
        // back to HOME.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        EXPECT_EQ(GetDataFolder(c.name), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    // A relative XDG_DATA_HOME must not create anything below the working directory.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(GetDataFolder, FallsBackToTheExecutableFolderWhenItCannotBeMade) {
    TempDir dir;
    dir.Write("plain-file", "x");
    std::filesystem::create_directory(dir.File("base"));
    // A file named Taken inside base occupies the data folder's name in the third case.
    dir.Write("base/Taken", "x");
    const struct {
        const char* label;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
    } cases[] = {
        {"base is a file", dir.File("plain-file"), dir.File("home")},
        {"base lies below a file", dir.File("plain-file/sub"), dir.File("home")},
        {"the folder's name is taken by a file", dir.File("base"), dir.File("home")},
        {"no XDG_DATA_HOME and no HOME", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        const ScopedEnv home("HOME", c.home ? c.home->c_str() : nullptr);
        // In every case the folder cannot be made, and the result is the executable's folder
        // rather than a failure.
        EXPECT_EQ(GetDataFolder("Taken"), ExecutableFolder());
    }
}

// Points DataFolder at a fresh folder and leaves no settings object behind.
class SettingsTest : public ::testing::Test {
protected:
    // Ends in a slash, as GetDataFolder's results do, so file names join straight onto it.
    void SetUp() override { DataFolder = dir.Path() + "/"; }
    void TearDown() override {
        // Closes whatever a test left open, so the next test starts with Settings null.
        CloseSettings();
        DataFolder.clear();
    }
    TempDir dir;
};

TEST_F(SettingsTest, OpensTheNamedFileInTheDataFolderAndWritesItAtClose) {
    OpenSettings("Zelmo_Search_Utility.ini");
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->FileName, dir.File("Zelmo_Search_Utility.ini"));
    Settings->WriteBool("FormVIRoduviMain", "UseLog", true);
    // Writes stay in memory until CloseSettings, so the file holds nothing yet.
    EXPECT_EQ(dir.Read("Zelmo_Search_Utility.ini"), "");
    CloseSettings();
    EXPECT_EQ(Settings, nullptr);
    // Sections and keys are written with CRLF line ends, and a true bool as 1.
    EXPECT_EQ(dir.Read("Zelmo_Search_Utility.ini"), "[FormVIRoduviMain]\r\nUseLog=1\r\n");
    // A second CloseSettings with nothing open must not fail.
    CloseSettings();
}

TEST_F(SettingsTest, EmptyNameUsesTheExecutableName) {
    // With an empty name, the file is named after the executable plus .ini, inside DataFolder.
    EXPECT_EQ(GetSettingsFileName(), dir.File("DataFolderTest.ini"));
    OpenSettings("");
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->FileName, dir.File("DataFolderTest.ini"));
}

TEST_F(SettingsTest, ReopeningKeepsTheChangesOfTheFirstObject) {
    OpenSettings("a.ini");
    Settings->WriteString("S", "k", "v");
    // Opening another file first writes out the changes of the object it replaces.
    OpenSettings("b.ini");
    EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(Settings->FileName, dir.File("b.ini"));
}

TEST_F(SettingsTest, FormPositionRoundTripsThroughTheFormsSection) {
    const TMonitorList monitors = {{0, 0, 1920, 1080}};
    OpenSettings("s.ini");
    const FakeForm shown("TextViewForm", 100, 50, 800, 600);
    // Saved under a section named after the form, with the four integers as separate keys.
    SaveFormPosition(shown);
    CloseSettings();
    EXPECT_EQ(dir.Read("s.ini"),
              "[TextViewForm]\r\nLeft=100\r\nTop=50\r\nWidth=800\r\nHeight=600\r\n");

    OpenSettings("s.ini");
    FakeForm restored("TextViewForm", 0, 0, 10, 10);
    // All four values come back, because the saved corner lies on the given monitor.
    LoadFormPosition(restored, monitors);
    EXPECT_EQ(restored.Left(), 100);
    EXPECT_EQ(restored.Top(), 50);
    EXPECT_EQ(restored.Width(), 800);
    EXPECT_EQ(restored.Height(), 600);
}

TEST_F(SettingsTest, WindowOfADetachedMonitorComesBackToTheOrigin) {
    OpenSettings("s.ini");
    // Left 2500 lies beyond the one 1920-wide monitor and Top -300 above it. No Height is stored,
    // so the form keeps its 100.
    Settings->WriteString("FormVIRoduviMain", "Left", "2500");
    Settings->WriteString("FormVIRoduviMain", "Top", "-300");
    Settings->WriteString("FormVIRoduviMain", "Width", "700");
    FakeForm form("FormVIRoduviMain", 5, 5, 100, 100);
    LoadFormPosition(form, {{0, 0, 1920, 1080}});
    // Both coordinates are reset to 0, while the width read from the file is kept.
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 0);
    EXPECT_EQ(form.Width(), 700);
    EXPECT_EQ(form.Height(), 100);
}

TEST_F(SettingsTest, WithoutSettingsWindowsAreLeftAlone) {
    FakeForm form("F", 3000, 3000, 1, 1);
    SaveFormPosition(form);
    LoadFormPosition(form, {{0, 0, 100, 100}});
    // With no Settings object, neither call touches the form at all.
    EXPECT_TRUE(form.calls.empty());
}

// Monitors are given as left, top, width and height, and bounds as left, top, right and bottom,
// each edge the extreme over all monitors. In the second case the other monitor ends at x 0 and y
// 824, so the bounds are -1280, -200, 1920, 1080. A right edge past the 32-bit range is held at
// 2147483647, and an empty list gives all zeros.
TEST(GetScreenBounds, SpansAllMonitors) {
    const struct {
        const char* label;
        TMonitorList monitors;
        TScreenRect bounds;
    } cases[] = {
        {"none", {}, {0, 0, 0, 0}},
        {"one", {{0, 0, 1920, 1080}}, {0, 0, 1920, 1080}},
        {"second to the left and higher",
         {{0, 0, 1920, 1080}, {-1280, -200, 1280, 1024}},
         {-1280, -200, 1920, 1080}},
        {"three in a row",
         {{0, 0, 800, 600}, {800, 0, 800, 900}, {1600, 100, 800, 600}},
         {0, 0, 2400, 900}},
        {"primary not at the origin", {{100, 100, 50, 50}}, {100, 100, 150, 150}},
        {"edges beyond 32 bits are held",
         {{2147483000, 0, 10000, 10}},
         {2147483000, 0, 2147483647, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GetScreenBounds(c.monitors), c.bounds);
    }
}

// Only the top-left corner matters, and each coordinate is judged on its own: one that lies on no
// monitor becomes 0 while the other stays. Edges are exclusive, so left 3200 on monitors ending at
// x 3200 is off screen.
TEST(KeepFormOnScreen, MovesOnlyACornerThatLiesOffAllMonitors) {
    const TMonitorList two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        const char* label;
        std::int32_t left, top;
        TMonitorList monitors;
        std::int32_t newLeft, newTop;
    } cases[] = {
        {"on screen", 100, 100, two, 100, 100},
        {"on the second monitor", 2500, 500, two, 2500, 500},
        {"second monitor detached", 2500, 500, {{0, 0, 1920, 1080}}, 0, 500},
        {"left at the right edge", 3200, 10, two, 0, 10},
        {"left of all monitors", -1, 10, two, 0, 10},
        {"below all monitors", 10, 1080, two, 10, 0},
        {"above all monitors", 10, -5, two, 10, 0},
        {"no monitor at all", 10, 10, {}, 0, 0},
        {"right part off screen stays", 1900, 1000, {{0, 0, 1920, 1080}}, 1900, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeForm form("F", c.left, c.top, 640, 480);
        KeepFormOnScreen(form, c.monitors);
        EXPECT_EQ(form.Left(), c.newLeft);
        EXPECT_EQ(form.Top(), c.newTop);
        // The size never changes, even when the form reaches past the right or bottom edge.
        EXPECT_EQ(form.Width(), 640);
        EXPECT_EQ(form.Height(), 480);
    }
}

} // namespace
