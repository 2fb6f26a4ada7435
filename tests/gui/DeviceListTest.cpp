// The device list's sort order, filter, copy and export, through the real window.

#include "CsvReader.h"
#include "MainWindowFixture.h"
#include "app/DeviceListItem.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds row texts that differ only in name, IP and MAC. The family is fixed and the last two
// fields are left empty, which lets the sort-key tests change one column at a time.
TDeviceRowTexts Texts(const QString& name, const QString& ip, const QString& mac) {
    return {QStringLiteral("KX-Gateway"), name, ip, mac, QString(), QString()};
}

// The texts of one column, top to bottom, of the rows that are shown.
QStringList Column(const QTreeWidget& list, int column) {
    // Hidden rows are skipped, so a result holds only what the filter leaves visible. The order is
    // the tree's current top-level order, so it also shows the sort.
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        if (!list.topLevelItem(row)->isHidden()) {
            texts << list.topLevelItem(row)->text(column);
        }
    }
    return texts;
}

QTreeWidgetItem* RowNamed(const QTreeWidget& list, const QString& name) {
    // Matches the whole name text exactly in the name column. It returns null when no row has that
    // name and the first hit when several do.
    const QList<QTreeWidgetItem*> found = list.findItems(name, Qt::MatchExactly, NameColumn);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks the header of column as the user does.
void ClickHeader(QTreeWidget& list, int column) {
    QHeaderView* header = list.header();
    // Aims at the middle of the section in viewport coordinates, which take scrolling into
    // account, and at half the header height. Aiming at the section's edge could grab a resize
    // handle instead of sorting.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Each test starts from a fresh window fixture built in init and dropped in cleanup, and feeds
// devices through the fixture's thread.
class DeviceListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sortKeys_data();
    void sortKeys();
    void filterMatches_data();
    void filterMatches();

    void arrivalOrderUntilTheUserSorts();
    void sortByIpPlacesArrivingAndChangedRowsWithoutMovingTheSelection();
    void filterHidesRowsThatArriveAndShowsThemWhenTheyMatch();
    void ctrlFAndEscapeWorkTheFilter();
    void ctrlCCopiesTheSelectedRow();
    void contextMenuOffersMacOnlyWhereThereIsOne();
    void listMenuSortsAsTheHeaderDoes();
    void exportWritesEveryDeviceAsCsvThatReadsBack();
    void exportAsJsonLinesByTheChosenFileType();
    void failedExportTellsWhyAndLeavesNoFile();
    void sortOrderIsRestoredAfterARestart();

private:
    TFormVIRoduviMain& Window() { return fixture_->Window(); }
    QTreeWidget& List() { return *Window().ListView1; }
    QLineEdit& Filter() { return *Window().findChild<QLineEdit*>(QStringLiteral("EditFilter")); }
    // Delivers a gateway record from the fixture's thread. The mac argument ends up as the last
    // byte of the MAC: 2 gives 02:5A:01:00:00:02 in the copy test. Delivering the same mac again
    // updates that device's row instead of adding one.
    void Gateway(std::uint8_t mac, const std::string& name, std::uint32_t ip) {
        fixture_->Deliver(*thread_, GatewayRecord(mac, name, ip));
    }
    // Answers the next export dialog with path and the file type filter.
    void AnswerExport(const QString& path, bool jsonLines);

    // Owns the window and its thread; thread_ points into it.
    std::unique_ptr<TWindowFixture> fixture_;
    // Must be read again after every Open, as sortOrderIsRestoredAfterARestart does, because the
    // thread belongs to the opened window.
    TVIRoduviThread* thread_ = nullptr;
    // Collects the texts of the message dialogs that the hook answers in
    // failedExportTellsWhyAndLeavesNoFile.
    QStringList messages_;
};

void DeviceListTest::init() {
    fixture_ = std::make_unique<TWindowFixture>();
    // The window has to be open before its thread can be taken.
    fixture_->Open();
    thread_ = &fixture_->Thread();
    messages_.clear();
}

void DeviceListTest::cleanup() {
    // The answer is cleared before the fixture goes. Otherwise a dialog shown during teardown
    // would still run a callback that holds references to a finished test's locals, such as
    // exported in the failed-export test.
    TModalHook::SetAnswer({});
    fixture_.reset();
}

void DeviceListTest::AnswerExport(const QString& path, bool jsonLines) {
    TModalHook::SetAnswer([path, jsonLines](QDialog& dialog) {
        // Only a save dialog with exactly two name filters is accepted. Index 0 picks CSV and
        // index 1 picks JSON lines.
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY(files);
        QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(files->nameFilters().size(), 2);
        files->selectNameFilter(files->nameFilters().at(jsonLines ? 1 : 0));
        files->selectFile(path);
        // done(Accepted) ends the dialog's modal loop, so the export goes on with the chosen path
        // and type.
        dialog.done(QDialog::Accepted);
    });
}

void DeviceListTest::sortKeys_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("greater");
    const auto ip = IpColumn;
    const auto mac = MacColumn;
    const auto name = NameColumn;
    QTest::newRow("IP .9 before .10") << ip << "10.0.0.9"
                                      << "10.0.0.10" << true << false;
    QTest::newRow("IP by first byte") << ip << "9.255.255.255"
                                      << "10.0.0.0" << true << false;
    QTest::newRow("IP equal") << ip << "10.0.0.1"
                              << "10.0.0.1" << false << false;
    QTest::newRow("IP before no address") << ip << "255.255.255.255"
                                          << "" << true << false;
    QTest::newRow("MAC by bytes") << mac << "02:5A:01:00:00:0F"
                                  << "02:5a:01:00:00:10" << true << false;
    QTest::newRow("MAC first byte counts most") << mac << "02:FF:FF:FF:FF:FF"
                                                << "0A:00:00:00:00:00" << true << false;
    QTest::newRow("MAC before other text") << mac << "FF:FF:FF:FF:FF:FF"
                                           << "unknown" << true << false;
    QTest::newRow("name ignores case") << name << "alpha"
                                       << "Beta" << true << false;
    QTest::newRow("name same but case") << name << "Pumpe"
                                        << "PUMPE" << false << false;
    QTest::newRow("umlaut ignores case")
        << name << QStringLiteral("\u00e4rger") << QStringLiteral("\u00c4RGER") << false << false;
    QTest::newRow("umlaut in the alphabet")
        << name << QStringLiteral("\u00c4pfel") << QStringLiteral("Zeta") << true << false;
    QTest::newRow("Cyrillic ignores case") << name << QStringLiteral("\u0430\u0431")
                                           << QStringLiteral("\u0411\u0412") << true << false;
    QTest::newRow("numbers by value") << name << "Pump 9"
                                      << "pump 10" << true << false;
}

void DeviceListTest::sortKeys() {
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, less);
    QFETCH(bool, greater);
    // Puts the text into the cell of the column under test and leaves the others empty, so only
    // that column's key can decide the comparison.
    const auto row = [column](const QString& text) {
        return DeviceRowKeys(column == IpColumn    ? Texts({}, text, {})
                             : column == MacColumn ? Texts({}, {}, text)
                                                   : Texts(text, {}, {}));
    };
    // Both directions are checked. false both ways means equal keys, and true one way only means a
    // strict order.
    QCOMPARE(DeviceRowLess(column, row(first), row(second)), less);
    QCOMPARE(DeviceRowLess(column, row(second), row(first)), greater);
}

// Every filter runs against the one row built in filterMatches. A match is a case-insensitive
// substring of one single field, with surrounding blanks ignored. An empty or blank filter shows
// everything. "2 10.77" fails because "2 " lies in the name and "10.77" in the IP, and no one
// field holds both.
void DeviceListTest::filterMatches_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks only") << "  " << true;
    QTest::newRow("family") << "kx-gate" << true;
    QTest::newRow("name ignoring case") << "PLANT ROOM" << true;
    QTest::newRow("name outside ASCII") << QStringLiteral("\u00dcBERGABE") << true;
    QTest::newRow("part of the IP") << "1.20" << true;
    QTest::newRow("MAC") << "02:5a:01" << true;
    QTest::newRow("location") << "basement" << true;
    QTest::newRow("serial number") << "00001234" << true;
    QTest::newRow("blanks around") << " room " << true;
    QTest::newRow("nowhere") << "router" << false;
    QTest::newRow("across two fields") << "2 10.77" << false;
}

void DeviceListTest::filterMatches() {
    QFETCH(QString, filter);
    QFETCH(bool, matches);
    const TDeviceRowTexts row = {
        QStringLiteral("KX-Gateway"), QStringLiteral("Plant room 2 \u00fcbergabe"),
        QStringLiteral("10.77.1.20"), QStringLiteral("02:5A:01:00:00:01"),
        QStringLiteral("Basement"),   QStringLiteral("00001234")};
    QCOMPARE(DeviceRowMatches(row, filter), matches);
}

// Without a click on a header, rows stay in arrival order (b, a, c, though a has the lower IP) and
// no sort indicator is shown.
void DeviceListTest::arrivalOrderUntilTheUserSorts() {
    Gateway(1, "b", Ip(10, 0, 0, 10));
    Gateway(2, "a", Ip(10, 0, 0, 9));
    Gateway(3, "c", Ip(10, 0, 0, 1));
    QCOMPARE(Column(List(), NameColumn), (QStringList{"b", "a", "c"}));
    QVERIFY(!List().header()->isSortIndicatorShown());
}

// The first click on the IP header sorts ascending. Later arrivals and the update of "nine" from
// .9 to .200 are placed at their sorted position: .2, .10, .100, .200.
void DeviceListTest::sortByIpPlacesArrivingAndChangedRowsWithoutMovingTheSelection() {
    Gateway(1, "ten", Ip(10, 0, 0, 10));
    Gateway(2, "nine", Ip(10, 0, 0, 9));
    ClickHeader(List(), IpColumn);
    QCOMPARE(Column(List(), IpColumn), (QStringList{"10.0.0.9", "10.0.0.10"}));

    List().setCurrentItem(RowNamed(List(), QStringLiteral("ten")));
    QCOMPARE(Window().EditName->text(), QStringLiteral("ten"));
    // A page edit the user has begun must survive rows that move past the selection.
    Window().EditName->setText(QStringLiteral("typing"));
    // The spy starts after the selection, so it counts only the changes caused by the rows
    // arriving or moving.
    QSignalSpy selection(&List(), &QTreeWidget::itemSelectionChanged);

    Gateway(3, "two", Ip(10, 0, 0, 2));
    Gateway(4, "hundred", Ip(10, 0, 0, 100));
    Gateway(2, "nine", Ip(10, 0, 0, 200)); // an update moves a known device
    QCOMPARE(Column(List(), IpColumn),
             (QStringList{"10.0.0.2", "10.0.0.10", "10.0.0.100", "10.0.0.200"}));
    QCOMPARE(Column(List(), NameColumn), (QStringList{"two", "ten", "hundred", "nine"}));
    QCOMPARE(List().selectedItems().size(), 1);
    QCOMPARE(List().selectedItems().first()->text(NameColumn), QStringLiteral("ten"));
    // Zero signals means "ten" stayed selected without being reselected. That is why the
    // half-typed name survives.
    QCOMPARE(selection.count(), 0);
    QCOMPARE(Window().EditName->text(), QStringLiteral("typing"));

    // A second click on the same header turns the order to descending. A click on another header
    // starts that column ascending.
    ClickHeader(List(), IpColumn);
    QCOMPARE(Column(List(), NameColumn), (QStringList{"nine", "hundred", "ten", "two"}));
    QCOMPARE(List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickHeader(List(), NameColumn);
    QCOMPARE(Column(List(), NameColumn), (QStringList{"hundred", "nine", "ten", "two"}));

    // Clear empties the list; rows found after it still sort.
    Window().mClearClick();
    QCOMPARE(List().topLevelItemCount(), 0);
    Gateway(5, "z", Ip(10, 0, 0, 1));
    Gateway(6, "y", Ip(10, 0, 0, 2));
    // Clear drops the rows but keeps the sort by name, so y comes before z though z arrived first.
    QCOMPARE(Column(List(), NameColumn), (QStringList{"y", "z"}));
}

void DeviceListTest::filterHidesRowsThatArriveAndShowsThemWhenTheyMatch() {
    Gateway(1, "Boiler", Ip(10, 0, 0, 1));
    // keyClicks types like the user, so the filter acts on each text change and not only on
    // setText.
    QTest::keyClicks(&Filter(), QStringLiteral("plant"));
    QCOMPARE(Column(List(), NameColumn), QStringList());
    // The header shows "(shown of total)" only while a filter is set. It counts the hidden rows
    // too.
    QCOMPARE(Window().PanelHeader->text(), QStringLiteral("Found devices (0 of 1)"));

    Gateway(2, "Plant room 2", Ip(10, 0, 0, 2));
    // The router's name does not contain "plant", so it stays hidden but raises the total to 3.
    fixture_->Deliver(*thread_, RouterAnswer(3, "Roof", Ip(10, 0, 0, 3))); // location Boiler room
    QCOMPARE(Column(List(), NameColumn), QStringList{QStringLiteral("Plant room 2")});
    QCOMPARE(Window().PanelHeader->text(), QStringLiteral("Found devices (1 of 3)"));

    // A hidden row is updated as usual and shows once it matches.
    Gateway(1, "PLANT boiler", Ip(10, 0, 0, 1));
    QCOMPARE(Column(List(), NameColumn),
             (QStringList{QStringLiteral("PLANT boiler"), QStringLiteral("Plant room 2")}));
    QCOMPARE(Window().PanelHeader->text(), QStringLiteral("Found devices (2 of 3)"));
    // Renamed to "Pump", the row no longer matches and is hidden again at once.
    Gateway(2, "Pump", Ip(10, 0, 0, 2));
    QCOMPARE(Column(List(), NameColumn), QStringList{QStringLiteral("PLANT boiler")});

    // Only the router matches, through its location. "PLANT boiler" holds "boiler" but not "boiler
    // room".
    Filter().setText(QStringLiteral("boiler room"));
    QCOMPARE(Column(List(), NameColumn), QStringList{QStringLiteral("Roof")});
    Filter().clear();
    QCOMPARE(Column(List(), NameColumn).size(), 3);
    QCOMPARE(Window().PanelHeader->text(), QStringLiteral("Found devices"));
}

void DeviceListTest::ctrlFAndEscapeWorkTheFilter() {
    Gateway(1, "Boiler", Ip(10, 0, 0, 1));
    Gateway(2, "Pump", Ip(10, 0, 0, 2));
    // Key shortcuts reach the window only when it is shown and active.
    Window().show();
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Filter().hasFocus());
    QTest::keyClicks(&Filter(), QStringLiteral("pump"));
    QCOMPARE(Column(List(), NameColumn), QStringList{QStringLiteral("Pump")});
    // Escape clears the filter text, which brings both rows back.
    QTest::keyClick(&Filter(), Qt::Key_Escape);
    QCOMPARE(Filter().text(), QString());
    QCOMPARE(Column(List(), NameColumn).size(), 2);
}

void DeviceListTest::ctrlCCopiesTheSelectedRow() {
    Gateway(1, "Boiler", Ip(10, 77, 1, 20));
    Gateway(2, "Pump", Ip(10, 77, 1, 21));
    Window().show();
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    fixture_->Select(1);
    List().setFocus();
    // The clipboard is cleared first, so text left over from earlier cannot make the comparison
    // pass.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    // Select(1) picks the second row, "Pump". The copy is its family, name, IP and MAC joined by
    // tabs.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("KX-Gateway\tPump\t10.77.1.21\t02:5A:01:00:00:02"));
}

void DeviceListTest::contextMenuOffersMacOnlyWhereThereIsOne() {
    Gateway(1, "Boiler", Ip(10, 77, 1, 20));
    // An I/O module record has no MAC. It arrives second, so it is row 1.
    fixture_->Deliver(*thread_, IoModuleRecord("000042", "Inputs", Ip(10, 77, 1, 30)));
    auto* copyMac = Window().findChild<QAction*>(QStringLiteral("CopyMac"));
    auto* openPage = Window().findChild<QAction*>(QStringLiteral("OpenWebPage"));
    QVERIFY(copyMac && openPage);

    fixture_->Select(1);
    // Visibility is checked after each popup, which sets the entries for the selected row.
    Window().PopupMenu1Popup();
    QVERIFY(!copyMac->isVisible());
    QVERIFY(openPage->isVisible());

    fixture_->Select(0);
    Window().PopupMenu1Popup();
    QVERIFY(copyMac->isVisible());
    copyMac->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("02:5A:01:00:00:01"));
    openPage->trigger();
    // The fixture collects the opened URLs, here the gateway's IP as an http address with a
    // trailing slash.
    QCOMPARE(fixture_->OpenedUrls, std::vector<QString>{QStringLiteral("http://10.77.1.20/")});
}

// Sorting without the mouse: the list's menu (the Menu key or Shift+F10) has one entry
// per column that acts as a click on its header.
void DeviceListTest::listMenuSortsAsTheHeaderDoes() {
    Gateway(1, "ten", Ip(10, 0, 0, 10));
    Gateway(2, "nine", Ip(10, 0, 0, 9));
    Gateway(3, "Alpha", Ip(10, 0, 0, 100));
    Window().PopupMenu1Popup();
    auto* byIp = Window().findChild<QAction*>(QStringLiteral("SortBy%1").arg(IpColumn));
    auto* byName = Window().findChild<QAction*>(QStringLiteral("SortBy%1").arg(NameColumn));
    QVERIFY(byIp && byName);
    // Each sort entry carries its column's header text.
    QCOMPARE(byIp->text(), List().headerItem()->text(IpColumn));

    // Triggering the same entry twice goes ascending then descending, as two header clicks do. By
    // name, "Alpha" comes before "nine" because case is ignored.
    byIp->trigger();
    QCOMPARE(Column(List(), IpColumn), (QStringList{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));
    byIp->trigger();
    QCOMPARE(Column(List(), IpColumn), (QStringList{"10.0.0.100", "10.0.0.10", "10.0.0.9"}));
    byName->trigger();
    QCOMPARE(Column(List(), NameColumn), (QStringList{"Alpha", "nine", "ten"}));
    QCOMPARE(List().header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

void DeviceListTest::exportWritesEveryDeviceAsCsvThatReadsBack() {
    Gateway(1, "Halle \xE4, \"Nord\"", Ip(10, 0, 0, 1));
    fixture_->Deliver(*thread_, RouterAnswer(3, "Roof", Ip(10, 0, 0, 3)));
    // Only the router is shown after this, yet the export must still write both devices.
    Filter().setText(QStringLiteral("roof")); // the hidden row is exported too
    const QString path = fixture_->DataFolderPath() + QStringLiteral("/list.csv");
    AnswerExport(path, false);
    auto* exportAction = Window().findChild<QAction*>(QStringLiteral("mExport"));
    QVERIFY(exportAction);
    exportAction->trigger();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Three records are the header line and one line for each of the two devices.
    const auto records = ReadCsv(file.readAll().toStdString());
    QVERIFY(records.has_value());
    QCOMPARE(records->size(), std::size_t(3));
    const std::vector<std::string>& header = (*records)[0];
    QCOMPARE(QString::fromStdString(header.at(1)), QStringLiteral("name"));
    // Finds a column by its header name, so only "name" must stay at index 1. A missing name gives
    // header.size(), and .at then fails the test.
    const auto column = [&header](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                        header.begin());
    };
    // A comma and quotes in the name must come back intact through the CSV quoting.
    QCOMPARE(QString::fromStdString((*records)[1].at(column("name"))),
             QStringLiteral("Halle \u00e4, \"Nord\""));
    QCOMPARE(QString::fromStdString((*records)[1].at(column("family"))), QStringLiteral("gateway"));
    // The router's nested location is exported under a dotted "record.location" header.
    QCOMPARE(QString::fromStdString((*records)[2].at(column("record.location"))),
             QStringLiteral("Boiler room"));
    QCOMPARE(QString::fromStdString((*records)[2].at(column("ip"))), QStringLiteral("10.0.0.3"));
}

void DeviceListTest::exportAsJsonLinesByTheChosenFileType() {
    Gateway(1, "Boiler", Ip(10, 0, 0, 1));
    Gateway(2, "Pump", Ip(10, 0, 0, 2));
    // The path has no extension. The test expects the exporter to add ".jsonl" for the chosen file
    // type.
    const QString path = fixture_->DataFolderPath() + QStringLiteral("/list");
    AnswerExport(path, true);
    Window().mExportClick();

    QFile file(path + QStringLiteral(".jsonl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two devices give two lines. The newline after the last one leaves an empty third part when
    // split.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.last().isEmpty());
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(second.value(QStringLiteral("name")).toString(), QStringLiteral("Pump"));
    QCOMPARE(second.value(QStringLiteral("mac")).toString(), QStringLiteral("02:5A:01:00:00:02"));
    // The gateway record's baud rate is written as the number 19200 inside the nested "record"
    // object.
    QCOMPARE(second.value(QStringLiteral("record")).toObject().value(QStringLiteral("baudRate")),
             QJsonValue(19200));
}

void DeviceListTest::failedExportTellsWhyAndLeavesNoFile() {
    Gateway(1, "Boiler", Ip(10, 0, 0, 1));
    // The folder does not exist, so writing into it must fail.
    const QString folder = fixture_->DataFolderPath() + QStringLiteral("/missing");
    // The dialog's answer is followed by the program's message about the failure.
    bool exported = false;
    // The exported flag lets only the first file dialog be answered with the path. Every later
    // dialog, including a second file dialog, is counted as a message and closed.
    TModalHook::SetAnswer([this, folder, &exported](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog); files && !exported) {
            exported = true;
            files->selectFile(folder + QStringLiteral("/list.csv"));
            dialog.done(QDialog::Accepted);
            return;
        }
        auto* message = qobject_cast<TFormMessage*>(&dialog);
        messages_ << (message ? message->Label1->text() : QStringLiteral("<other dialog>"));
        dialog.accept();
    });
    Window().mExportClick();
    QCOMPARE(messages_.size(), 1);
    // The message must start with the program's own words and include the error text reported for
    // the missing folder.
    QVERIFY2(messages_[0].startsWith(QStringLiteral("The list could not be written:")),
             qPrintable(messages_[0]));
    QVERIFY2(messages_[0].contains(QStringLiteral("No such file or directory")),
             qPrintable(messages_[0]));
    // The export does not create the folder.
    QVERIFY(!QFile::exists(folder));
}

void DeviceListTest::sortOrderIsRestoredAfterARestart() {
    Gateway(1, "a", Ip(10, 0, 0, 1));
    // Two clicks on the MAC header leave it sorted descending before the window is destroyed.
    ClickHeader(List(), MacColumn);
    ClickHeader(List(), MacColumn);
    fixture_->CloseAndDestroy();

    fixture_->Open();
    // The old thread went with the destroyed window, so the pointer has to be taken again from the
    // new one.
    thread_ = &fixture_->Thread();
    QVERIFY(List().header()->isSortIndicatorShown());
    QCOMPARE(List().header()->sortIndicatorSection(), MacColumn);
    QCOMPARE(List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
    Gateway(1, "a", Ip(10, 0, 0, 1));
    Gateway(3, "c", Ip(10, 0, 0, 3));
    Gateway(2, "b", Ip(10, 0, 0, 2));
    // Arriving in the order a, c, b, the rows are placed by descending MAC, whose last bytes are
    // 03, 02, 01.
    QCOMPARE(Column(List(), NameColumn), (QStringList{"c", "b", "a"}));
    // One more click goes on from the restored order.
    ClickHeader(List(), MacColumn);
    QCOMPARE(Column(List(), NameColumn), (QStringList{"a", "b", "c"}));
}

QTEST_MAIN(DeviceListTest)
#include "DeviceListTest.moc"
