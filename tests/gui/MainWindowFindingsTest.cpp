/*
 * A Qt Test suite that checks how the main window shows field diagnostics, driving it through a
 * fixture. init creates a fresh fixture and opens the window. It delivers four device records
 * through the fixture's thread and waits until the status-bar summary button reports one error and
 * one warning. Each test then compares row icons, tooltips, the diagnostics window's finding tree
 * and the Info page label against images from RowImage and expected texts. cleanup drops the
 * fixture, so no window or device state carries over between tests.
 */
#include "MainWindowFixture.h"
#include "app/RowImages.h"
#include "app/UFDiagnostics.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The field diagnostics in the main window: the marks and tooltips of the device
// list, the summary in the status bar, the diagnostics window and the Info page.
class MainWindowFindingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { fixture_.reset(); }
    void rowsShowTheWorstMarkAndTheirMessages();
    void summaryOpensTheWindowWhoseDevicesSelectTheirRows();
    void infoPageListsTheSelectedDevicesFindings();
    void clearLeavesNoFindings();
    void sortedAndFilteredRowsKeepTheirOwnFindings();

private:
    // Looks the button up by object name on every call, so it yields null if the window has no
    // such child; init verifies it before any test uses it.
    QPushButton* Summary() {
        return fixture_->Window().findChild<QPushButton*>(QStringLiteral("ButtonDiagnostics"));
    }
    // Renders the column 0 icon at 16 pixels into an image so it can be compared exactly with
    // RowImage output. The row is the index in the list's current display order, which sorting
    // changes.
    QImage RowIcon(int row) {
        return fixture_->Window().ListView1->topLevelItem(row)->icon(0).pixmap(16).toImage();
    }

    std::unique_ptr<TWindowFixture> fixture_;
};

// Two gateways on one address (an error for both), a router with an MS/TP MAC address
// above the masters' (a warning) and a healthy gateway.
void MainWindowFindingsTest::init() {
    fixture_ = std::make_unique<TWindowFixture>();
    fixture_->Open();
    TVIRoduviThread& thread = fixture_->Thread();
    fixture_->Deliver(thread, GatewayRecord(1, "Boiler A", Ip(10, 77, 1, 20)));
    fixture_->Deliver(thread, GatewayRecord(2, "Boiler B", Ip(10, 77, 1, 20)));
    RouterInfo router = RouterAnswer(3, "Roof", Ip(10, 77, 1, 31));
    router.SetMstpMac(200);
    fixture_->Deliver(thread, router);
    fixture_->Deliver(thread, GatewayRecord(4, "Pumps", Ip(10, 77, 1, 40)));
    QVERIFY(Summary());
    QTRY_COMPARE(Summary()->text(),
                 QStringLiteral("4 devices on 0 interfaces: 1 errors, 1 warnings"));
}

void MainWindowFindingsTest::rowsShowTheWorstMarkAndTheirMessages() {
    QTreeWidget* list = fixture_->Window().ListView1;
    // The expected images are built with the same RowImage calls the rows use, with and without a
    // severity.
    const QImage errorGateway = RowImage(0, TSeverity::Error).pixmap(16).toImage();
    const QImage warningRouter = RowImage(2, TSeverity::Warning).pixmap(16).toImage();
    const QImage plainGateway = RowImage(0).pixmap(16).toImage();
    // Without this guard, the comparisons below would pass even if an error mark left the icon
    // unchanged.
    QVERIFY(errorGateway != plainGateway);
    QCOMPARE(RowIcon(0), errorGateway);
    QCOMPARE(RowIcon(1), errorGateway);
    QCOMPARE(RowIcon(2), warningRouter);
    QCOMPARE(RowIcon(3), plainGateway);

    // The error tooltip is set on every one of the four columns, not only the first.
    for (int column = 0; column < 4; ++column) {
        QVERIFY(list->topLevelItem(0)->toolTip(column).startsWith(
            QStringLiteral("Error: Address conflict: gateway \"Boiler A\"")));
    }
    QVERIFY(list->topLevelItem(2)->toolTip(0).startsWith(
        QStringLiteral("Warning: router \"Roof\" (10.77.1.31, 02:5A:01:00:00:03) has the MS/TP "
                       "MAC address 200")));
    // A row without findings gets an empty tooltip rather than a placeholder.
    QCOMPARE(list->topLevelItem(3)->toolTip(0), QString());
    // The row texts stay the designed ones.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Boiler A"));
    // The marks go into the icon and tooltip, so no extra column is added.
    QCOMPARE(list->columnCount(), 4);
}

void MainWindowFindingsTest::summaryOpensTheWindowWhoseDevicesSelectTheirRows() {
    QTest::mouseClick(Summary(), Qt::LeftButton);
    auto* window =
        fixture_->Window().findChild<TFormDiagnostics*>(QStringLiteral("FormDiagnostics"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    auto* findings = window->findChild<QTreeWidget*>(QStringLiteral("ListFindings"));
    QVERIFY(findings);
    // There is one finding per check result, not per device: the conflict groups both gateways as
    // two children, and child 1 is Boiler B.
    QCOMPARE(findings->topLevelItemCount(), 2);
    QTreeWidgetItem* conflict = findings->topLevelItem(0);
    QCOMPARE(conflict->text(0), QStringLiteral("Error"));
    QCOMPARE(conflict->text(1), QStringLiteral("address-conflict"));
    QCOMPARE(conflict->childCount(), 2);
    QCOMPARE(conflict->child(1)->text(2),
             QStringLiteral("gateway \"Boiler B\" (10.77.1.20, 02:5A:01:00:00:02)"));
    QCOMPARE(findings->topLevelItem(1)->text(1), QStringLiteral("mstp-mac-range"));

    // Choosing a device child selects that device's row: Boiler B is row 1.
    findings->setCurrentItem(conflict->child(1));
    QCOMPARE(fixture_->Window().ListView1->currentItem(),
             fixture_->Window().ListView1->topLevelItem(1));
    // Choosing a top-level finding that involves a single device selects its row: the router is
    // row 2.
    findings->setCurrentItem(findings->topLevelItem(1));
    QCOMPARE(fixture_->Window().ListView1->currentItem(),
             fixture_->Window().ListView1->topLevelItem(2));

    // The context menu's entry opens the same window again.
    window->close();
    // After close, triggering the context-menu action must make a window visible again, so it is
    // looked up afresh.
    auto* entry = fixture_->Window().findChild<QAction*>(QStringLiteral("mDiagnostics"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Diagnostics"));
    entry->trigger();
    window = fixture_->Window().findChild<TFormDiagnostics*>(QStringLiteral("FormDiagnostics"));
    QVERIFY(window && window->isVisible());
}

void MainWindowFindingsTest::infoPageListsTheSelectedDevicesFindings() {
    auto* label = fixture_->Window().findChild<QLabel*>(QStringLiteral("LabelFindings"));
    QVERIFY(label);
    // Row 1 is Boiler B, yet the text starts with Boiler A, the same conflict message the row 0
    // tooltip shows.
    fixture_->Select(1);
    QVERIFY2(label->text().startsWith(
                 QStringLiteral("Findings:\nError: Address conflict: gateway \"Boiler A\"")),
             qPrintable(label->text()));
    // Row 3 (Pumps) has no findings, so the label is emptied rather than left with row 1's text.
    fixture_->Select(3);
    QCOMPARE(label->text(), QString());
}

void MainWindowFindingsTest::clearLeavesNoFindings() {
    // Selecting first means the label had content that Clear must remove.
    fixture_->Select(0);
    fixture_->Window().mClearClick();
    // A plain QCOMPARE, not QTRY_COMPARE, so Clear must update the summary before mClearClick
    // returns.
    QCOMPARE(Summary()->text(), QStringLiteral("0 devices on 0 interfaces: 0 errors, 0 warnings"));
    auto* label = fixture_->Window().findChild<QLabel*>(QStringLiteral("LabelFindings"));
    QCOMPARE(label->text(), QString());

    // The same device answering again after Clear is one device, not a conflict with
    // what was cleared.
    fixture_->Deliver(fixture_->Thread(), GatewayRecord(1, "Boiler A", Ip(10, 77, 1, 20)));
    QTRY_COMPARE(Summary()->text(),
                 QStringLiteral("1 devices on 0 interfaces: 0 errors, 0 warnings"));
    // Only one device is left, so its row must carry no error mark.
    QCOMPARE(RowIcon(0), RowImage(0).pixmap(16).toImage());
}

// Sorting puts rows in another order than the devices: every mark, tooltip and choice
// in the diagnostics window still belongs to its own device's row.
void MainWindowFindingsTest::sortedAndFilteredRowsKeepTheirOwnFindings() {
    QTreeWidget* list = fixture_->Window().ListView1;
    QHeaderView* header = list->header();
    // Aims at the middle of header section 1, the name column, so the click sorts by name.
    const QPoint name(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                      header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    // A new device makes the checks run again over the sorted rows.
    fixture_->Deliver(fixture_->Thread(), GatewayRecord(5, "Attic", Ip(10, 77, 1, 50)));
    QTRY_COMPARE(Summary()->text(),
                 QStringLiteral("5 devices on 0 interfaces: 1 errors, 1 warnings"));
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        names << list->topLevelItem(row)->text(1);
    }
    // Ascending by name, so Attic lands in row 0 and the router Roof in row 4.
    QCOMPARE(names, (QStringList{"Attic", "Boiler A", "Boiler B", "Pumps", "Roof"}));

    const QImage plainGateway = RowImage(0).pixmap(16).toImage();
    QCOMPARE(RowIcon(0), plainGateway);
    // Boiler A, now row 1, keeps its error, and Roof, now row 4, keeps the warning. Pumps, row 3,
    // stays plain although it was row 3 before too.
    QCOMPARE(RowIcon(1), RowImage(0, TSeverity::Error).pixmap(16).toImage());
    QCOMPARE(RowIcon(3), plainGateway);
    QCOMPARE(RowIcon(4), RowImage(2, TSeverity::Warning).pixmap(16).toImage());
    QCOMPARE(list->topLevelItem(3)->toolTip(0), QString());
    QVERIFY(
        list->topLevelItem(4)->toolTip(0).startsWith(QStringLiteral("Warning: router \"Roof\"")));

    // The device chosen in the window is selected and shown even where the filter hid it.
    auto* filter = fixture_->Window().findChild<QLineEdit*>(QStringLiteral("EditFilter"));
    QVERIFY(filter);
    // The filter leaves only Pumps visible, which hides Roof's row 4.
    filter->setText(QStringLiteral("Pumps"));
    QVERIFY(list->topLevelItem(4)->isHidden());
    QTest::mouseClick(Summary(), Qt::LeftButton);
    auto* window =
        fixture_->Window().findChild<TFormDiagnostics*>(QStringLiteral("FormDiagnostics"));
    QVERIFY(window);
    auto* findings = window->findChild<QTreeWidget*>(QStringLiteral("ListFindings"));
    QVERIFY(findings);
    // Top-level item 1 is the router's warning. Choosing it selects row 4, makes the row visible
    // again and empties the filter text.
    findings->setCurrentItem(findings->topLevelItem(1));
    QCOMPARE(list->currentItem(), list->topLevelItem(4));
    QVERIFY(!list->currentItem()->isHidden());
    QCOMPARE(filter->text(), QString());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(MainWindowFindingsTest)
#include "MainWindowFindingsTest.moc"
