/*
 * Tests the main window's start-up captions, its language menu, how a chosen .lng file re-captions
 * controls, and how position, size, splitter, column widths, language choice and the log switch
 * survive restarts through the settings file. Each test slot gets a fresh TWindowFixture from
 * init, which writes a small translation file into the program's Lng folder before any window
 * opens. cleanup drops the fixture and turns logging off again. Helpers in the anonymous namespace
 * read captions by object name or collect every caption at once. Settings are written before Open
 * to feed a start, and read after CloseAndDestroy or Exit to see what the window saved.
 */
#include "Caption.h"
#include "MainWindowFixture.h"
#include "app/RadioGroup.h"
#include "support/Log.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// A language file for the tests: a few keys translated, one (29) left out, one (30)
// equal to its English default, one present but empty (32).
const QByteArray TestLanguage = "[LNG]\r\n"
                                "0=Testprogramm\r\n"
                                "1=Sprache\r\n"
                                "2=Datei\r\n"
                                "3=Gefundene Ger\xC3\xA4te\r\n"
                                "4=Ger\xC3\xA4t\r\n"
                                "6=IP-Adresse\r\n"
                                "9=Übersicht\r\n"
                                "10=Netzwerk\r\n"
                                "12=Modus\r\n"
                                "25=Aktiv\r\n"
                                "27=Senden\r\n"
                                "30=Stop bits\r\n"
                                "31=Zeitlimit\r\n"
                                "32=\r\n"
                                "35=Modbus TCP (Port 502)\r\n"
                                "47=Suche starten\r\n"
                                "68=Netznummer\r\n"
                                "74=Leeren\r\n";

QString TabText(const TFormVIRoduviMain& window, const QWidget* page) {
    // indexOf gives -1 for a widget that is not a page of PageControl1, and tabText(-1) is an
    // empty string, so a wrong page shows up as an empty caption rather than a crash.
    return window.PageControl1->tabText(window.PageControl1->indexOf(page));
}

// The caption a control shows: title, text, tab text or list column 0.
QString Caption(TFormVIRoduviMain& window, const QString& name) {
    // The window is not one of its own children, so findChild would never find it; its caption is
    // the title.
    if (name == QLatin1String("FormVIRoduviMain")) {
        return window.windowTitle();
    }
    QObject* control = window.findChild<QObject*>(name);
    // The order of the casts matters: QMenu, QLabel and button classes are all QWidgets, so the
    // plain QWidget case must come last or every control would be read as a tab page.
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        return menu->title();
    }
    if (auto* action = qobject_cast<QAction*>(control)) {
        return action->text();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        return group->title();
    }
    // Any other widget is taken as a tab page; one that is not a page yields an empty string
    // through TabText.
    if (auto* page = qobject_cast<QWidget*>(control)) {
        return TabText(window, page);
    }
    // Reached also when findChild finds nothing, since qobject_cast of a null pointer is null; the
    // control's name in the result makes a failed comparison show which control was missing.
    return QStringLiteral("<no control %1>").arg(name);
}

// Matches the item text exactly, mnemonic ampersands included, and returns null when no language
// item has that caption.
QAction* LanguageItem(const TFormVIRoduviMain& window, const QString& caption) {
    for (QAction* item : window.mLanguage->actions()) {
        if (item->text() == caption) {
            return item;
        }
    }
    return nullptr;
}

QStringList ColumnCaptions(const TFormVIRoduviMain& window) {
    QStringList captions;
    // The device list is checked over its first four columns only, matching the four widths
    // restored in layoutSurvivesRestart.
    for (int column = 0; column < 4; ++column) {
        captions << window.ListView1->headerItem()->text(column);
    }
    return captions;
}

// Every caption of the window as "object name=text": window title, menus, actions,
// labels, buttons, group boxes, tabs and list columns.
QStringList AllCaptions(TFormVIRoduviMain& window) {
    // The title comes first because findChildren does not return the window itself.
    QStringList captions{QStringLiteral("window=") + window.windowTitle()};
    for (QObject* object : window.findChildren<QObject*>()) {
        // This is the one-argument Caption from Caption.h; objects for which it gives an empty
        // string are left out of the list.
        const QString text = Caption(object);
        if (text.isEmpty()) {
            continue;
        }
        captions << object->objectName() + QLatin1Char('=') + text;
    }
    // Tab texts live on PageControl1 rather than on the pages, so each page is added under its own
    // object name from the tab widget by index.
    for (int index = 0; index < window.PageControl1->count(); ++index) {
        captions << window.PageControl1->widget(index)->objectName() + QLatin1Char('=') +
                        window.PageControl1->tabText(index);
    }
    // The lists are compared as a whole, so the order must stay the same between calls; it does
    // for an unchanged window, since findChildren and the tab order only change when children do.
    captions << ColumnCaptions(window);
    return captions;
}

} // namespace

// The main window's start-up, language menu and settings, each on a private data and
// program folder.
class MainWindowSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before each test function and cleanup after it, so every slot and every
    // data row starts on new folders.
    void init();
    void cleanup();

    void designedCaptions_data();
    void designedCaptions();
    void designedControls();
    void languageMenuListsFiles();
    void languageSwitchesCaptions_data();
    void languageSwitchesCaptions();
    void languageSwitchesListAndItems();
    void englishRestoresDefaults();
    void missingFileFallsBackToEnglish();
    void choiceSurvivesRestart();
    void rememberedNameComparedExactly();
    void popupMenuFollowsLanguage();

    void layoutSurvivesRestart();
    void windowStaysWhereItWasOverRestarts();
    void windowOffScreenComesBack();
    void exitClosesAndSaves();
    void logSwitchFromSettings_data();
    void logSwitchFromSettings();

private:
    // Writes the settings file the next window reads.
    void WriteSettings(const QByteArray& text);
    QString SettingsPath() const;
    QByteArray ReadSettings() const;

    // Optional so that each test can build and drop a whole fixture, with its folders and window,
    // without the test object being recreated.
    std::optional<TWindowFixture> fixture_;
};

void MainWindowSettingsTest::init() {
    // The fixture's constructor points XDG_DATA_HOME at its data folder and creates Lng under the
    // program folder, which the file below needs.
    fixture_.emplace();
    QFile file(fixture_->LanguageFilePath(QStringLiteral("Test.lng")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written before any Open, so the language menu built by the window already lists Test; the
    // file is flushed and closed when QFile leaves scope.
    file.write(TestLanguage);
}

void MainWindowSettingsTest::cleanup() {
    fixture_.reset();
    // UseLog is global and outlives the window, so it is switched off here to keep one test's
    // setting from leaking into the next.
    UseLog = false;
}

QString MainWindowSettingsTest::SettingsPath() const {
    // Lies under the fixture's data folder, because that folder was made XDG_DATA_HOME when the
    // fixture was built.
    return fixture_->DataFolderPath() +
           QStringLiteral("/Zelmo_Search_Utility/Zelmo_Search_Utility.ini");
}

void MainWindowSettingsTest::WriteSettings(const QByteArray& text) {
    // When settings are written before the first Open, the window has not yet created its folder.
    QDir().mkpath(QFileInfo(SettingsPath()).path());
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray MainWindowSettingsTest::ReadSettings() const {
    QFile file(SettingsPath());
    // A missing file gives an empty array, which exitClosesAndSaves uses to see that nothing was
    // saved before Exit.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Captions as designed, with no language chosen; the leading and trailing spaces of some tab texts
// are part of the expected design, so " Info " and "Info" are different rows.
void MainWindowSettingsTest::designedCaptions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("window") << "FormVIRoduviMain"
                            << "Zelmo-Search Utility";
    QTest::newRow("menu File") << "mFile"
                               << "&File";
    QTest::newRow("menu Exit") << "mExit"
                               << "Exit";
    QTest::newRow("menu Language") << "mLanguage"
                                   << "&Language";
    QTest::newRow("menu Help") << "mHelp"
                               << "&Help";
    QTest::newRow("menu About") << "mAbout"
                                << "About";
    QTest::newRow("menu Check update") << "mCheckUpdate"
                                       << "Check update ...";
    QTest::newRow("popup Start search") << "mStartSearch"
                                        << "Start search";
    QTest::newRow("popup Clear") << "mClear"
                                 << "Clear";
    QTest::newRow("list header") << "PanelHeader"
                                 << "Found devices";
    QTest::newRow("gateway info tab") << "TabSheetInfo"
                                      << " Info ";
    QTest::newRow("I/O module tab") << "TabSheetDrav2Info"
                                    << "Info";
    QTest::newRow("gateway network tab") << "TabSheetNetWork"
                                         << " Network ";
    QTest::newRow("router network tab") << "TabSheetZorNetwork"
                                        << "Network";
    QTest::newRow("MS/TP tab") << "TabSheetMstp"
                               << "MS/TP";
    QTest::newRow("B/IP tab") << "TabSheetBip"
                              << "B/IP";
    QTest::newRow("B/IPv6 tab") << "TabSheetBipv6"
                                << "B/IPv6";
    QTest::newRow("B/SC tab") << "TabSheetBsc"
                              << "B/SC";
    QTest::newRow("Ethernet tab") << "TabSheetEth"
                                  << "ETHERNET";
    QTest::newRow("RS-485 tab") << "TabSheetRS485"
                                << " RS-485 ";
    QTest::newRow("mode tab") << "TabSheetMode"
                              << " Mode ";
    QTest::newRow("password tab") << "TabSheetPassword"
                                  << " Password ";
    QTest::newRow("timeout") << "LabelTO"
                             << "Modbus Timeout:";
    QTest::newRow("jumper value") << "LabelJumper"
                                  << "-";
    QTest::newRow("jumper") << "LabelPassJump"
                            << "Password jumper:";
    QTest::newRow("gateway IP") << "LabelIP"
                                << "IP Address:";
    QTest::newRow("router IP") << "LabelIP_Zor"
                               << "IP Address:";
    QTest::newRow("DNS") << "LabelDNS"
                         << "DNS server:";
    QTest::newRow("location") << "LabelLC_Drav"
                              << "Location:";
    QTest::newRow("ms") << "LabelMS"
                        << "ms";
    QTest::newRow("DHCP check") << "CheckBoxDHCP"
                                << "Enabled";
    QTest::newRow("B/SC check") << "CheckBoxBscEnabled_ZOR"
                                << "Enabled";
    QTest::newRow("show password") << "CheckBoxShowPassword"
                                   << "Show password";
    QTest::newRow("router update") << "ButtonUpdateMstp_Zor"
                                   << "Update";
    QTest::newRow("B/SC port") << "LabelBscPort_ZOR"
                               << "TCP port:";
    QTest::newRow("B/IPv6 port") << "LabelBipv6Port_ZOR"
                                 << "UDP port:";
    QTest::newRow("mode group") << "RadioGroupMode"
                                << "Device mode";
}

void MainWindowSettingsTest::designedCaptions() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    TFormVIRoduviMain& window = fixture_->Open();
    // Each data row opens its own window on a fresh fixture, so no row sees another's changes.
    QCOMPARE(Caption(window, control), caption);
}

void MainWindowSettingsTest::designedControls() {
    TFormVIRoduviMain& window = fixture_->Open();
    QCOMPARE(window.objectName(), QStringLiteral("FormVIRoduviMain"));
    QVERIFY(!window.mCheckUpdate->isVisible());
    QVERIFY(window.PageControl1->isHidden());
    QCOMPARE(window.PageControl1->count(), 12);
    QCOMPARE(window.PageControl1->currentIndex(), 0);
    QCOMPARE(ColumnCaptions(window), (QStringList{"Device", "Name", "IP", "MAC"}));
    QCOMPARE(window.RadioGroupMode->ItemText(0), QStringLiteral("MODBUS TCP (port 502)"));
    QCOMPARE(window.RadioGroupMode->ItemText(1), QStringLiteral("MODBUS-RTU over TCP (port 4001)"));
    // The timer runs from construction with a one-second period, before the window is ever shown.
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(window.Timer1->interval(), 1000);
    QCOMPARE(window.Panel3->height(), 144);
    QCOMPARE(window.PanelHeader->height(), 32);
    // Sizes of the client area and of PanelMain are checked only after show, when the layout has
    // been applied; 537 is the width that exitClosesAndSaves later expects as Panel.
    window.show();
    QCOMPARE(window.centralWidget()->size(), QSize(896, 490));
    QCOMPARE(window.PanelMain->width(), 537);
}

void MainWindowSettingsTest::languageMenuListsFiles() {
    QVERIFY(fixture_->ProgramFolder().size() > 0);
    // An empty language file must still be listed, since only its name is used for the menu.
    QFile other(fixture_->LanguageFilePath(QStringLiteral("Other.lng")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // A folder whose name ends in .lng must not be offered as a language.
    QDir(fixture_->ProgramFolder()).mkpath(QStringLiteral("Lng/Folder.lng"));
    TFormVIRoduviMain& window = fixture_->Open();

    QStringList captions;
    for (QAction* item : window.mLanguage->actions()) {
        captions << item->text();
        QVERIFY(item->isCheckable());
    }
    // English has to be first before sorting; the other items are compared sorted, since the test
    // does not fix the order of the files found.
    QCOMPARE(captions.first(), QStringLiteral("English"));
    captions.sort();
    QCOMPARE(captions, (QStringList{"English", "Other", "Test"}));
    QVERIFY(window.EnglishItem->isChecked());
    QCOMPARE(window.EnglishItem, window.mLanguage->actions().first());
}

// Rows pair a control with its caption after switching to Test; row names mark the cases the file
// exercises, e.g. the mnemonic ampersand kept on "&Datei", a colon added after a translated label,
// outer spaces dropped from an untranslated tab, the English default for a key missing from the
// file, and an empty caption for the key present but empty.
void MainWindowSettingsTest::languageSwitchesCaptions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("window") << "FormVIRoduviMain"
                            << "Testprogramm";
    QTest::newRow("menu with its mnemonic") << "mFile"
                                            << "&Datei";
    QTest::newRow("list header") << "PanelHeader" << QString::fromUtf8("Gefundene Geräte");
    QTest::newRow("gateway tab") << "TabSheetInfo" << QString::fromUtf8("Übersicht");
    QTest::newRow("untranslated gateway tab") << "TabSheetRS485"
                                              << "RS-485";
    QTest::newRow("router tab stays") << "TabSheetMstp"
                                      << "MS/TP";
    QTest::newRow("I/O module tab") << "TabSheetDrav2Info" << QString::fromUtf8("Übersicht");
    QTest::newRow("router network tab") << "TabSheetZorNetwork"
                                        << "Netzwerk";
    QTest::newRow("label with colon") << "LabelIP"
                                      << "IP-Adresse:";
    QTest::newRow("router label with colon") << "LabelIP_Zor"
                                             << "IP-Adresse:";
    QTest::newRow("shared router key") << "LabelBscNet_ZOR"
                                       << "Netznummer:";
    QTest::newRow("timeout loses its design") << "LabelTO"
                                              << "Zeitlimit:";
    QTest::newRow("key missing in file") << "LabelPT"
                                         << "Parity:";
    QTest::newRow("equal to default") << "LabelSB"
                                      << "Stop bits:";
    QTest::newRow("present but empty") << "LabelMS"
                                       << "";
    QTest::newRow("check box") << "CheckBoxEthEnabled_ZOR"
                               << "Aktiv";
    QTest::newRow("gateway button") << "ButtonUpdateMode"
                                    << "Senden";
    QTest::newRow("router button") << "ButtonUpdateBsc_Zor"
                                   << "Senden";
    QTest::newRow("jumper value emptied") << "LabelJumper"
                                          << "";
    QTest::newRow("English item never translated") << "EnglishItem"
                                                   << "English";
}

void MainWindowSettingsTest::languageSwitchesCaptions() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    TFormVIRoduviMain& window = fixture_->Open();
    QAction* test = LanguageItem(window, QStringLiteral("Test"));
    QVERIFY(test);
    // Triggering is what a menu click does; the checks below show the language items behave as one
    // exclusive group.
    test->trigger();
    QVERIFY(test->isChecked());
    QVERIFY(!window.EnglishItem->isChecked());
    // EnglishItem is an action of the language menu, not a named control, so its text is read
    // directly.
    QCOMPARE(control == QLatin1String("EnglishItem") ? window.EnglishItem->text()
                                                     : Caption(window, control),
             caption);
}

void MainWindowSettingsTest::languageSwitchesListAndItems() {
    TFormVIRoduviMain& window = fixture_->Open();
    LanguageItem(window, QStringLiteral("Test"))->trigger();
    // Column 0 uses key 4 and column 2 key 6, the same key as the IP labels; Name and MAC stay as
    // designed.
    QCOMPARE(ColumnCaptions(window),
             (QStringList{QString::fromUtf8("Gerät"), "Name", "IP-Adresse", "MAC"}));
    QCOMPARE(window.RadioGroupMode->ItemText(0), QStringLiteral("Modbus TCP (Port 502)"));
    // The second mode item keeps its designed text, while the first is replaced by key 35.
    QCOMPARE(window.RadioGroupMode->ItemText(1), QStringLiteral("MODBUS-RTU over TCP (port 4001)"));
}

// Choosing English after another language gives back the window as it started, every
// caption of it.
void MainWindowSettingsTest::englishRestoresDefaults() {
    TFormVIRoduviMain& window = fixture_->Open();
    const QStringList atStart = AllCaptions(window);
    // Guards that the snapshot holds two captions the language switch is known to change, so the
    // round trip truly tests restoring them.
    QVERIFY(atStart.contains(QStringLiteral("TabSheetInfo= Info ")));
    QVERIFY(atStart.contains(QStringLiteral("LabelTO=Modbus Timeout:")));
    LanguageItem(window, QStringLiteral("Test"))->trigger();
    // Without this the final comparison could pass even if the switch had changed nothing.
    QVERIFY(AllCaptions(window) != atStart);
    window.EnglishItem->trigger();
    QVERIFY(window.EnglishItem->isChecked());
    QCOMPARE(AllCaptions(window), atStart);
    QCOMPARE(ColumnCaptions(window), (QStringList{"Device", "Name", "IP", "MAC"}));
}

void MainWindowSettingsTest::missingFileFallsBackToEnglish() {
    TFormVIRoduviMain& window = fixture_->Open();
    LanguageItem(window, QStringLiteral("Test"))->trigger();
    // The file disappears while Test is active, so choosing Test again must fail and leave English
    // in place.
    QVERIFY(QFile::remove(fixture_->LanguageFilePath(QStringLiteral("Test.lng"))));
    window.EnglishItem->trigger();
    LanguageItem(window, QStringLiteral("Test"))->trigger();

    QVERIFY(window.EnglishItem->isChecked());
    QCOMPARE(window.windowTitle(), QStringLiteral("Zelmo-Search Utility"));
    fixture_->CloseAndDestroy();
    // English is saved as an empty language name.
    QVERIFY(ReadSettings().contains("Lng=\r\n"));
}

void MainWindowSettingsTest::choiceSurvivesRestart() {
    LanguageItem(fixture_->Open(), QStringLiteral("Test"))->trigger();
    fixture_->CloseAndDestroy();
    // The file name is saved with its extension.
    QVERIFY(ReadSettings().contains("Lng=Test.lng"));

    TFormVIRoduviMain& window = fixture_->Open();
    QVERIFY(LanguageItem(window, QStringLiteral("Test"))->isChecked());
    QCOMPARE(window.windowTitle(), QStringLiteral("Testprogramm"));
    // A restart with a saved language gives the same result as switching from the menu, including
    // the emptied jumper value.
    QCOMPARE(window.LabelJumper->text(), QString());

    window.EnglishItem->trigger();
    fixture_->CloseAndDestroy();
    TFormVIRoduviMain& english = fixture_->Open();
    QVERIFY(english.EnglishItem->isChecked());
    QCOMPARE(english.windowTitle(), QStringLiteral("Zelmo-Search Utility"));
    // After going back to English and restarting, the designed captions return, with the spaced
    // tab text.
    QCOMPARE(TabText(english, english.TabSheetInfo), QStringLiteral(" Info "));
}

void MainWindowSettingsTest::rememberedNameComparedExactly() {
    // The saved name differs from Test.lng only in letter case, and it must not be taken as that
    // file.
    WriteSettings("[FormVIRoduviMain]\r\nLng=test.lng\r\n");
    TFormVIRoduviMain& window = fixture_->Open();
    QVERIFY(window.EnglishItem->isChecked());
    QCOMPARE(window.windowTitle(), QStringLiteral("Zelmo-Search Utility"));
    QCOMPARE(window.LabelTO->text(), QStringLiteral("Modbus Timeout:"));
}

void MainWindowSettingsTest::popupMenuFollowsLanguage() {
    TFormVIRoduviMain& window = fixture_->Open();
    LanguageItem(window, QStringLiteral("Test"))->trigger();
    // Clearing the texts first proves that opening the popup sets them from the current language
    // (keys 47 and 74), rather than leaving earlier text in place.
    window.mStartSearch->setText(QString());
    window.mClear->setText(QString());
    window.PopupMenu1Popup();
    QCOMPARE(window.mStartSearch->text(), QStringLiteral("Suche starten"));
    QCOMPARE(window.mClear->text(), QStringLiteral("Leeren"));
}

void MainWindowSettingsTest::layoutSurvivesRestart() {
    TFormVIRoduviMain& first = fixture_->Open();
    first.show();
    first.move(40, 30);
    first.resize(760, 520);
    // The second pane gets what is left of 760 after the first pane and the handle, so the first
    // pane keeps exactly 410 and PanelMain ends up 410 wide.
    first.Splitter1->setSizes({410, 760 - 410 - first.Splitter1->handleWidth()});
    const int widths[] = {120, 150, 110, 140};
    for (int column = 0; column < 4; ++column) {
        first.ListView1->setColumnWidth(column, widths[column]);
    }
    QCOMPARE(first.PanelMain->width(), 410);
    fixture_->CloseAndDestroy();

    TFormVIRoduviMain& second = fixture_->Open();
    second.show();
    QCOMPARE(second.pos(), QPoint(40, 30));
    QCOMPARE(second.size(), QSize(760, 520));
    QCOMPARE(second.PanelMain->width(), 410);
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(second.ListView1->columnWidth(column), widths[column]);
    }
    const QByteArray settings = ReadSettings();
    QVERIFY(settings.contains("[ListView]"));
    // Keys count columns from 1: widths[1] = 150 for the second column is saved as L_col2=150.
    QVERIFY(settings.contains("L_col2=150"));
    QVERIFY(settings.contains("Panel=410"));
}

void MainWindowSettingsTest::windowStaysWhereItWasOverRestarts() {
    WriteSettings("[FormVIRoduviMain]\r\nLeft=100\r\nTop=80\r\nWidth=700\r\nHeight=500\r\n");
    // Three starts in a row catch drift: if the frame offset were added on each save, Left and Top
    // would grow from one start to the next.
    for (int start = 0; start < 3; ++start) {
        TFormVIRoduviMain& window = fixture_->Open();
        window.show();
        // The client area, not the frame around it, lies where the settings say.
        QCOMPARE(window.geometry(), QRect(100, 80, 700, 500));
        fixture_->CloseAndDestroy();
        const QByteArray settings = ReadSettings();
        // On failure the whole settings file is printed, showing the values actually saved.
        QVERIFY2(settings.contains("Left=100\r\n") && settings.contains("Top=80\r\n"),
                 settings.constData());
    }
}

void MainWindowSettingsTest::windowOffScreenComesBack() {
    // A position far outside any screen must be brought back to the origin while the saved size is
    // kept.
    WriteSettings("[FormVIRoduviMain]\r\nLeft=9000\r\nTop=7000\r\nWidth=700\r\nHeight=500\r\n");
    TFormVIRoduviMain& window = fixture_->Open();
    window.show();
    QCOMPARE(window.pos(), QPoint(0, 0));
    QCOMPARE(window.size(), QSize(700, 500));
}

void MainWindowSettingsTest::exitClosesAndSaves() {
    TFormVIRoduviMain& window = fixture_->Open();
    window.show();
    // Nothing is written by opening or showing; settings appear only when the window closes.
    QVERIFY(ReadSettings().isEmpty());
    window.mExit->trigger();
    QVERIFY(!window.isVisible());
    // The designed PanelMain width of 537 is what gets saved.
    QVERIFY(ReadSettings().contains("Panel=537"));
}

void MainWindowSettingsTest::logSwitchFromSettings_data() {
    QTest::addColumn<bool>("useLog");
    QTest::newRow("logging on") << true;
    QTest::newRow("logging off") << false;
}

void MainWindowSettingsTest::logSwitchFromSettings() {
    QFETCH(bool, useLog);
    // With logging off the settings file is written but empty, so the switch is absent rather than
    // set to 0.
    WriteSettings(useLog ? "[FormVIRoduviMain]\r\nUseLog=1\r\n" : "");
    fixture_->Open();
    QCOMPARE(UseLog.load(), useLog);
    const QString logPath = QString::fromStdString(LogFileName);
    // The log path is set under the data folder whether logging is on or not.
    QCOMPARE(logPath, fixture_->DataFolderPath() +
                          QStringLiteral("/Zelmo_Search_Utility/Zelmo_Search_Utility.log"));
    fixture_->CloseAndDestroy();

    QFile log(logPath);
    // The log file is created only when the switch is on.
    QCOMPARE(log.exists(), useLog);
    if (useLog) {
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("INF: Application started\r\n"));
        QVERIFY(text.contains("INF: Application closed\r\n"));
        // Both lines must be present, and the start line must come before the close line.
        QVERIFY(text.indexOf("started") < text.indexOf("closed"));
    }
    // The switch is written back on close only when it was on at start.
    QCOMPARE(ReadSettings().contains("UseLog=1"), useLog);
}

// Builds the application object and runs every private slot, with init and cleanup around each.
QTEST_MAIN(MainWindowSettingsTest)
#include "MainWindowSettingsTest.moc"
