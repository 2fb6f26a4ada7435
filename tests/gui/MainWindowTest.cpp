/*
 * Qt Test cases for the main search window, driven through its fixture. Each test has the fixture
 * hand device answers to the window the way a search thread would. It then selects rows, clicks,
 * types or presses keys, and checks the list rows, the visible tabs, the page controls, the
 * password prompts, the web addresses opened and the searches started. Modal dialogs never block,
 * because the tests install an answer through TModalHook that accepts, fills or cancels each
 * dialog and records what it showed. init builds a fresh fixture before each test function and
 * data row, and cleanup clears the dialog hook before that fixture is destroyed.
 */
#include "MainWindowFixture.h"
#include "app/RadioGroup.h"
#include "dialogs/ModalHook.h"
#include "dialogs/Pictures.h"
#include "dialogs/UFMessage.h"
#include "dialogs/UFPassword.h"
#include "dialogs/UFViewText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The four device families the tests feed. Their numeric values index the rows array in
// selectionShowsFamilyTabs, so reordering them changes which row each family maps to there.
enum Family { Gateway, IoModule, Router, RouterSc };

// Delivers the first answer of a device of family through thread.
void DeliverFamily(TWindowFixture& fixture, TVIRoduviThread& thread, Family family) {
    // Each family gets its own address ending (.20, .30, .40, .50). The row texts and web
    // addresses expected elsewhere depend on these exact values.
    switch (family) {
    case Gateway:
        fixture.Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20)));
        break;
    case IoModule:
        // The name carries a byte above 127, so answerBecomesRow also checks that the row shows
        // the character its data table expects.
        fixture.Deliver(thread, IoModuleRecord("000042", "Inputs \xC4", Ip(10, 77, 1, 30)));
        break;
    case Router:
        fixture.Deliver(thread, RouterAnswer(3, "Roof router", Ip(10, 77, 1, 40)));
        break;
    case RouterSc:
        fixture.Deliver(thread, RouterScAnswer(4, "Cellar router", Ip(10, 77, 1, 50)));
        break;
    }
}

// Reads the first four columns of a row. Every expectation in this file is a four-entry list, so a
// fifth column would not be compared.
QStringList RowTexts(QTreeWidgetItem* item) {
    QStringList texts;
    for (int column = 0; column < 4; ++column) {
        texts << item->text(column);
    }
    return texts;
}

// The tabs of the page control that are shown, by object name, in tab order.
QStringList VisibleTabs(const TFormVIRoduviMain& window) {
    // Hidden tabs are skipped and the rest are kept in index order, so the expected lists must
    // name the tabs in the same left-to-right order.
    QStringList names;
    for (int index = 0; index < window.PageControl1->count(); ++index) {
        if (window.PageControl1->isTabVisible(index)) {
            names << window.PageControl1->widget(index)->objectName();
        }
    }
    return names;
}

// Answers every password prompt with text and counts the prompts; closes message
// windows and records their texts.
struct TPasswordAnswer {
    // The hook's lambda writes into this object's counters. It is only used inside the test
    // function that creates it, and cleanup removes the hook after that function ends.
    explicit TPasswordAnswer(const QString& text) {
        TModalHook::SetAnswer([this, text](QDialog& dialog) {
            // Message windows are accepted and logged first, so a wrong-password message after a
            // prompt is never counted as a second prompt.
            if (auto* message = qobject_cast<TFormMessage*>(&dialog)) {
                Messages << message->Label1->text();
                dialog.accept();
                return;
            }
            // Any dialog other than a message counts as a prompt and must be a password dialog. A
            // failing QVERIFY only returns from this lambda, and Qt Test still reports the failure
            // for the running test.
            ++Prompts;
            auto* prompt = qobject_cast<TFormPassword*>(&dialog);
            QVERIFY(prompt);
            auto* device = prompt->findChild<QLabel*>(QStringLiteral("LabelDevice"));
            QVERIFY(device);
            DeviceLines << device->text();
            // The password is typed and OK is clicked, rather than the dialog being accepted
            // directly, so the prompt's own OK handling runs just as it does for a user.
            prompt->EditPassword->setText(text);
            prompt->ButtonOK->click();
        });
    }
    int Prompts = 0;
    QStringList Messages;
    QStringList DeviceLines;
};

// Clicks row of the device list as the user does.
void ClickRow(TFormVIRoduviMain& window, int row) {
    // The click lands on the center of the row's visual rectangle in the viewport, so it passes
    // through the list's mouse handling. The window must be shown and laid out for the rectangle
    // to be valid.
    const QRect place = window.ListView1->visualItemRect(window.ListView1->topLevelItem(row));
    QTest::mouseClick(window.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}

// One way the user cancels the password prompt.
using TCancelWay = std::function<void(QDialog&)>;

// Records the texts of the message windows shown.
struct TMessageLog {
    // Any dialog that is not a message window is logged as "<other dialog>" and accepted. An
    // unexpected prompt therefore appears in the compared texts instead of blocking the test.
    TMessageLog() {
        TModalHook::SetAnswer([this](QDialog& dialog) {
            auto* message = qobject_cast<TFormMessage*>(&dialog);
            Texts << (message ? message->Label1->text() : QStringLiteral("<other dialog>"));
            dialog.accept();
        });
    }
    // One entry per dialog, in the order the dialogs were shown.
    QStringList Texts;
};

// The part of a tab bar that shows tabs: the bar left of its scroll arrows.
QRect TabArea(const QTabBar& bar) {
    // The right edge is pulled in to the left of every visible scroll arrow. For example, with a
    // bar 400 pixels wide and arrows starting at x 360 and 380, the right edge becomes 359.
    QRect area = bar.rect();
    // When no arrow is visible, the whole bar counts as tab area.
    for (const QToolButton* arrow : bar.findChildren<QToolButton*>()) {
        if (arrow->isVisible()) {
            area.setRight(std::min(area.right(), arrow->geometry().left() - 1));
        }
    }
    return area;
}

// The bar's visible scroll arrow pointing that way, or null.
QToolButton* ScrollArrow(const QTabBar& bar, Qt::ArrowType direction) {
    // Arrows are told apart by their arrow type, and the first visible one of that direction is
    // returned.
    for (QToolButton* arrow : bar.findChildren<QToolButton*>()) {
        if (arrow->isVisible() && arrow->arrowType() == direction) {
            return arrow;
        }
    }
    return nullptr;
}

// Brings tab index into view with the scroll arrows, as the user does, and clicks
// it. Fails when the arrows cannot bring it into view.
void ClickTab(QTabBar& bar, int index) {
    // Each pass clicks the arrow on the side where the tab's center lies, relative to the tab
    // area's center. The number of passes is capped at the tab count, because a tab that still
    // lies outside the area after that many scroll clicks counts as unreachable.
    for (int tries = 0; !TabArea(bar).contains(bar.tabRect(index)); ++tries) {
        QVERIFY2(tries < bar.count(), qPrintable(QStringLiteral("tab %1 out of reach").arg(index)));
        // For example, a tab centered at x 520 in an area centered at 180 calls for the right
        // arrow.
        const bool right = bar.tabRect(index).center().x() > TabArea(bar).center().x();
        // Both a missing arrow and a disabled one fail the test, since the user could not scroll
        // toward the tab either way.
        QToolButton* arrow = ScrollArrow(bar, right ? Qt::RightArrow : Qt::LeftArrow);
        QVERIFY2(arrow && arrow->isEnabled(),
                 qPrintable(QStringLiteral("no arrow towards tab %1").arg(index)));
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    // The tab is only clicked once it lies fully inside the visible area. A failing check here
    // returns only from ClickTab, which is why the caller tests currentTestFailed.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(index).center());
    QCOMPARE(bar.currentIndex(), index);
}

// Builds a gateway with the jumper flag set and a stored password. In the password tests,
// selecting it opens a prompt, and the prompt's device line is expected to read "Locked gw" with
// its hardware address.
GatewayInfo ProtectedGateway(const std::u16string& password) {
    GatewayInfo record = GatewayRecord(9, "Locked gw", Ip(10, 77, 1, 90));
    record.SetFlags(1); // password jumper off
    record.SetPassword(EncodePassword(password));
    return record;
}

} // namespace

// Declaring these types as metatypes lets addColumn and QFETCH carry Family values and cancel
// lambdas in the data tables.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(TCancelWay)

// The main window's device list and detail pages, fed with answers as the search
// threads' hand-over would, without any socket or running thread.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answerBecomesRow_data();
    void answerBecomesRow();
    void knownGatewayRefreshesNameAndIpOnly();
    void knownIoModuleChangesNothing();
    void sameGatewayThroughTwoInterfacesIsOneRow();
    void sameAnswerKeepsTypedText_data();
    void sameAnswerKeepsTypedText();
    void refreshRedrawsSelectedDevice();
    void clearEmptiesListAndPages();
    void refusedRouterCommand_data();
    void refusedRouterCommand();

    void everyTabReachable_data();
    void everyTabReachable();
    void nothingSelectedHidesPages();
    void selectionShowsFamilyTabs_data();
    void selectionShowsFamilyTabs();
    void gatewayPages();
    void baudRateItem_data();
    void baudRateItem();
    void gatewayValues_data();
    void gatewayValues();
    void dhcpDisablesAddressEdits_data();
    void dhcpDisablesAddressEdits();
    void routerPagesEditable();
    void secureConnectRouterReadOnly();
    void plainRouterEditableAfterSecureConnect();
    void ioModulePage();

    void unprotectedGatewayNeverAsks_data();
    void unprotectedGatewayNeverAsks();
    void wrongPasswordDeselects();
    void cancelledPromptLeavesGatewayLocked_data();
    void cancelledPromptLeavesGatewayLocked();
    void onePromptPerSelection_data();
    void onePromptPerSelection();
    void rightPasswordUnlocksForTheRun();
    void answerDuringPromptDoesNotPromptAgain();

    void webPageOfSelectedDevice_data();
    void webPageOfSelectedDevice();
    void webPageFollowsRouterScUpdate();
    void webPageWithoutBrowserIsReported();
    void webPageWithoutSelection();
    void currentAddressLabelOpensWebPage_data();
    void currentAddressLabelOpensWebPage();

    void restartCountdownRepeatsSearchOnce();
    void startSearchFromPopup();
    void logViewerFromAnyControl_data();
    void logViewerFromAnyControl();

private:
    // Held in an optional so that each test function gets a new window. init fills it and cleanup
    // empties it, and the tests dereference it without checking.
    std::optional<TWindowFixture> fixture_;
};

// Qt Test calls this before every test function and every data row. Open runs only after the
// fixture has been built in place.
void MainWindowTest::init() {
    fixture_.emplace();
    fixture_->Open();
}

// The hook is cleared before the fixture is destroyed, so closing the window cannot call an answer
// lambda that refers to a test's local objects, which are already gone.
void MainWindowTest::cleanup() {
    TModalHook::SetAnswer({});
    fixture_.reset();
}

// The picture is carried as an int and cast back to TPicture in the test.
void MainWindowTest::answerBecomesRow_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<QStringList>("texts");
    // The picture column records which icon each family's row must show; both router families
    // share one.
    QTest::addColumn<int>("picture");
    QTest::newRow("gateway") << Gateway
                             << QStringList{"KX-Gateway", "Boiler gw", "10.77.1.20",
                                            "02:5A:01:00:00:01"}
                             << int(TPicture::Gateway);
    QTest::newRow("I/O module") << IoModule
                                << QStringList{"DRAV2-8DI", QString::fromUtf8("Inputs Ä"),
                                               "10.77.1.30", "02:5A:02:00:00:01"}
                                << int(TPicture::IoModule);
    QTest::newRow("router") << Router
                            << QStringList{"ZOR-RTR", "Roof router", "10.77.1.40",
                                           "02:5A:01:00:00:03"}
                            << int(TPicture::Router);
    QTest::newRow("router/SC") << RouterSc
                               << QStringList{"ZOR-RTR/SC", "Cellar router", "10.77.1.50",
                                              "02:5A:01:00:00:04"}
                               << int(TPicture::Router);
}

// One answer must give exactly one row and one entry in Devices. The row's texts, icon and stored
// pointer must all match that answer.
void MainWindowTest::answerBecomesRow() {
    QFETCH(Family, family);
    QFETCH(QStringList, texts);
    QFETCH(int, picture);
    TFormVIRoduviMain& window = fixture_->Window();
    DeliverFamily(*fixture_, fixture_->Thread(), family);

    QCOMPARE(window.ListView1->topLevelItemCount(), 1);
    QCOMPARE(window.Devices.Count(), 1);
    QTreeWidgetItem* row = window.ListView1->topLevelItem(0);
    QCOMPARE(RowTexts(row), texts);
    // QIcon has no equality operator, so both icons are rendered at 16 pixels and compared as
    // images.
    QCOMPARE(row->icon(0).pixmap(16).toImage(),
             PictureIcon(static_cast<TPicture>(picture)).pixmap(16).toImage());
    // The row's UserRole data must point at the device entry itself, which links the selected row
    // back to its record.
    QCOMPARE(row->data(0, Qt::UserRole).value<void*>(), static_cast<void*>(window.Devices.Get(0)));
}

// The router is delivered first, so the gateway sits in row 1. The renamed answer must therefore
// find its row by device, not by position.
void MainWindowTest::knownGatewayRefreshesNameAndIpOnly() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, RouterAnswer(3, "Other", Ip(10, 77, 1, 40)));
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20)));
    GatewayInfo renamed = GatewayRecord(1, "Renamed gw", Ip(10, 77, 1, 21));
    renamed.SetBaudRate(9600);
    // Same device number, with a new name, a new IP and a new baud rate.
    fixture_->Deliver(thread, renamed);

    // Still two rows: the renamed gateway's row shows the new name and IP, the router row is
    // untouched, and the stored record holds the new baud rate.
    QCOMPARE(window.ListView1->topLevelItemCount(), 2);
    QCOMPARE(RowTexts(window.ListView1->topLevelItem(1)),
             (QStringList{"KX-Gateway", "Renamed gw", "10.77.1.21", "02:5A:01:00:00:01"}));
    QCOMPARE(RowTexts(window.ListView1->topLevelItem(0)),
             (QStringList{"ZOR-RTR", "Other", "10.77.1.40", "02:5A:01:00:00:03"}));
    QCOMPARE(window.Devices.Get(1)->GatewayInfo.BaudRate(), 9600u);
}

// An I/O module with a known serial number is left as it was. Neither the row nor the stored name
// takes the second answer's name or address.
void MainWindowTest::knownIoModuleChangesNothing() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, IoModuleRecord("000042", "First", Ip(10, 77, 1, 30)));
    fixture_->Deliver(thread, IoModuleRecord("000042", "Second", Ip(10, 77, 1, 31)));

    QCOMPARE(window.ListView1->topLevelItemCount(), 1);
    QCOMPARE(RowTexts(window.ListView1->topLevelItem(0)),
             (QStringList{"DRAV2-8DI", "First", "10.77.1.30", "02:5A:02:00:00:01"}));
    QCOMPARE(window.Devices.Get(0)->IoModuleInfo.Name, std::string("First"));
}

// Two threads with different local interfaces report the same gateway. The list keeps one row, and
// the shown interface is the one that reported it first.
void MainWindowTest::sameGatewayThroughTwoInterfacesIsOneRow() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& first = fixture_->Thread("10.77.1.1");
    TVIRoduviThread& second = fixture_->Thread("10.77.2.1");
    fixture_->Deliver(first, GatewayRecord(1, "Dual", Ip(10, 77, 1, 3)));
    fixture_->Deliver(second, GatewayRecord(1, "Dual", Ip(10, 77, 1, 3)));

    QCOMPARE(window.ListView1->topLevelItemCount(), 1);
    fixture_->Select(0);
    QCOMPARE(window.LabelLocalInterface->text(), QStringLiteral("10.77.1.1"));
}

// edit names the line edit to type into, and changed tells whether the repeated answer differs
// from the first one.
void MainWindowTest::sameAnswerKeepsTypedText_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("changed");
    QTest::newRow("gateway, same answer") << Gateway << "EditIP" << false;
    QTest::newRow("gateway, renamed") << Gateway << "EditIP" << true;
    QTest::newRow("gateway timeout, same answer") << Gateway << "EditTimeout" << false;
    QTest::newRow("router, same answer") << Router << "EditMstpMac_ZOR" << false;
    QTest::newRow("router, renamed") << Router << "EditMstpMac_ZOR" << true;
}

// The window is shown so that key clicks reach the edit. The typed text replaces the shown value
// through selectAll.
void MainWindowTest::sameAnswerKeepsTypedText() {
    QFETCH(Family, family);
    QFETCH(QString, edit);
    QFETCH(bool, changed);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    TVIRoduviThread& thread = fixture_->Thread();
    DeliverFamily(*fixture_, thread, family);
    fixture_->Select(0);
    auto* field = window.findChild<QLineEdit*>(edit);
    QVERIFY(field);
    const QString shown = field->text();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    QCOMPARE(field->text(), QStringLiteral("12"));

    // The device answers again, as after Start search or another device's restart.
    switch (family) {
    case Gateway:
        fixture_->Deliver(thread,
                          GatewayRecord(1, changed ? "Renamed" : "Boiler gw", Ip(10, 77, 1, 20)));
        break;
    case Router:
        fixture_->Deliver(thread,
                          RouterAnswer(3, changed ? "Renamed" : "Roof router", Ip(10, 77, 1, 40)));
        break;
    // Only families that have a row in the data table can reach this switch.
    default:
        QFAIL("no such row");
    }
    // An identical repeated answer keeps the user's typed "12". A changed answer redraws the page
    // and brings back the value shown before typing.
    QCOMPARE(field->text(), changed ? shown : QStringLiteral("12"));
    QCOMPARE(window.ListView1->topLevelItem(0)->text(1) == QStringLiteral("Renamed"), changed);
}

// An answer for the unselected device 2 must leave the pages of device 1 as they are. An answer
// for the selected device 1 redraws its name and its current-address label.
void MainWindowTest::refreshRedrawsSelectedDevice() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, GatewayRecord(1, "Before", Ip(10, 77, 1, 20)));
    fixture_->Deliver(thread, GatewayRecord(2, "Other", Ip(10, 77, 1, 22)));
    fixture_->Select(0);
    QCOMPARE(window.EditName->text(), QStringLiteral("Before"));

    fixture_->Deliver(thread, GatewayRecord(2, "Other renamed", Ip(10, 77, 1, 22)));
    QCOMPARE(window.EditName->text(), QStringLiteral("Before"));
    fixture_->Deliver(thread, GatewayRecord(1, "After", Ip(10, 77, 1, 23)));
    QCOMPARE(window.EditName->text(), QStringLiteral("After"));
    QCOMPARE(window.LabelCurIP->text(), QStringLiteral("10.77.1.23"));
}

// The selected row is the router, so the emptied router name edit shows that the pages themselves
// were cleared, not just the list.
void MainWindowTest::clearEmptiesListAndPages() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    DeliverFamily(*fixture_, thread, Gateway);
    DeliverFamily(*fixture_, thread, Router);
    fixture_->Select(1);
    QVERIFY(!window.PageControl1->isHidden());

    // The clear handler is called directly rather than through its menu entry.
    window.mClearClick();
    QCOMPARE(window.ListView1->topLevelItemCount(), 0);
    QCOMPARE(window.Devices.Count(), 0);
    QVERIFY(window.PageControl1->isHidden());
    QVERIFY(window.EditName_Zor->text().isEmpty());

    // Devices that answer again come back as new rows.
    DeliverFamily(*fixture_, thread, Router);
    QCOMPARE(window.ListView1->topLevelItem(0)->text(0), QStringLiteral("ZOR-RTR"));
}

// Both router families are tested, because each has its own record type with its own command
// status.
void MainWindowTest::refusedRouterCommand_data() {
    QTest::addColumn<Family>("family");
    QTest::newRow("router") << Router;
    QTest::newRow("router/SC") << RouterSc;
}

void MainWindowTest::refusedRouterCommand() {
    QFETCH(Family, family);
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    // Builds an answer of the data row's family with the given name and command status. Both
    // families use device number 3 and the same address, so every call updates the same row.
    const auto deliver = [&](const std::string& name, std::uint8_t status) {
        if (family == Router) {
            RouterInfo record = RouterAnswer(3, name, Ip(10, 77, 1, 40));
            record.SetCommandStatus(status);
            fixture_->Deliver(thread, record);
        } else {
            RouterScInfo record = RouterScAnswer(3, name, Ip(10, 77, 1, 40));
            record.SetCommandStatus(status);
            fixture_->Deliver(thread, record);
        }
    };
    // The log is installed before any delivery, so a wrong-password message shown by any answer is
    // recorded.
    TMessageLog messages;
    deliver("First", 0);
    // A status of 1 without a command of this program outstanding is an ordinary answer.
    deliver("Second", 1);
    QCOMPARE(window.ListView1->topLevelItem(0)->text(1), QStringLiteral("Second"));
    QVERIFY(messages.Texts.isEmpty());

    // Marks a command of this program as outstanding for the device.
    window.Devices.Get(0)->CommandPending = 1;
    deliver("Refused", 1);
    // With a command outstanding, status 1 shows the wrong-password message once, keeps the
    // previous name in the row and clears the outstanding mark.
    QCOMPARE(messages.Texts, QStringList{"Wrong password ! Try again..."});
    QCOMPARE(window.ListView1->topLevelItem(0)->text(1), QStringLiteral("Second"));
    QCOMPARE(window.Devices.Get(0)->CommandPending, 0);

    // Once the mark is cleared, status 1 is an ordinary answer again. No second message appears,
    // and the name is updated.
    deliver("Third", 1);
    QCOMPARE(messages.Texts.size(), 1);
    QCOMPARE(window.ListView1->topLevelItem(0)->text(1), QStringLiteral("Third"));
    QCOMPARE(window.ListView1->topLevelItemCount(), 1);
}

// smallest shrinks the window to its minimum size hint, which leaves the tab bar too narrow to
// show every tab without scrolling.
void MainWindowTest::everyTabReachable_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<bool>("smallest");
    QTest::newRow("router/SC, designed size") << RouterSc << false;
    QTest::newRow("router/SC, smallest size") << RouterSc << true;
    QTest::newRow("router, smallest size") << Router << true;
    QTest::newRow("gateway, smallest size") << Gateway << true;
}

// The window must be exposed so that tab and arrow geometry is real. processEvents lets the layout
// settle after the selection has changed the visible tabs.
void MainWindowTest::everyTabReachable() {
    QFETCH(Family, family);
    QFETCH(bool, smallest);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (smallest) {
        window.resize(window.minimumSizeHint());
    }
    DeliverFamily(*fixture_, fixture_->Thread(), family);
    fixture_->Select(0);
    QCoreApplication::processEvents();
    QTabBar& bar = *window.PageControl1->tabBar();
    QList<int> shown;
    for (int index = 0; index < bar.count(); ++index) {
        if (bar.isTabVisible(index)) {
            shown << index;
        }
    }
    // Seven visible tabs for a router/SC and five for the other families tested, matching the
    // lists in selectionShowsFamilyTabs_data.
    QCOMPARE(shown.size(), family == RouterSc ? 7 : 5);
    // Left to right, then back to the first.
    for (int index : shown) {
        ClickTab(bar, index);
        // ClickTab's checks return only from ClickTab, so a failure must be caught here to stop
        // the loop.
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    // Returning to the first tab also checks scrolling back to the left.
    ClickTab(bar, shown.first());
}

// With no row selected the pages are hidden. Clearing the selection hides them again and also
// empties the current item and the gateway name edit.
void MainWindowTest::nothingSelectedHidesPages() {
    TFormVIRoduviMain& window = fixture_->Window();
    QVERIFY(window.PageControl1->isHidden());
    DeliverFamily(*fixture_, fixture_->Thread(), Gateway);
    fixture_->Select(0);
    QVERIFY(!window.PageControl1->isHidden());
    window.ListView1->clearSelection();
    QVERIFY(window.PageControl1->isHidden());
    QCOMPARE(window.ListView1->currentItem(), nullptr);
    QVERIFY(window.EditName->text().isEmpty());
}

// The expected tabs per family, by object name, in the order they appear in the tab bar.
void MainWindowTest::selectionShowsFamilyTabs_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<QStringList>("tabs");
    QTest::newRow("gateway") << Gateway
                             << QStringList{"TabSheetInfo", "TabSheetNetWork", "TabSheetRS485",
                                            "TabSheetMode", "TabSheetPassword"};
    QTest::newRow("I/O module") << IoModule << QStringList{"TabSheetDrav2Info"};
    QTest::newRow("router") << Router
                            << QStringList{"TabSheetInfo", "TabSheetZorNetwork", "TabSheetMstp",
                                           "TabSheetBip", "TabSheetEth"};
    QTest::newRow("router/SC") << RouterSc
                               << QStringList{"TabSheetInfo", "TabSheetZorNetwork", "TabSheetMstp",
                                              "TabSheetBip",  "TabSheetBipv6",      "TabSheetBsc",
                                              "TabSheetEth"};
}

// The families are delivered in the order RouterSc, IoModule, Gateway, Router, so they occupy rows
// 0 to 3.
void MainWindowTest::selectionShowsFamilyTabs() {
    QFETCH(Family, family);
    QFETCH(QStringList, tabs);
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    // Every family first, so that each selection follows another family's.
    for (Family other : {RouterSc, IoModule, Gateway, Router}) {
        DeliverFamily(*fixture_, thread, other);
    }
    // Maps a Family value to its row. For example, Gateway has value 0 and was delivered third, so
    // rows[0] is 2.
    const int rows[] = {2, 1, 3, 0}; // Gateway, IoModule, Router, RouterSc
    // Each target selection follows a selection of every row, including itself. Tabs left visible
    // by any earlier family must not survive the switch.
    for (int previous = 0; previous < 4; ++previous) {
        fixture_->Select(previous);
        fixture_->Select(rows[family]);
        QCOMPARE(VisibleTabs(window), tabs);
        QVERIFY(!window.PageControl1->isHidden());
    }
}

// Delivered through the thread on interface 10.77.3.1. All expected values except the name, the
// address and the password come from what GatewayRecord fills in.
void MainWindowTest::gatewayPages() {
    TFormVIRoduviMain& window = fixture_->Window();
    GatewayInfo record = GatewayRecord(1, "Boiler gw", Ip(10, 77, 1, 20));
    record.SetPassword(EncodePassword(u"se cret"));
    fixture_->Deliver(fixture_->Thread("10.77.3.1"), record);
    fixture_->Select(0);

    QCOMPARE(window.EditName->text(), QStringLiteral("Boiler gw"));
    QCOMPARE(window.EditIP->text(), QStringLiteral("10.77.1.20"));
    QCOMPARE(window.EditMask->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(window.EditGateway->text(), QStringLiteral("10.77.1.254"));
    QCOMPARE(window.EditAllowIP->text(), QStringLiteral("10.77.0.0"));
    QCOMPARE(window.EditAllowMask->text(), QStringLiteral("255.255.0.0"));
    // Without DHCP the address edits stay enabled; dhcpDisablesAddressEdits covers both cases.
    QVERIFY(!window.CheckBoxDHCP->isChecked());
    QCOMPARE(window.ComboBoxBaudRate->currentText(), QStringLiteral("19200"));
    QCOMPARE(window.ComboBoxParity->currentText(), QStringLiteral("ODD"));
    QCOMPARE(window.ComboBoxStopBits->currentText(), QStringLiteral("2"));
    QCOMPARE(window.EditTimeout->text(), QStringLiteral("750"));
    QVERIFY(window.CheckBoxTerminator->isChecked());
    QCOMPARE(window.RadioGroupMode->ItemIndex(), 1);
    // The password is shown in both password edits, hidden behind the password echo mode.
    QCOMPARE(window.EditPassword->text(), QStringLiteral("se cret"));
    QCOMPARE(window.EditPassword1->text(), QStringLiteral("se cret"));
    QCOMPARE(window.EditPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(window.LabelJumper->text(), QStringLiteral("ON"));
    QCOMPARE(window.LabelVersion->text(), QStringLiteral("2.5"));
    QCOMPARE(window.LabelProd->text(), QStringLiteral("2024-03-01"));
    QCOMPARE(window.LabelCurIP->text(), QStringLiteral("10.77.1.20"));
    QCOMPARE(window.LabelCurMask->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(window.LabelGateway->text(), QStringLiteral("10.77.1.254"));
    QCOMPARE(window.LabelLocalInterface->text(), QStringLiteral("10.77.3.1"));
    // The gateway pages hide both location labels, while the router pages show LabelLoc.
    QVERIFY(window.LabelLC->isHidden());
    QVERIFY(window.LabelLoc->isHidden());
    for (QPushButton* button : {window.ButtonUpdateNetwork, window.ButtonUpdateRS485,
                                window.ButtonUpdateMode, window.ButtonUpdatePassword}) {
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
    }
    // With the jumper on, the gateway counts as authorized without any prompt.
    QCOMPARE(window.Devices.Get(0)->Authorized, 1);
}

// The rows expect the largest list item not above the rate. For example, 1199 gives 600, 14400
// gives 9600 and 230400 gives 115200, while 100, below every listed item, gives 300.
void MainWindowTest::baudRateItem_data() {
    QTest::addColumn<uint>("rate");
    QTest::addColumn<QString>("item");
    QTest::newRow("100") << 100u << "300";
    QTest::newRow("599") << 599u << "300";
    QTest::newRow("600") << 600u << "600";
    QTest::newRow("1199") << 1199u << "600";
    QTest::newRow("9600") << 9600u << "9600";
    QTest::newRow("14400") << 14400u << "9600";
    QTest::newRow("57600") << 57600u << "57600";
    QTest::newRow("115199") << 115199u << "57600";
    QTest::newRow("115200") << 115200u << "115200";
    QTest::newRow("230400") << 230400u << "115200";
}

void MainWindowTest::baudRateItem() {
    QFETCH(uint, rate);
    QFETCH(QString, item);
    GatewayInfo record = GatewayRecord(1, "gw", Ip(10, 77, 1, 20));
    record.SetBaudRate(rate);
    fixture_->Deliver(fixture_->Thread(), record);
    fixture_->Select(0);
    QCOMPARE(fixture_->Window().ComboBoxBaudRate->currentText(), item);
}

// Each row changes one field of a default gateway record and names the control and the text it
// must show.
void MainWindowTest::gatewayValues_data() {
    QTest::addColumn<std::function<void(GatewayInfo&)>>("change");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    using Change = std::function<void(GatewayInfo&)>;
    // Serial numbers are padded with zeros to eight digits: 1234 shows as 00001234.
    QTest::newRow("serial 1234") << Change([](GatewayInfo& r) { r.SetSerialNumber(1234); })
                                 << "LabelSerNum"
                                 << "00001234";
    QTest::newRow("serial 0") << Change([](GatewayInfo& r) { r.SetSerialNumber(0); })
                              << "LabelSerNum"
                              << "00000000";
    // A nine-digit serial number is shown without padding or cutting.
    QTest::newRow("serial nine digits")
        << Change([](GatewayInfo& r) { r.SetSerialNumber(123456789); }) << "LabelSerNum"
        << "123456789";
    // A value above 2^31 must be shown as an unsigned number, not as a negative one.
    QTest::newRow("serial above 2^31")
        << Change([](GatewayInfo& r) { r.SetSerialNumber(3000000000u); }) << "LabelSerNum"
        << "3000000000";
    QTest::newRow("stop bits 1") << Change([](GatewayInfo& r) { r.SetStopBits(1); })
                                 << "ComboBoxStopBits"
                                 << "1";
    // A stop-bit value of 3 shows 1, the same as 1. Only 2 shows 2.
    QTest::newRow("stop bits 3") << Change([](GatewayInfo& r) { r.SetStopBits(3); })
                                 << "ComboBoxStopBits"
                                 << "1";
    QTest::newRow("stop bits 2") << Change([](GatewayInfo& r) { r.SetStopBits(2); })
                                 << "ComboBoxStopBits"
                                 << "2";
    QTest::newRow("parity none") << Change([](GatewayInfo& r) { r.SetParity(0); })
                                 << "ComboBoxParity"
                                 << "NONE";
    QTest::newRow("version 10.0") << Change([](GatewayInfo& r) {
        r.SetVersionMajor(10);
        r.SetVersionMinor(0);
    }) << "LabelVersion"
                                  << "10.0";
    // The name is given as bytes with one above 127, and the edit must show the text this row
    // expects.
    QTest::newRow("name in 1252") << Change([](GatewayInfo& r) { r.SetName("K\xFChlhaus"); })
                                  << "EditName" << QString::fromUtf8("Kühlhaus");
    QTest::newRow("timeout 5000") << Change([](GatewayInfo& r) { r.SetModbusTimeout(5000); })
                                  << "EditTimeout"
                                  << "5000";
}

// The widget's type is tested in the order combo box, line edit, label, and the text compared is
// the one each type displays.
void MainWindowTest::gatewayValues() {
    QFETCH(std::function<void(GatewayInfo&)>, change);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    GatewayInfo record = GatewayRecord(1, "gw", Ip(10, 77, 1, 20));
    change(record);
    fixture_->Deliver(fixture_->Thread(), record);
    fixture_->Select(0);
    QObject* widget = fixture_->Window().findChild<QObject*>(control);
    QVERIFY(widget);
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        QCOMPARE(list->currentText(), shown);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(edit->text(), shown);
    } else {
        QCOMPARE(qobject_cast<QLabel*>(widget)->text(), shown);
    }
}

// Covers both the gateway's and the router's DHCP check box, each on and off.
void MainWindowTest::dhcpDisablesAddressEdits_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<bool>("dhcp");
    QTest::newRow("gateway, DHCP on") << Gateway << true;
    QTest::newRow("gateway, DHCP off") << Gateway << false;
    QTest::newRow("router, DHCP on") << Router << true;
    QTest::newRow("router, DHCP off") << Router << false;
}

// The address edits are disabled exactly when DHCP is on. The name and allowed-address edits stay
// enabled in both cases.
void MainWindowTest::dhcpDisablesAddressEdits() {
    QFETCH(Family, family);
    QFETCH(bool, dhcp);
    TFormVIRoduviMain& window = fixture_->Window();
    std::vector<QLineEdit*> addressEdits;
    std::vector<QLineEdit*> otherEdits;
    QCheckBox* check = nullptr;
    if (family == Gateway) {
        GatewayInfo record = GatewayRecord(1, "gw", Ip(10, 77, 1, 20));
        record.SetDhcp(dhcp ? 1 : 0);
        fixture_->Deliver(fixture_->Thread(), record);
        addressEdits = {window.EditIP, window.EditMask, window.EditGateway};
        otherEdits = {window.EditName, window.EditAllowIP, window.EditAllowMask};
        check = window.CheckBoxDHCP;
    } else {
        RouterInfo record = RouterAnswer(3, "router", Ip(10, 77, 1, 40));
        record.SetDhcp(dhcp ? 1 : 0);
        fixture_->Deliver(fixture_->Thread(), record);
        addressEdits = {window.EditIP_Zor, window.EditMask_Zor, window.EditGateway_Zor};
        otherEdits = {window.EditName_Zor, window.EditDnsServer, window.EditAllowIP_Zor};
        check = window.CheckBoxDHCP_Zor;
    }
    fixture_->Select(0);
    QCOMPARE(check->isChecked(), dhcp);
    for (QLineEdit* edit : addressEdits) {
        QVERIFY2(edit->isEnabled() == !dhcp, qPrintable(edit->objectName()));
    }
    for (QLineEdit* edit : otherEdits) {
        QVERIFY2(edit->isEnabled(), qPrintable(edit->objectName()));
    }
    // The user's click applies the same rule.
    check->click();
    for (QLineEdit* edit : addressEdits) {
        QVERIFY2(edit->isEnabled() == dhcp, qPrintable(edit->objectName()));
    }
}

// Delivered through interface 10.77.2.1. Every value other than the name and the address comes
// from what RouterAnswer fills in.
void MainWindowTest::routerPagesEditable() {
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->Deliver(fixture_->Thread("10.77.2.1"), RouterAnswer(3, "Roof", Ip(10, 77, 1, 40)));
    fixture_->Select(0);

    QCOMPARE(window.EditName_Zor->text(), QStringLiteral("Roof"));
    QCOMPARE(window.EditIP_Zor->text(), QStringLiteral("10.77.1.40"));
    QCOMPARE(window.EditDnsServer->text(), QStringLiteral("10.77.1.53"));
    QCOMPARE(window.EditMstpNet_ZOR->text(), QStringLiteral("1002"));
    QCOMPARE(window.EditMstpMac_ZOR->text(), QStringLiteral("5"));
    QCOMPARE(window.EditMstpMaxMaster_ZOR->text(), QStringLiteral("127"));
    QCOMPARE(window.EditMaxInfoFrames_ZOR->text(), QStringLiteral("3"));
    QCOMPARE(window.EditBipNet_ZOR->text(), QStringLiteral("1001"));
    QCOMPARE(window.EditBipPort_ZOR->text(), QStringLiteral("47808"));
    QCOMPARE(window.EditEthNet_ZOR->text(), QStringLiteral("1003"));
    QVERIFY(window.CheckBoxBipEnabled_ZOR->isChecked());
    QVERIFY(!window.CheckBoxEthEnabled_ZOR->isChecked());
    QCOMPARE(window.LabelVersion->text(), QStringLiteral("1.12"));
    // The serial number is padded with zeros to eight digits, as it is on the gateway pages.
    QCOMPARE(window.LabelSerNum->text(), QStringLiteral("00000077"));
    QCOMPARE(window.LabelLoc->text(), QStringLiteral("Boiler room"));
    QVERIFY(!window.LabelLoc->isHidden());
    QCOMPARE(window.LabelLocalInterface->text(), QStringLiteral("10.77.2.1"));
    // A plain router's controls are all editable, and its update buttons are visible.
    for (QWidget* control : std::initializer_list<QWidget*>{
             window.EditName_Zor, window.EditMstpNet_ZOR, window.EditBipPort_ZOR,
             window.EditEthNet_ZOR, window.CheckBoxBipEnabled_ZOR, window.CheckBoxEthEnabled_ZOR,
             window.CheckBoxDHCP_Zor, window.ButtonUpdateNetwork_Zor}) {
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }
    for (QPushButton* button : {window.ButtonUpdateNetwork_Zor, window.ButtonUpdateMstp_Zor,
                                window.ButtonUpdateBip_Zor, window.ButtonUpdateEth_Zor}) {
        QVERIFY2(!button->isHidden(), qPrintable(button->objectName()));
    }
    // The update buttons for pages that only the router/SC shows stay hidden for a plain router.
    QVERIFY(window.ButtonUpdateBipv6_Zor->isHidden());
    QVERIFY(window.ButtonUpdateBsc_Zor->isHidden());
    // A plain router counts as authorized without any prompt.
    QCOMPARE(window.Devices.Get(0)->Authorized, 1);
}

// A router/SC shows its values, including those of its two extra pages, but every listed control
// is disabled and all six update buttons are hidden.
void MainWindowTest::secureConnectRouterReadOnly() {
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->Deliver(fixture_->Thread(), RouterScAnswer(4, "Cellar", Ip(10, 77, 1, 50)));
    fixture_->Select(0);

    QCOMPARE(window.EditName_Zor->text(), QStringLiteral("Cellar"));
    QCOMPARE(window.EditBipv6Net_ZOR->text(), QStringLiteral("2001"));
    QCOMPARE(window.EditBipv6Port_ZOR->text(), QStringLiteral("47809"));
    QCOMPARE(window.EditBscNet_ZOR->text(), QStringLiteral("2002"));
    QCOMPARE(window.EditBscPort_ZOR->text(), QStringLiteral("443"));
    QVERIFY(window.CheckBoxBipv6Enabled_ZOR->isChecked());
    QVERIFY(!window.CheckBoxBscEnabled_ZOR->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{
             window.EditName_Zor, window.EditIP_Zor, window.EditMask_Zor, window.EditGateway_Zor,
             window.EditDnsServer, window.CheckBoxDHCP_Zor, window.EditMstpMac_ZOR,
             window.CheckBoxBipEnabled_ZOR, window.EditBipPort_ZOR, window.EditBipv6Net_ZOR,
             window.CheckBoxBscEnabled_ZOR, window.EditBscPort_ZOR, window.EditEthNet_ZOR,
             window.ButtonUpdateNetwork_Zor}) {
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    }
    for (QPushButton* button :
         {window.ButtonUpdateNetwork_Zor, window.ButtonUpdateMstp_Zor, window.ButtonUpdateBip_Zor,
          window.ButtonUpdateEth_Zor, window.ButtonUpdateBipv6_Zor, window.ButtonUpdateBsc_Zor}) {
        QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
    }
}

// Selecting the router/SC in row 1 and then the plain router in row 0 must re-enable the controls
// and show the buttons again. The read-only state must not carry over from one selection to the
// next.
void MainWindowTest::plainRouterEditableAfterSecureConnect() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, RouterAnswer(3, "Plain", Ip(10, 77, 1, 40)));
    fixture_->Deliver(thread, RouterScAnswer(4, "Secure", Ip(10, 77, 1, 50)));
    fixture_->Select(1);
    fixture_->Select(0);

    for (QWidget* control : std::initializer_list<QWidget*>{
             window.EditName_Zor, window.EditIP_Zor, window.EditDnsServer, window.CheckBoxDHCP_Zor,
             window.EditMstpMac_ZOR, window.CheckBoxBipEnabled_ZOR, window.EditEthNet_ZOR,
             window.ButtonUpdateNetwork_Zor}) {
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }
    for (QPushButton* button : {window.ButtonUpdateNetwork_Zor, window.ButtonUpdateMstp_Zor,
                                window.ButtonUpdateBip_Zor, window.ButtonUpdateEth_Zor}) {
        QVERIFY2(!button->isHidden(), qPrintable(button->objectName()));
    }
}

// The serial number is shown exactly as the record passes it, and the location comes from what
// IoModuleRecord fills in.
void MainWindowTest::ioModulePage() {
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->Deliver(fixture_->Thread("10.77.2.1"),
                      IoModuleRecord("000042", "Inputs", Ip(10, 77, 2, 30)));
    fixture_->Select(0);
    QCOMPARE(window.LabelVersion_Drav->text(), QStringLiteral("3.1"));
    QCOMPARE(window.LabelSerNum_Drav->text(), QStringLiteral("000042"));
    QCOMPARE(window.LabelLoc_Drav->text(), QString::fromUtf8("Hall é"));
    QCOMPARE(window.LabelCurIP_Drav->text(), QStringLiteral("10.77.2.30"));
    QCOMPARE(window.LabelLocalInterface_Drav->text(), QStringLiteral("10.77.2.1"));
}

// Three ways a gateway needs no password: the jumper is on with a password stored, the jumper is
// on with nothing stored, or the jumper is off with an encoded empty password.
void MainWindowTest::unprotectedGatewayNeverAsks_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("password");
    QTest::newRow("jumper on, password set") << 0 << "secret";
    QTest::newRow("jumper on, no password stored") << 0 << "";
    QTest::newRow("jumper off, empty password") << 1 << "";
}

void MainWindowTest::unprotectedGatewayNeverAsks() {
    QFETCH(int, flags);
    QFETCH(QString, password);
    TFormVIRoduviMain& window = fixture_->Window();
    GatewayInfo record = GatewayRecord(1, "gw", Ip(10, 77, 1, 20));
    record.SetFlags(static_cast<std::uint8_t>(flags));
    // Only the middle row, with the jumper on and an empty password, stores no encoded password at
    // all.
    const bool stored = flags != 0 || !password.isEmpty();
    record.SetPassword(stored ? EncodePassword(password.toStdU16String()) : std::string());
    fixture_->Deliver(fixture_->Thread(), record);
    // The answer is installed after delivery, because only a selection can open a prompt.
    TPasswordAnswer answer(QStringLiteral("never asked"));

    fixture_->Select(0);
    QCOMPARE(answer.Prompts, 0);
    QCOMPARE(window.EditName->text(), QStringLiteral("gw"));
    QCOMPARE(window.EditPassword->text(), password);
    QCOMPARE(window.EditPassword1->text(), password);
    // A nonzero flag shows the jumper as OFF.
    QCOMPARE(window.LabelJumper->text(), flags ? QStringLiteral("OFF") : QStringLiteral("ON"));
    QCOMPARE(window.Devices.Get(0)->Authorized, 1);
}

// The window is shown and exposed, because the last step clicks a row with the mouse.
void MainWindowTest::wrongPasswordDeselects() {
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fixture_->Deliver(fixture_->Thread(), ProtectedGateway(u"secret"));
    TPasswordAnswer answer(QStringLiteral("guess"));

    fixture_->Select(0);
    // One prompt, naming the device, followed by one wrong-password message.
    QCOMPARE(answer.Prompts, 1);
    QCOMPARE(answer.DeviceLines, QStringList{"Device: Locked gw (02:5A:01:00:00:09)"});
    QCOMPARE(answer.Messages, QStringList{"Wrong password ! Try again..."});
    // A rejected password clears the selection and the current item, hides the pages and leaves
    // the device unauthorized, so none of its values are shown.
    QVERIFY(window.ListView1->selectedItems().isEmpty());
    QCOMPARE(window.ListView1->currentItem(), nullptr);
    QVERIFY(window.PageControl1->isHidden());
    QVERIFY(window.EditName->text().isEmpty());
    QVERIFY(window.EditPassword->text().isEmpty());
    QCOMPARE(window.Devices.Get(0)->Authorized, 0);

    // Selected again within the same key press or click: no second prompt.
    fixture_->Select(0);
    QCOMPARE(answer.Prompts, 1);
    // Still locked: the user's next selection asks again.
    ClickRow(window, 0);
    QCOMPARE(answer.Prompts, 2);
}

// Three ways to cancel: Escape in the password edit, closing the dialog, and clicking its Cancel
// button.
void MainWindowTest::cancelledPromptLeavesGatewayLocked_data() {
    QTest::addColumn<TCancelWay>("cancel");
    QTest::newRow("Escape") << TCancelWay([](QDialog& dialog) {
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("EditPassword")),
                        Qt::Key_Escape);
    });
    QTest::newRow("close box") << TCancelWay([](QDialog& dialog) { dialog.close(); });
    QTest::newRow("Cancel button") << TCancelWay([](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonCancel")),
                          Qt::LeftButton);
    });
}

// The gateway has the right password stored, and the lambda types that password before cancelling.
// The test thus shows that cancelling discards the typed text instead of checking it.
void MainWindowTest::cancelledPromptLeavesGatewayLocked() {
    QFETCH(TCancelWay, cancel);
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->Deliver(fixture_->Thread(), ProtectedGateway(u"secret"));
    int prompts = 0;
    QStringList messages;
    // The lambda captures locals by reference. They outlive the Select call that triggers it, and
    // cleanup removes the hook.
    TModalHook::SetAnswer([&](QDialog& dialog) {
        if (auto* message = qobject_cast<TFormMessage*>(&dialog)) {
            messages << message->Label1->text();
            dialog.accept();
            return;
        }
        ++prompts;
        dialog.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText("secret");
        cancel(dialog);
        // Every way of cancelling must close the prompt.
        QVERIFY(!dialog.isVisible());
    });

    fixture_->Select(0);
    QCOMPARE(prompts, 1);
    // Cancelling shows no wrong-password message and leaves the gateway unselected and locked.
    QVERIFY(messages.isEmpty());
    QVERIFY(window.ListView1->selectedItems().isEmpty());
    QVERIFY(window.PageControl1->isHidden());
    QVERIFY(window.EditName->text().isEmpty());
    QCOMPARE(window.Devices.Get(0)->Authorized, 0);
}

// The move onto the protected row is made with the arrow key or with the mouse, and the password
// entered is either wrong or right.
void MainWindowTest::onePromptPerSelection_data() {
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QString>("password");
    QTest::newRow("arrow key, wrong password") << true << "guess";
    QTest::newRow("arrow key, right password") << true << "secret";
    QTest::newRow("mouse, wrong password") << false << "guess";
    QTest::newRow("mouse, right password") << false << "secret";
}

// Rows 0 and 2 are open gateways and row 1 is protected. Starting from row 0 with the list
// focused, one key press or one click selects row 1.
void MainWindowTest::onePromptPerSelection() {
    QFETCH(bool, keyboard);
    QFETCH(QString, password);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, GatewayRecord(1, "Open gw", Ip(10, 77, 1, 20)));
    fixture_->Deliver(thread, ProtectedGateway(u"secret"));
    fixture_->Deliver(thread, GatewayRecord(2, "Other gw", Ip(10, 77, 1, 21)));
    fixture_->Select(0);
    window.ListView1->setFocus();
    // Installed after the first selection; row 0 needs no password either way.
    TPasswordAnswer answer(password);

    if (keyboard) {
        QTest::keyClick(window.ListView1, Qt::Key_Down);
    } else {
        ClickRow(window, 1);
    }
    // Flushes the events the click or key press queued, so that any repeated selection handling
    // has run before prompts are counted.
    QCoreApplication::processEvents();
    QCOMPARE(answer.Prompts, 1);
    const bool right = password == QStringLiteral("secret");
    QCOMPARE(answer.Messages.size(), right ? 0 : 1);
    // Only the right password fills in the protected gateway's pages.
    QCOMPARE(window.EditName->text(), right ? QStringLiteral("Locked gw") : QString());

    // A later selection is a new one: a locked gateway asks again.
    QTest::keyClick(window.ListView1, Qt::Key_Up);
    QTest::keyClick(window.ListView1, Qt::Key_Down);
    QCOMPARE(answer.Prompts, right ? 1 : 2);
}

// One right answer unlocks the gateway for the rest of the run. Moving away and back, or a new
// answer from the gateway, opens no further prompt.
void MainWindowTest::rightPasswordUnlocksForTheRun() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, ProtectedGateway(u"secret"));
    fixture_->Deliver(thread, RouterAnswer(3, "router", Ip(10, 77, 1, 40)));
    TPasswordAnswer answer(QStringLiteral("secret"));

    fixture_->Select(0);
    QCOMPARE(answer.Prompts, 1);
    QCOMPARE(window.EditName->text(), QStringLiteral("Locked gw"));
    QCOMPARE(window.EditPassword->text(), QStringLiteral("secret"));
    QCOMPARE(window.LabelJumper->text(), QStringLiteral("OFF"));
    QCOMPARE(window.Devices.Get(0)->Authorized, 1);

    fixture_->Select(1);
    fixture_->Select(0);
    // A new answer of the selected gateway redraws it without asking either.
    fixture_->Deliver(thread, ProtectedGateway(u"secret"));
    QCOMPARE(answer.Prompts, 1);
    QCOMPARE(window.EditName->text(), QStringLiteral("Locked gw"));
    QCOMPARE(window.EditPassword->text(), QStringLiteral("secret"));
}

// A second answer arrives while the prompt is still open. It must neither open a second prompt nor
// add a row.
void MainWindowTest::answerDuringPromptDoesNotPromptAgain() {
    TFormVIRoduviMain& window = fixture_->Window();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, ProtectedGateway(u"secret"));
    int prompts = 0;
    // The lambda captures thread and prompts by reference. Both live until the test ends, and
    // cleanup removes the hook.
    TModalHook::SetAnswer([&](QDialog& dialog) {
        ++prompts;
        // The gateway answers again while its row is selected and the prompt is open.
        fixture_->Deliver(thread, ProtectedGateway(u"secret"));
        auto* prompt = qobject_cast<TFormPassword*>(&dialog);
        QVERIFY(prompt);
        prompt->EditPassword->setText(QStringLiteral("secret"));
        // The prompt is accepted directly after the right password has been typed.
        prompt->accept();
    });

    fixture_->Select(0);
    QCOMPARE(prompts, 1);
    QCOMPARE(window.EditName->text(), QStringLiteral("Locked gw"));
    QCOMPARE(window.ListView1->topLevelItemCount(), 1);
}

void MainWindowTest::webPageOfSelectedDevice_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("url");
    QTest::newRow("gateway") << Gateway << "http://10.77.1.20/";
    QTest::newRow("I/O module") << IoModule << "http://10.77.1.30/";
    QTest::newRow("router") << Router << "http://10.77.1.40/";
    QTest::newRow("router/SC") << RouterSc << "http://10.77.1.50/";
}

// The double-click handler is called directly, and the fixture records the addresses it was asked
// to open.
void MainWindowTest::webPageOfSelectedDevice() {
    QFETCH(Family, family);
    QFETCH(QString, url);
    DeliverFamily(*fixture_, fixture_->Thread(), family);
    fixture_->Select(0);
    fixture_->Window().ListView1DblClick();
    QCOMPARE(fixture_->OpenedUrls, std::vector<QString>{url});
}

// The second router/SC answer moves the same device from .50 to .51, and the opened page must use
// the newer address.
void MainWindowTest::webPageFollowsRouterScUpdate() {
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, RouterScAnswer(4, "Secure", Ip(10, 77, 1, 50)));
    fixture_->Deliver(thread, RouterScAnswer(4, "Secure", Ip(10, 77, 1, 51)));
    fixture_->Select(0);
    fixture_->Window().ListView1DblClick();
    QCOMPARE(fixture_->OpenedUrls, std::vector<QString>{"http://10.77.1.51/"});
}

// With no browser available, opening the page shows a message that gives the address instead.
void MainWindowTest::webPageWithoutBrowserIsReported() {
    TFormVIRoduviMain& window = fixture_->Window();
    fixture_->BrowserAvailable = false;
    DeliverFamily(*fixture_, fixture_->Thread(), Router);
    fixture_->Select(0);
    // The log is installed after the selection, so it records only what the double click shows.
    TMessageLog messages;
    window.ListView1DblClick();
    QCOMPARE(messages.Texts,
             QStringList{"No web browser could open the device's web page:\nhttp://10.77.1.40/"});
}

// A row exists but none is selected, so neither the double click nor the address label opens
// anything.
void MainWindowTest::webPageWithoutSelection() {
    DeliverFamily(*fixture_, fixture_->Thread(), Gateway);
    fixture_->Window().ListView1DblClick();
    fixture_->Window().LabelCurIPClick();
    QVERIFY(fixture_->OpenedUrls.empty());
}

// The gateway and the I/O module each show their current address in their own label.
void MainWindowTest::currentAddressLabelOpensWebPage_data() {
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("url");
    QTest::newRow("gateway") << Gateway << "LabelCurIP"
                             << "http://10.77.1.20/";
    QTest::newRow("I/O module") << IoModule << "LabelCurIP_Drav"
                                << "http://10.77.1.30/";
}

// The window is shown so that the mouse click reaches the label, and the label opens the same page
// as a double click.
void MainWindowTest::currentAddressLabelOpensWebPage() {
    QFETCH(Family, family);
    QFETCH(QString, label);
    QFETCH(QString, url);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    DeliverFamily(*fixture_, fixture_->Thread(), family);
    fixture_->Select(0);
    auto* target = window.findChild<QLabel*>(label);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(fixture_->OpenedUrls, std::vector<QString>{url});
}

// With the countdown at 0, a timer tick starts no search.
void MainWindowTest::restartCountdownRepeatsSearchOnce() {
    TFormVIRoduviMain& window = fixture_->Window();
    QSignalSpy searches(&window, &TFormVIRoduviMain::SearchStarted);
    window.Timer1Timer();
    QCOMPARE(searches.count(), 0);

    // Six ticks after this value is set, a search is expected.
    window.RestartCountdown = 6; // a command that restarts a device
    for (int tick = 0; tick < 3; ++tick) {
        window.Timer1Timer();
    }
    // Set again after only three ticks, the count starts over. Ticks 1 to 5 start nothing, tick 6
    // starts exactly one search, and ticks 7 to 12 start no more.
    window.RestartCountdown = 6; // a second one, three ticks later
    for (int tick = 1; tick <= 12; ++tick) {
        window.Timer1Timer();
        QCOMPARE(searches.count(), tick >= 6 ? 1 : 0);
    }
    // The countdown stays at 0 once its search has started.
    QCOMPARE(window.RestartCountdown, 0);
}

// The popup menu action starts exactly one search at once and does not arm the countdown.
void MainWindowTest::startSearchFromPopup() {
    TFormVIRoduviMain& window = fixture_->Window();
    QSignalSpy searches(&window, &TFormVIRoduviMain::SearchStarted);
    window.mStartSearch->trigger();
    QCOMPARE(searches.count(), 1);
    QCOMPARE(window.RestartCountdown, 0);
}

// The controls cover the device list, a gateway edit, a combo box, a router edit and a check box,
// so the shortcut must work whichever control has focus.
void MainWindowTest::logViewerFromAnyControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("device list") << "ListView1";
    QTest::newRow("name edit") << "EditName";
    QTest::newRow("baud-rate list") << "ComboBoxBaudRate";
    QTest::newRow("router edit") << "EditMstpNet_ZOR";
    QTest::newRow("check box") << "CheckBoxShowPassword";
}

// Ctrl+Shift+L opens the log viewer, which is held in the global TextViewForm. No viewer may be
// left over from an earlier test.
void MainWindowTest::logViewerFromAnyControl() {
    QFETCH(QString, control);
    TFormVIRoduviMain& window = fixture_->Window();
    window.show();
    auto* widget = window.findChild<QWidget*>(control);
    QVERIFY(widget);
    QVERIFY(!TextViewForm);

    QTest::keyClick(widget, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // A QPointer becomes null if the first viewer is deleted, so the next check works whether the
    // viewer is deleted or only hidden.
    QPointer<TTextViewForm> first = TextViewForm;
    QVERIFY(first);
    QVERIFY(first->windowTitle().startsWith(QStringLiteral("Zelmo_Search_Utility log")));
    QVERIFY(first->isVisible());

    // Pressed again, the open viewer is replaced by a new one.
    QTest::keyClick(widget, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(TextViewForm);
    QVERIFY(TextViewForm != first.data());
    // The old viewer must be either gone or hidden.
    QVERIFY(!first || !first->isVisible());

    // L alone, or with Ctrl only, is an ordinary key.
    QPointer<TTextViewForm> second = TextViewForm;
    // Ctrl+L without Shift must leave the current viewer in place.
    QTest::keyClick(widget, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(TextViewForm, second.data());
    // Closed here because the viewer is global and would otherwise still exist when the next data
    // row runs.
    TextViewForm->close();
}

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the class with Q_OBJECT is declared in this file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
