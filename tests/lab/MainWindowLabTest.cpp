/*
 * Tests the real main window end to end inside the network lab. initTestCase writes a settings
 * file that turns on the log, starts one simulator per network from the demo configs, shows the
 * window and waits for seven rows. The slots then check the status bar, each device's row and its
 * interface label, and finally the log. Qt Test runs the slots in the order they are declared, and
 * logHoldsInterfacesAndAnswers destroys the window, so it has to stay last. cleanupTestCase closes
 * the window if it still exists and stops both simulators.
 */
#include "DevsimProcess.h"
#include "app/UFMain.h"
#include "dialogs/ModalHook.h"
#include "dialogs/UFPassword.h"
#include "support/Log.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace {

// Waits this long for the simulated devices to become rows: far longer than the
// first probes' answers take, so only a real fault runs into it.
constexpr int RowsTimeoutMs = 15000;

QString DataPath(const QString& name) {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Zelmo_Search_Utility/") + name;
}

// Returns an empty array when the file cannot be opened, so the log checks fail instead of
// crashing.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The real main window inside the network lab: it enumerates the pc namespace's
// interfaces, runs a search thread on each and lists the simulated devices of every
// family that answer on the two networks.
class MainWindowLabTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void statusSaysInterfaces();
    // Supplies one row per simulated device, and everyDeviceBecomesOneRow runs once for each.
    void everyDeviceBecomesOneRow_data();
    void everyDeviceBecomesOneRow();
    void logHoldsInterfacesAndAnswers();

private:
    DevsimProcess network1_;
    DevsimProcess network2_;
    std::unique_ptr<TFormVIRoduviMain> window_;
    // Filled only after the window is gone.
    QByteArray log_;
};

void MainWindowLabTest::initTestCase() {
    if (!InsideLab()) {
        QSKIP("runs only inside the network lab (tools/lab/zelmo-lab run)");
    }
    QVERIFY(QDir().mkpath(DataPath(QString())));
    // Removes any earlier log, so the final checks see only this run's lines.
    QFile::remove(DataPath(QStringLiteral("Zelmo_Search_Utility.log")));
    QFile settings(DataPath(QStringLiteral("Zelmo_Search_Utility.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // UseLog=1 in the window's section turns on the log that the last test reads.
    settings.write("[FormVIRoduviMain]\r\nUseLog=1\r\n");
    settings.close();

    std::string error;
    // On failure QVERIFY2 ends initTestCase with the simulator's error text; the same error string
    // is reused for the second start.
    QVERIFY2(network1_.Start(LabValue("ZELMO_LAB_DEV1"),
                             {"--config", ZELMO_DEMO_DIR "/network1.json"}, error),
             error.c_str());
    QVERIFY2(network2_.Start(LabValue("ZELMO_LAB_DEV2"),
                             {"--config", ZELMO_DEMO_DIR "/network2.json"}, error),
             error.c_str());
    window_ = std::make_unique<TFormVIRoduviMain>();
    window_->show();
    // 7 matches the data table: four devices on network 1 and three on network 2.
    QTRY_COMPARE_WITH_TIMEOUT(window_->ListView1->topLevelItemCount(), 7, RowsTimeoutMs);
}

void MainWindowLabTest::cleanupTestCase() {
    if (window_) {
        window_->close();
        window_.reset();
    }
    network1_.Stop();
    network2_.Stop();
}

// The status bar says on how many interfaces the probes went out: the lab's three.
void MainWindowLabTest::statusSaysInterfaces() {
    QCOMPARE(window_->Interfaces.size(), std::size_t{3});
    QCOMPARE(window_->statusBar()->currentMessage(),
             QStringLiteral("Searching on 3 network interfaces"));
}

void MainWindowLabTest::everyDeviceBecomesOneRow_data() {
    // Network 1 has two addresses on one adapter: either may hear a device first.
    const QStringList Network1 = {"10.77.1.1", "10.77.3.1"};
    const QStringList Network2 = {"10.77.2.1"};
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QStringList>("interfaces");
    QTest::newRow("gateway") << "02:5A:01:00:00:11"
                             << "KX-Gateway"
                             << "Boiler house"
                             << "10.77.1.21" << Network1;
    QTest::newRow("gateway with password") << "02:5A:01:00:00:12"
                                           << "KX-Gateway"
                                           << "Pump station"
                                           << "10.77.1.22" << Network1;
    QTest::newRow("router") << "02:5A:03:00:00:31"
                            << "ZOR-RTR"
                            << "Roof AHU"
                            << "10.77.1.31" << Network1;
    QTest::newRow("router with password") << "02:5A:03:00:00:32"
                                          << "ZOR-RTR"
                                          << "Chiller plant"
                                          << "10.77.1.32" << Network1;
    QTest::newRow("I/O module") << "02:5A:02:00:00:21"
                                << "DRAV2-8DI"
                                << "Door contacts"
                                << "10.77.2.2" << Network2;
    QTest::newRow("second I/O module") << "02:5A:02:00:00:22"
                                       << "DRAV2-4AO"
                                       << "Valve outputs"
                                       << "10.77.2.2" << Network2;
    QTest::newRow("router/SC") << "02:5A:04:00:00:41"
                               << "ZOR-RTR/SC"
                               << "Campus link"
                               << "10.77.2.41" << Network2;
}

void MainWindowLabTest::everyDeviceBecomesOneRow() {
    QFETCH(QString, mac);
    QFETCH(QString, family);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QStringList, interfaces);
    // Column 3 holds the MAC; an exact match finds the device's row.
    const QList<QTreeWidgetItem*> rows = window_->ListView1->findItems(mac, Qt::MatchExactly, 3);
    // Exactly one row, so answers heard through both network 1 addresses must end up in a single
    // row.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->text(0), family);
    QCOMPARE(rows.first()->text(1), name);
    QCOMPARE(rows.first()->text(2), ip);

    // The pages name the interface through which the device was found; the gateway
    // with a password is unlocked with it.
    TModalHook::SetAnswer([](QDialog& dialog) {
        // The hook accepts only the password prompt; any other dialog fails the check.
        auto* prompt = qobject_cast<TFormPassword*>(&dialog);
        QVERIFY(prompt);
        prompt->EditPassword->setText(QStringLiteral("secret"));
        prompt->accept();
    });
    // Selecting the row fills the pages; for the gateway with a password this opens the prompt
    // that the hook answers.
    window_->ListView1->setCurrentItem(rows.first());
    // The hook is cleared right after, so no later dialog gets the password.
    TModalHook::SetAnswer({});
    // DRAV2 families show their interface on a different label from the other families.
    const QLabel* shown = family.startsWith(QLatin1String("DRAV2"))
                              ? window_->LabelLocalInterface_Drav
                              : window_->LabelLocalInterface;
    QVERIFY2(interfaces.contains(shown->text()), qPrintable(shown->text()));
}

void MainWindowLabTest::logHoldsInterfacesAndAnswers() {
    // The window is destroyed before the log is read, because the log must already contain
    // "Application closed".
    window_->close();
    window_.reset();
    log_ = ReadFile(DataPath(QStringLiteral("Zelmo_Search_Utility.log")));
    QVERIFY(log_.contains("INF: Application started"));
    QVERIFY(log_.contains(" Found network interfaces:\r\n"));
    QVERIFY(log_.contains(" 1. 10.77.1.1\r\n"));
    QVERIFY(log_.contains(" 2. 10.77.2.1\r\n"));
    QVERIFY(log_.contains(" 3. 10.77.3.1\r\n"));
    QVERIFY(log_.contains("INF: Interface 10.77.1.1: Found 10.77.1.21 (02:5A:01:00:00:11)"));
    QVERIFY(log_.contains("INF: Interface 10.77.2.1: Found 10.77.2.41 (02:5A:04:00:00:41)"));
    QVERIFY(log_.contains("INF: Interface 10.77.2.1: Found 10.77.2.2 (02:5A:02:00:00:21)"));
    QVERIFY(log_.contains("INF: Application closed"));
}

QTEST_MAIN(MainWindowLabTest)
#include "MainWindowLabTest.moc"
