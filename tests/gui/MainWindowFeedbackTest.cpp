/*
 * Checks what the main window tells the user and how it reacts to real input. This covers
 * status-bar texts after commands and searches, the restart countdown, the address label's click,
 * the F5, Ctrl+Del and Alt keys, hints, the tab a newly selected device opens on, translated
 * captions, button and list layout, and the log viewer. Each test builds a new TWindowFixture in
 * init, with logging off and the window opened but not shown; tests that need shortcuts or a real
 * layout show or activate it themselves. Answers reach the window through the fixture's Deliver,
 * mostly via the per-family Deliver helper. TMessages, or a test's own hook, answers the modal
 * dialogs. cleanup removes the hook, deletes any log viewer left open and drops the fixture.
 */
#include "Caption.h"
#include "MainWindowFixture.h"
#include "app/FeedbackTexts.h"
#include "app/RadioGroup.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"
#include "dialogs/UFViewText.h"
#include "support/Fastini.h"
#include "support/Func.h"
#include "support/Log.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// The device families the Deliver helper can put into the list; also used as a data column type.
enum Family { Gateway, IoModule, Router, RouterSc };

// Each family's first answer, with a MAC address of its own (last byte macLast).
void Deliver(TWindowFixture& fixture, Family family, std::uint8_t macLast = 0) {
    TVIRoduviThread& thread = fixture.Thread();
    // A macLast of 0 keeps each family's default last byte: 1 for the gateway, 3 for the router, 4
    // for the router/SC. The I/O module always uses its fixed identifier, so macLast has no effect
    // on it.
    switch (family) {
    case Gateway:
        fixture.Deliver(thread,
                        GatewayRecord(macLast ? macLast : 1, "Boiler gw", Ip(10, 77, 1, 20)));
        break;
    case IoModule:
        fixture.Deliver(thread, IoModuleRecord("000042", "Inputs", Ip(10, 77, 1, 30)));
        break;
    case Router:
        fixture.Deliver(thread,
                        RouterAnswer(macLast ? macLast : 3, "Roof router", Ip(10, 77, 1, 40)));
        break;
    case RouterSc:
        fixture.Deliver(thread,
                        RouterScAnswer(macLast ? macLast : 4, "Cellar router", Ip(10, 77, 1, 50)));
        break;
    }
}

// Closes every message window and keeps its text.
struct TMessages {
    // Every modal dialog is accepted, password prompts included; those count as "<other dialog>"
    // in Texts. The lambda captures this.
    TMessages() {
        TModalHook::SetAnswer([this](QDialog& dialog) {
            auto* message = qobject_cast<TFormMessage*>(&dialog);
            Texts << (message ? message->Label1->text() : QStringLiteral("<other dialog>"));
            dialog.accept();
        });
    }
    // Removes the hook so it never outlives the object its lambda captures.
    ~TMessages() { TModalHook::SetAnswer({}); }
    QStringList Texts;
};

QString Status(TFormVIRoduviMain& window) {
    // The status bar's temporary message, which is empty once cleared.
    return window.statusBar()->currentMessage();
}

// Shows the window and makes it the active one, so that its shortcuts work.
bool Activate(TFormVIRoduviMain& window) {
    // Key shortcuts reach the window only while it is active. The returned result lets callers
    // fail early when the window system does not activate it.
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A step of a test on the window and its fixture.
using TStep = std::function<void(TWindowFixture&)>;

// A caption as the key table holds it: without the mnemonic, the colon and the blanks
// around it.
QString Bare(QString text) {
    // "&Name: " loses the ampersand, then the trailing blank, then the colon, giving "Name".
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) {
        text.chop(1);
    }
    return text;
}

// Every caption the window and its open log viewer show, by object name (and tab or
// column number where one object has several).
std::map<QString, QString> Captions(TFormVIRoduviMain& window) {
    std::map<QString, QString> captions;
    // findChildren searches recursively, so every named widget, action and menu of the window is
    // included. The log viewer's children join them when it is open.
    QList<QObject*> objects = window.findChildren<QObject*>();
    if (TextViewForm) {
        objects += TextViewForm->findChildren<QObject*>();
    }
    for (QObject* object : objects) {
        const QString text = Caption(object);
        // Objects with no name or no caption are skipped, and a later object with the same name
        // overwrites an earlier one.
        if (!object->objectName().isEmpty() && !text.isEmpty()) {
            captions[object->objectName()] = text;
        }
    }
    // The radio items of the mode group have no names of their own.
    int item = 0;
    // The mode items are numbered in findChildren order.
    for (QAbstractButton* button : window.RadioGroupMode->findChildren<QAbstractButton*>()) {
        captions[QStringLiteral("RadioGroupMode item %1").arg(item++)] = button->text();
    }
    // Tab texts are keyed by the page widget's name and replace whatever Caption gave for that
    // page.
    for (int index = 0; index < window.PageControl1->count(); ++index) {
        captions[window.PageControl1->widget(index)->objectName()] =
            window.PageControl1->tabText(index);
    }
    // Header texts are keyed by column number, since the columns have no objects of their own.
    for (int column = 0; column < window.ListView1->columnCount(); ++column) {
        captions[QStringLiteral("column %1").arg(column)] =
            window.ListView1->headerItem()->text(column);
    }
    return captions;
}

} // namespace

// Registers Family and TStep so they can serve as data columns.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(TStep)

// What the main window says and offers around its designed behaviour: the status bar,
// the menu and its keys, the hints, the tab a device opens on, the translations, the
// layout; and the designed edge cases met through real keys and clicks.
class MainWindowFeedbackTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusTexts_data();
    void statusTexts();
    void restartCountdownAndReturn();
    void nothingToSendIsSaid();
    void labelClickOpensWebPage_data();
    void labelClickOpensWebPage();
    void keysStartSearchAndClear();
    void altOpensMenus_data();
    void altOpensMenus();
    void hints();
    void familyChangeOpensInfoTab_data();
    void familyChangeOpensInfoTab();
    void everyCaptionTranslated_data();
    void everyCaptionTranslated();
    void jumperValueFollowsLanguage();
    void updateButtonsInOnePlace();
    void listKeepsWidthAtSmallestSize();
    void largerWindowWidensList();
    void listDrawnWhenFirstShown();
    void columnsFitContents();
    void languageFilesDifferingInExtension();
    void clearThenSearchListsInAnswerOrder();
    void logViewerReopensWhereItWas();

private:
    // A fresh fixture for each test; unique_ptr lets cleanup destroy it at a known point.
    std::unique_ptr<TWindowFixture> fixture_;
};

void MainWindowFeedbackTest::init() {
    fixture_ = std::make_unique<TWindowFixture>();
    // Logging is off by default; logViewerReopensWhereItWas turns it on itself.
    UseLog = false;
    // Opened but not shown; tests that need real input or layout show or activate the window
    // themselves.
    fixture_->Open();
}

void MainWindowFeedbackTest::cleanup() {
    TModalHook::SetAnswer({});
    // TextViewForm is a global that may still point at a log viewer a test opened; deleting a null
    // pointer does nothing.
    delete TextViewForm;
    fixture_.reset();
}

// Each row runs a step on the fixture and names the status-bar text expected after it.
void MainWindowFeedbackTest::statusTexts_data() {
    QTest::addColumn<TStep>("step");
    QTest::addColumn<QString>("status");
    // Nothing is done, so the start-up text stays.
    QTest::newRow("start-up without interfaces")
        << TStep([](TWindowFixture&) {}) << "No network interface to search on";
    QTest::newRow("gateway command sent") << TStep([](TWindowFixture& f) {
        Deliver(f, Gateway);
        f.Select(0);
        f.Window().EditName->setText("New name");
        QTest::mouseClick(f.Window().ButtonUpdateNetwork, Qt::LeftButton);
    }) << "Command sent to Boiler gw (02:5A:01:00:00:01)";
    QTest::newRow("router command sent") << TStep([](TWindowFixture& f) {
        Deliver(f, Router);
        f.Select(0);
        f.Window().EditMstpMac_ZOR->setText("9");
        QTest::mouseClick(f.Window().ButtonUpdateMstp_Zor, Qt::LeftButton);
    }) << "Command sent to Roof router (02:5A:01:00:00:03)";
    // A refused field sends nothing and leaves the start-up text in place. The WrongIp text goes
    // to a message window, which TMessages closes.
    QTest::newRow("refused input sends nothing") << TStep([](TWindowFixture& f) {
        Deliver(f, Gateway);
        f.Select(0);
        f.Window().EditIP->setText("0.0.0.0");
        QTest::mouseClick(f.Window().ButtonUpdateNetwork, Qt::LeftButton);
    }) << "No network interface to search on";
    // An unchanged page is reported by device name and MAC rather than passed over in silence.
    QTest::newRow("gateway page unchanged") << TStep([](TWindowFixture& f) {
        Deliver(f, Gateway);
        f.Select(0);
        QTest::mouseClick(f.Window().ButtonUpdateRS485, Qt::LeftButton);
    }) << "Nothing to send: Boiler gw (02:5A:01:00:00:01) has these settings";
    QTest::newRow("router refused the password") << TStep([](TWindowFixture& f) {
        TVIRoduviThread& thread = f.Thread();
        RouterInfo record = RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40));
        f.Deliver(thread, record);
        f.Select(0);
        f.Window().EditBipNet_ZOR->setText("7");
        QTest::mouseClick(f.Window().ButtonUpdateBip_Zor, Qt::LeftButton);
        // The thread sends the command; only an answer after that is its verdict.
        THREAD_TASK sent{};
        QVERIFY(thread.Tasks.TakeTask(sent));
        record.SetCommandStatus(1);
        f.Deliver(thread, record);
    }) << "Roof router (02:5A:01:00:00:03) refused the password";
    // The bar is cleared first, so the text must come from F5's own search attempt.
    QTest::newRow("F5 without interfaces") << TStep([](TWindowFixture& f) {
        Deliver(f, Gateway);
        f.Window().statusBar()->clearMessage();
        QVERIFY(Activate(f.Window()));
        QTest::keyClick(f.Window().ListView1, Qt::Key_F5);
    }) << "No network interface to search on";
}

// TMessages is installed before the step runs, so every dialog the step raises is answered and
// recorded.
void MainWindowFeedbackTest::statusTexts() {
    QFETCH(TStep, step);
    QFETCH(QString, status);
    TMessages messages;
    step(*fixture_);
    QCOMPARE(Status(fixture_->Window()), status);
    // The designed messages stay: a refused password is still said in a message window.
    QCOMPARE(messages.Texts.contains(QStringLiteral("Wrong password ! Try again...")),
             status.endsWith(QLatin1String("refused the password")));
}

// A changed address makes the gateway restart. Six Timer1Timer ticks count down with the seconds
// left shown in the status bar, and then the window waits for the device to come back.
void MainWindowFeedbackTest::restartCountdownAndReturn() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20)));
    fixture_->Select(0);
    window.EditIP->setText(QStringLiteral("10.77.1.99"));
    QTest::mouseClick(window.ButtonUpdateNetwork, Qt::LeftButton);
    QCOMPARE(window.RestartCountdown, 6);
    QCOMPARE(Status(window), QStringLiteral("Command sent to Boiler gw (02:5A:01:00:00:01)"));

    // Ticks one to five show 5 down to 1 second.
    for (int left = 5; left >= 1; --left) {
        window.Timer1Timer();
        QCOMPARE(Status(window),
                 QStringLiteral("Boiler gw (02:5A:01:00:00:01) restarts: searching again in %1 s")
                     .arg(left));
        // An answer from before the restart is no return.
        fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20)));
    }
    // The sixth tick ends the countdown and the start-up text comes back.
    window.Timer1Timer();
    QCOMPARE(window.RestartCountdown, 0);
    QCOMPARE(Status(window), QStringLiteral("No network interface to search on"));

    // Another device's answer is not the one awaited.
    fixture_->Deliver(thread, GatewayRecord(2, "Other gw", Ip(10, 77, 1, 21)));
    QCOMPARE(Status(window), QStringLiteral("No network interface to search on"));
    // The same MAC at a new address counts as the return and is named with that address.
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 99)));
    QCOMPARE(Status(window),
             QStringLiteral("Boiler gw (02:5A:01:00:00:01) answers again at 10.77.1.99"));
    // Said once.
    window.statusBar()->clearMessage();
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 99)));
    QCOMPARE(Status(window), QString());
}

// A protected router whose pages already match its answer: each Update click prompts once, then
// reports there is nothing to send and queues no task.
void MainWindowFeedbackTest::nothingToSendIsSaid() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    RouterInfo record = RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40));
    record.SetFlags(RouterFlagPassword | RouterFlagEthOutOfService);
    fixture_->Deliver(thread, record);
    fixture_->Select(0);
    int prompts = 0;
    // Every dialog is counted and accepted, so each prompt is answered with whatever it holds.
    TModalHook::SetAnswer([&prompts](QDialog& dialog) {
        ++prompts;
        dialog.accept();
    });
    for (QPushButton* button : {window.ButtonUpdateNetwork_Zor, window.ButtonUpdateMstp_Zor,
                                window.ButtonUpdateBip_Zor, window.ButtonUpdateEth_Zor}) {
        window.statusBar()->clearMessage();
        const int before = prompts;
        QTest::mouseClick(button, Qt::LeftButton);
        // The prompt comes before the comparison, so even an unchanged page asks.
        QCOMPARE(prompts, before + 1);
        QCOMPARE(
            Status(window),
            QStringLiteral("Nothing to send: Roof router (02:5A:01:00:00:03) has these settings"));
    }
    QCOMPARE(thread.Tasks.Count(), std::size_t{0});
    QCOMPARE(window.Devices.Get(0)->CommandPending, 0);

    // A change is sent, with one more prompt.
    window.EditEthNet_ZOR->setText(QStringLiteral("5"));
    QTest::mouseClick(window.ButtonUpdateEth_Zor, Qt::LeftButton);
    // The four earlier prompts plus this one make 5.
    QCOMPARE(prompts, 5);
    QCOMPARE(thread.Tasks.Count(), std::size_t{1});
}

// opened is the number of URLs the fixture records as opened.
void MainWindowFeedbackTest::labelClickOpensWebPage_data() {
    QTest::addColumn<TStep>("mouse");
    QTest::addColumn<int>("opened");
    QTest::newRow("left click") << TStep([](TWindowFixture& f) {
        QTest::mouseClick(f.Window().LabelCurIP, Qt::LeftButton);
    }) << 1;
    QTest::newRow("right click") << TStep([](TWindowFixture& f) {
        QTest::mouseClick(f.Window().LabelCurIP, Qt::RightButton);
    }) << 0;
    QTest::newRow("middle click") << TStep([](TWindowFixture& f) {
        QTest::mouseClick(f.Window().LabelCurIP, Qt::MiddleButton);
    }) << 0;
    QTest::newRow("double click opens once") << TStep([](TWindowFixture& f) {
        // What the window system delivers for a double click.
        QLabel* label = f.Window().LabelCurIP;
        // Press, release, press, double-click event, release: a double click still opens the page
        // only once.
        QTest::mousePress(label, Qt::LeftButton);
        QTest::mouseRelease(label, Qt::LeftButton);
        QTest::mousePress(label, Qt::LeftButton);
        const QPointF at = label->rect().center();
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &twice);
        QTest::mouseRelease(label, Qt::LeftButton);
    }) << 1;
    // A release on the label is not enough; the press must start there too.
    QTest::newRow("pressed elsewhere, released on the label") << TStep([](TWindowFixture& f) {
        QTest::mousePress(f.Window().LabelCIP, Qt::LeftButton);
        QTest::mouseRelease(f.Window().LabelCurIP, Qt::LeftButton);
    }) << 0;
    QTest::newRow("pressed on the label, released outside") << TStep([](TWindowFixture& f) {
        QLabel* label = f.Window().LabelCurIP;
        QTest::mousePress(label, Qt::LeftButton);
        // 30 pixels past the label's right edge, the release falls outside it.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 30, 2));
    }) << 0;
}

// The window is shown and a gateway is selected, so the label holds an address to open.
void MainWindowFeedbackTest::labelClickOpensWebPage() {
    QFETCH(TStep, mouse);
    QFETCH(int, opened);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    Deliver(*fixture_, Gateway);
    fixture_->Select(0);
    mouse(*fixture_);
    QCOMPARE(static_cast<int>(fixture_->OpenedUrls.size()), opened);
}

// F5 and Ctrl+Del wherever the focus is; F5 probes again without looking for new
// interfaces.
void MainWindowFeedbackTest::keysStartSearchAndClear() {
    // Searches are counted through SearchStarted; interface lookups are counted by the fixture.
    TFormVIRoduviMain& window = fixture_->Window();
    QSignalSpy searches(&window, &TFormVIRoduviMain::SearchStarted);
    Deliver(*fixture_, Gateway);
    Deliver(*fixture_, Router);
    QVERIFY(Activate(window));
    // Opening the window and the answers made one lookup; F5 must not add another.
    QCOMPARE(fixture_->InterfaceLookups, 1);

    QTest::keyClick(window.ListView1, Qt::Key_F5);
    QCOMPARE(searches.count(), 1);
    fixture_->Select(0);
    window.PageControl1->setCurrentWidget(window.TabSheetNetWork);
    window.EditName->setFocus();
    QVERIFY(window.EditName->hasFocus());
    // F5 also works from an edit, as an application-wide key.
    QTest::keyClick(window.EditName, Qt::Key_F5);
    QCOMPARE(searches.count(), 2);
    QCOMPARE(fixture_->InterfaceLookups, 1);

    // In an edit, Ctrl+Del deletes a word as edits do.
    window.EditName->setCursorPosition(0);
    QTest::keyClick(window.EditName, Qt::Key_Delete, Qt::ControlModifier);
    // In an edit, Ctrl+Del only edits the text: both devices stay listed.
    QCOMPARE(window.ListView1->topLevelItemCount(), 2);
    window.ListView1->setFocus();
    QTest::keyClick(window.ListView1, Qt::Key_Delete, Qt::ControlModifier);
    // From the list, Ctrl+Del empties both the list and the window's device store, and hides the
    // pages.
    QCOMPARE(window.ListView1->topLevelItemCount(), 0);
    QCOMPARE(window.Devices.Count(), 0);
    QVERIFY(window.PageControl1->isHidden());

    // Both actions are also items of the File menu.
    QVERIFY(window.mFile->actions().contains(window.mStartSearch));
    QVERIFY(window.mFile->actions().contains(window.mClear));
}

void MainWindowFeedbackTest::altOpensMenus_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << Qt::Key_F << "mFile";
    QTest::newRow("Alt+L") << Qt::Key_L << "mLanguage";
    QTest::newRow("Alt+H") << Qt::Key_H << "mHelp";
}

void MainWindowFeedbackTest::altOpensMenus() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, menu);
    TFormVIRoduviMain& window = fixture_->Window();
    QVERIFY(Activate(window));
    auto* opened = window.findChild<QMenu*>(menu);
    QVERIFY(opened);
    QVERIFY(!opened->isVisible());
    // The Alt key is sent to the list. The menu opens through the event loop, so its visibility is
    // awaited, and it is closed so the popup does not outlive the test.
    QTest::keyClick(window.ListView1, key, Qt::AltModifier);
    QTRY_VERIFY(opened->isVisible());
    opened->close();
}

// The three hints follow whether the list has rows, whether a row is selected, and whether the
// selected device is a router/SC.
void MainWindowFeedbackTest::hints() {
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    auto* listHint = window.findChild<QLabel*>(QStringLiteral("LabelListHint"));
    auto* pagesHint = window.findChild<QLabel*>(QStringLiteral("LabelPagesHint"));
    auto* scNote = window.findChild<QLabel*>(QStringLiteral("LabelScNote"));
    QVERIFY(listHint && pagesHint && scNote);
    QCOMPARE(listHint->text(), QStringLiteral("No devices yet: press F5 to search"));
    QCOMPARE(pagesHint->text(), QStringLiteral("Select a device"));
    const auto shown = [&] {
        return QList<bool>{listHint->isVisible(), pagesHint->isVisible(), scNote->isVisible()};
    };
    QCOMPARE(shown(), (QList<bool>{true, true, false}));

    // Rows exist but none is selected, so only the pages hint stays.
    Deliver(*fixture_, RouterSc);
    Deliver(*fixture_, Router);
    QCOMPARE(shown(), (QList<bool>{false, true, false}));
    // Row 0 is the router/SC, delivered first, and its selection shows the read-only note.
    fixture_->Select(0);
    QCOMPARE(shown(), (QList<bool>{false, false, true}));
    QCOMPARE(scNote->text(), QStringLiteral("Read-only here: this model is configured elsewhere"));
    // Row 1 is the plain router, and no hint is shown.
    fixture_->Select(1);
    QCOMPARE(shown(), (QList<bool>{false, false, false}));
    // Clearing the list returns all three hints to their start-up state.
    window.mClear->trigger();
    QCOMPARE(shown(), (QList<bool>{true, true, false}));
}

// openTab is clicked while the first device is shown; shownTab is the current tab after the second
// device is selected.
void MainWindowFeedbackTest::familyChangeOpensInfoTab_data() {
    QTest::addColumn<Family>("first");
    QTest::addColumn<QString>("openTab");
    QTest::addColumn<Family>("second");
    QTest::addColumn<QString>("shownTab");
    QTest::newRow("gateway, then router")
        << Gateway << "TabSheetNetWork" << Router << "TabSheetInfo";
    QTest::newRow("router on Ethernet, then gateway")
        << Router << "TabSheetEth" << Gateway << "TabSheetInfo";
    QTest::newRow("gateway, then I/O module")
        << Gateway << "TabSheetRS485" << IoModule << "TabSheetDrav2Info";
    QTest::newRow("I/O module, then router")
        << IoModule << "TabSheetDrav2Info" << Router << "TabSheetInfo";
    // A router/SC after a router keeps the tab, as a second device of the same family does.
    QTest::newRow("router, then router/SC keeps the tab")
        << Router << "TabSheetMstp" << RouterSc << "TabSheetMstp";
    QTest::newRow("gateway, then another gateway keeps the tab")
        << Gateway << "TabSheetMode" << Gateway << "TabSheetMode";
}

void MainWindowFeedbackTest::familyChangeOpensInfoTab() {
    QFETCH(Family, first);
    QFETCH(QString, openTab);
    QFETCH(Family, second);
    QFETCH(QString, shownTab);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    // MAC bytes 11 and 12 keep two devices of the same family apart as two rows.
    Deliver(*fixture_, first, 11);
    Deliver(*fixture_, second, 12);
    fixture_->Select(0);
    auto* tab = window.findChild<QWidget*>(openTab);
    QVERIFY(tab);
    // The user clicks the tab.
    QTabBar* bar = window.PageControl1->tabBar();
    // Clicked on the tab bar at the tab's centre, as a user changes tab.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(window.PageControl1->indexOf(tab)).center());
    QCOMPARE(window.PageControl1->currentWidget()->objectName(), openTab);
    fixture_->Select(1);
    QCOMPARE(window.PageControl1->currentWidget()->objectName(), shownTab);
}

// Each row names a language file shipped with the program.
void MainWindowFeedbackTest::everyCaptionTranslated_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Deutsch") << "Deutsch.lng";
    QTest::newRow("Russian") << QString::fromUtf8("Русский.lng");
}

// Every caption the window shows in English follows the language, and the shipped
// language gives it in its own words. A language file whose every text is its key
// ("#12#") shows which key each caption has.
void MainWindowFeedbackTest::everyCaptionTranslated() {
    QFETCH(QString, language);
    // The shipped file is copied into the fixture's language folder.
    const QString shipped = QStringLiteral(ZELMO_PROGRAM_DIR "/Lng/") + language;
    QVERIFY(QFile::copy(shipped, fixture_->LanguageFilePath(language)));
    QByteArray keys = "[LNG]\n";
    for (const LANGUAGE_TEXT& text : LanguageTexts()) {
        keys += QByteArray::number(text.Key) + "=#" + QByteArray::number(text.Key) + "#\n";
    }
    QFile keyFile(fixture_->LanguageFilePath(QStringLiteral("Keys.lng")));
    QVERIFY(keyFile.open(QIODevice::WriteOnly) && keyFile.write(keys) == keys.size());
    keyFile.close();

    // The window is opened after both files are written.
    TFormVIRoduviMain& window = fixture_->Open();
    QVERIFY(Activate(window));
    Deliver(*fixture_, Gateway);
    // Ctrl+Shift+L opens the log viewer, so Captions includes its captions too.
    QTest::keyClick(window.ListView1, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(TextViewForm);
    // Triggers the menu item whose text plus ".lng" equals the file name, and returns false when
    // no item matches.
    const auto choose = [&window](const QString& fileName) {
        for (QAction* action : window.mLanguage->actions()) {
            if (action->text() + QStringLiteral(".lng") == fileName) {
                action->trigger();
                return true;
            }
        }
        return false;
    };

    // Names of protocols stay as they are; so do the language menu's own items.
    const QStringList kept = {"TabSheetMstp", "TabSheetBip", "TabSheetBipv6", "TabSheetBsc",
                              "TabSheetEth"};
    const std::map<QString, QString> english = Captions(window);
    QVERIFY(choose(QStringLiteral("Keys.lng")));
    // The viewer takes its texts when it opens.
    QTest::keyClick(window.ListView1, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    const std::map<QString, QString> marked = Captions(window);
    const QRegularExpression marker(QStringLiteral("#(\\d+)#"));
    const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    std::map<QString, int> keyOf;
    // The kept tabs, the language menu's own items and English captions without a letter are
    // skipped.
    for (const auto& [name, text] : english) {
        if (kept.contains(name) ||
            window.mLanguage->actions().contains(window.findChild<QAction*>(name)) ||
            !text.contains(letter)) {
            continue;
        }
        QVERIFY2(marked.count(name), qPrintable(name));
        const QRegularExpressionMatch match = marker.match(marked.at(name));
        QVERIFY2(match.hasMatch(), qPrintable(name + QStringLiteral(" stays ") + text));
        // The first #n# in the marked caption gives the key that caption is drawn from.
        keyOf[name] = match.captured(1).toInt();
    }
    // The log viewer's switch and the router's tabs are among them.
    for (const char* name : {"CheckBoxUseLog", "TabSheetZorNetwork", "TabSheetDrav2Info"}) {
        QVERIFY2(keyOf.count(QString::fromLatin1(name)), name);
    }

    QVERIFY(choose(language));
    QTest::keyClick(window.ListView1, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // The expected texts are read straight from the copied language file, by key.
    TFastIniFile file(fixture_->LanguageFilePath(language).toStdString());
    const std::map<QString, QString> translated = Captions(window);
    for (const auto& [name, key] : keyOf) {
        const QString expected =
            QString::fromUtf8(file.ReadString("LNG", std::to_string(key), "").c_str());
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("key %1").arg(key)));
        // A caption that counts (the diagnostics summary) fills the numbers of its text.
        if (expected.contains(QStringLiteral("%1"))) {
            QStringList parts;
            // "Found %1 of %2" splits into "Found ", " of " and "". Escaped, joined with \d+ and
            // anchored, these match "Found 3 of 7".
            for (const QString& part : expected.split(QRegularExpression(QStringLiteral("%\\d")))) {
                parts << QRegularExpression::escape(part);
            }
            const QRegularExpression filled(
                QStringLiteral("^") + parts.join(QStringLiteral("\\d+")) + QStringLiteral("$"));
            QVERIFY2(filled.match(Bare(translated.at(name))).hasMatch(),
                     qPrintable(translated.at(name)));
            continue;
        }
        // The caption is compared without its mnemonic and trailing colon, as Bare strips them.
        QCOMPARE(Bare(translated.at(name)), expected);
    }
}

// A language chosen while a gateway is shown keeps its jumper's state in view.
void MainWindowFeedbackTest::jumperValueFollowsLanguage() {
    const QString language = QStringLiteral("Deutsch.lng");
    QVERIFY(QFile::copy(QStringLiteral(ZELMO_PROGRAM_DIR "/Lng/") + language,
                        fixture_->LanguageFilePath(language)));
    TFormVIRoduviMain& window = fixture_->Open();
    Deliver(*fixture_, Gateway);
    // A second gateway with flags 1 and an empty encoded password.
    GatewayInfo locked = GatewayRecord(2, "Jumper off", Ip(10, 77, 1, 22));
    locked.SetFlags(1);
    locked.SetPassword(EncodePassword(u""));
    fixture_->Deliver(fixture_->Thread(), locked);
    // The copied Deutsch file is the language menu's last item.
    QAction* deutsch = window.mLanguage->actions().last();
    QCOMPARE(deutsch->text(), QStringLiteral("Deutsch"));

    fixture_->Select(0);
    deutsch->trigger();
    // Switching language redraws the jumper label of the device shown, first in German and then in
    // English.
    QCOMPARE(window.LabelJumper->text(), QStringLiteral("EIN"));
    window.EnglishItem->trigger();
    QCOMPARE(window.LabelJumper->text(), QStringLiteral("ON"));
    fixture_->Select(1);
    deutsch->trigger();
    // With the second gateway shown, German gives that device's own state.
    QCOMPARE(window.LabelJumper->text(), QStringLiteral("AUS"));
}

// Each Update button's top-left corner is mapped into PageControl1's coordinates on its own page,
// and all eight must sit at the same point.
void MainWindowFeedbackTest::updateButtonsInOnePlace() {
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    const auto placeOf = [&window](QWidget* page, QPushButton* button) {
        window.PageControl1->setCurrentWidget(page);
        return button->mapTo(window.PageControl1, QPoint(0, 0));
    };
    Deliver(*fixture_, Gateway);
    Deliver(*fixture_, Router);
    // Row 0 is the gateway and row 1 the router, in delivery order.
    fixture_->Select(0);
    const QPoint place = placeOf(window.TabSheetNetWork, window.ButtonUpdateNetwork);
    QCOMPARE(placeOf(window.TabSheetRS485, window.ButtonUpdateRS485), place);
    QCOMPARE(placeOf(window.TabSheetMode, window.ButtonUpdateMode), place);
    QCOMPARE(placeOf(window.TabSheetPassword, window.ButtonUpdatePassword), place);
    fixture_->Select(1);
    QCOMPARE(placeOf(window.TabSheetZorNetwork, window.ButtonUpdateNetwork_Zor), place);
    QCOMPARE(placeOf(window.TabSheetMstp, window.ButtonUpdateMstp_Zor), place);
    QCOMPARE(placeOf(window.TabSheetBip, window.ButtonUpdateBip_Zor), place);
    QCOMPARE(placeOf(window.TabSheetEth, window.ButtonUpdateEth_Zor), place);
    // Under the fields: below the last row of the fullest page.
    window.PageControl1->setCurrentWidget(window.TabSheetZorNetwork);
    QVERIFY(place.y() >= window.CheckBoxDHCP_Zor->mapTo(window.PageControl1, QPoint(0, 0)).y() +
                             window.CheckBoxDHCP_Zor->height());
}

// At the smallest size the layout allows, the list must still be at least 260 pixels wide.
void MainWindowFeedbackTest::listKeepsWidthAtSmallestSize() {
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    Deliver(*fixture_, RouterSc);
    fixture_->Select(0);
    window.resize(window.minimumSizeHint());
    // qWait(0) lets the resize and layout events run before the width is read.
    QTest::qWait(0);
    // The device and the name column stay readable.
    QVERIFY2(window.ListView1->width() >= 260,
             qPrintable(QString::number(window.ListView1->width())));
}

// All 300 extra pixels go to the list panel, and the pages keep their width.
void MainWindowFeedbackTest::largerWindowWidensList() {
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    const int list = window.PanelMain->width();
    const int pages = window.PanelParams->width();
    window.resize(window.width() + 300, window.height());
    // The resize is applied through events, so the new width is awaited.
    QTRY_COMPARE(window.PanelMain->width(), list + 300);
    QCOMPARE(window.PanelParams->width(), pages);
}

// Answers that arrive before the window is first drawn do not leave the list undrawn.
void MainWindowFeedbackTest::listDrawnWhenFirstShown() {
    TFormVIRoduviMain& window = fixture_->Window();
    Deliver(*fixture_, Gateway);
    window.show();
    // Answers that arrive before the first show must not leave list updates switched off.
    QVERIFY(window.ListView1->updatesEnabled());
}

void MainWindowFeedbackTest::columnsFitContents() {
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    TVIRoduviThread& thread = fixture_->Thread();
    // Once updates are enabled again, the columns have been sized to their contents.
    fixture_->Deliver(thread, RouterScAnswer(4, "R", Ip(10, 77, 1, 50)));
    QTRY_VERIFY(window.ListView1->updatesEnabled());
    const QFontMetrics metrics(window.ListView1->font());
    // Column 0 must fit the router/SC's type text plus its icon.
    QVERIFY(window.ListView1->columnWidth(0) >
            metrics.horizontalAdvance(QStringLiteral("ZOR-RTR/SC")) +
                window.ListView1->iconSize().width());
    // A refresh with a longer name widens the name column.
    const QString longName = QStringLiteral("Router of hall nine");
    // The same MAC with a longer name refreshes the existing row.
    fixture_->Deliver(thread, RouterScAnswer(4, longName.toStdString(), Ip(10, 77, 1, 50)));
    QTRY_VERIFY(window.ListView1->columnWidth(1) > metrics.horizontalAdvance(longName));
}

// Two files whose names differ only in the extension are two items with one caption,
// each loading its own file.
void MainWindowFeedbackTest::languageFilesDifferingInExtension() {
    // Each file gives key 0 its own text, and the window title shows which file was loaded.
    QFile lower(fixture_->LanguageFilePath(QStringLiteral("Deutsch.lng")));
    QVERIFY(lower.open(QIODevice::WriteOnly));
    lower.write("[LNG]\n0=Klein\n");
    lower.close();
    QFile upper(fixture_->LanguageFilePath(QStringLiteral("Deutsch.LNG")));
    QVERIFY(upper.open(QIODevice::WriteOnly));
    upper.write("[LNG]\n0=Gross\n");
    upper.close();
    TFormVIRoduviMain& window = fixture_->Open();
    QVERIFY(Activate(window));
    const QList<QAction*> items = window.mLanguage->actions();
    // English plus one item per file, both captioned without the extension.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1]->text(), QStringLiteral("Deutsch"));
    QCOMPARE(items[2]->text(), QStringLiteral("Deutsch"));

    QStringList titles;
    for (int item = 1; item <= 2; ++item) {
        // Alt+L, then down to the item and Enter.
        QTest::keyClick(window.ListView1, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(window.mLanguage->isVisible());
        // At most four Down keys are pressed to reach the item; the check after the loop fails if
        // the item was never reached.
        for (int step = 0; step < 4 && window.mLanguage->activeAction() != items[item]; ++step) {
            QTest::keyClick(window.mLanguage, Qt::Key_Down);
        }
        QCOMPARE(window.mLanguage->activeAction(), items[item]);
        QTest::keyClick(window.mLanguage, Qt::Key_Return);
        QTRY_VERIFY(!window.mLanguage->isVisible());
        QVERIFY(items[item]->isChecked());
        titles << window.windowTitle();
    }
    // The titles are sorted, since the items' order in the menu does not matter to the test.
    titles.sort();
    QCOMPARE(titles, (QStringList{"Gross", "Klein"}));
}

// After Ctrl+Del and F5, the list is rebuilt in the order the answers arrive, not in the order the
// devices were first seen.
void MainWindowFeedbackTest::clearThenSearchListsInAnswerOrder() {
    TFormVIRoduviMain& window = fixture_->Window();
    QVERIFY(Activate(window));
    TVIRoduviThread& thread = fixture_->Thread();
    const GatewayInfo first = GatewayRecord(1, "First", Ip(10, 77, 1, 21));
    const RouterInfo second = RouterAnswer(2, "Second", Ip(10, 77, 1, 22));
    const GatewayInfo third = GatewayRecord(3, "Third", Ip(10, 77, 1, 23));
    fixture_->Deliver(thread, first);
    fixture_->Deliver(thread, second);
    fixture_->Deliver(thread, third);
    QTest::keyClick(window.ListView1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(window.ListView1->topLevelItemCount(), 0);
    QTest::keyClick(window.ListView1, Qt::Key_F5);
    fixture_->Deliver(thread, third);
    fixture_->Deliver(thread, first);
    fixture_->Deliver(thread, second);
    QStringList names;
    for (int row = 0; row < window.ListView1->topLevelItemCount(); ++row) {
        names << window.ListView1->topLevelItem(row)->text(1);
    }
    QCOMPARE(names, (QStringList{"Third", "First", "Second"}));
}

// With logging switched off in the viewer, Ctrl+Shift+L opens it again where it was;
// Escape closes it and the next Ctrl+Shift+L opens it there again.
void MainWindowFeedbackTest::logViewerReopensWhereItWas() {
    // Logging is on, so the viewer's switch starts checked.
    UseLog = true;
    TFormVIRoduviMain& window = fixture_->Window();
    QVERIFY(Activate(window));
    const auto pressCtrlShiftL = [&window] {
        QTest::keyClick(window.ListView1, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        // QPointer turns null when the viewer it watches is deleted, so a closed viewer reads as
        // null.
        return QPointer<TTextViewForm>(TextViewForm);
    };
    QPointer<TTextViewForm> viewer = pressCtrlShiftL();
    QVERIFY(viewer);
    QVERIFY(viewer->CheckBoxUseLog->isChecked());
    // Unchecking the switch turns the global logging off.
    QTest::mouseClick(viewer->CheckBoxUseLog, Qt::LeftButton);
    QVERIFY(!UseLog);
    const QRect place(60, 70, 500, 300);
    viewer->setGeometry(place);

    QPointer<TTextViewForm> again = pressCtrlShiftL();
    // A new viewer replaces the old one, at the old place and with the switch still off.
    QVERIFY(again && again != viewer);
    QCOMPARE(again->geometry(), place);
    QVERIFY(!again->CheckBoxUseLog->isChecked());

    QTest::keyClick(again->Memo, Qt::Key_Escape);
    // Escape closes the viewer and clears TextViewForm.
    QVERIFY(TextViewForm == nullptr);
    QPointer<TTextViewForm> third = pressCtrlShiftL();
    QVERIFY(third);
    QCOMPARE(third->geometry(), place);
    QVERIFY(!third->CheckBoxUseLog->isChecked());
}

QTEST_MAIN(MainWindowFeedbackTest)
#include "MainWindowFeedbackTest.moc"
