#include "DevsimProcess.h"
#include "app/RowImages.h"
#include "app/UFDiagnostics.h"
#include "app/UFMain.h"

#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Far longer than the first probes' answers take, so only a real fault runs into it.
constexpr int RowsTimeoutMs = 15000;
constexpr int Rows = 19;
constexpr int MacColumn = 3;

// Rows whose devices have an error, or only warnings, in the network of docs/diagnose;
// the two modules of one serial number are one row with the MAC of the first to answer.
const QSet<QString> ErrorMacs = {"02:5A:01:00:01:01", "02:5A:01:00:01:02", "02:5A:02:00:01:01",
                                 "02:5A:02:00:01:02", "02:5A:01:00:01:05", "02:5A:03:00:01:01",
                                 "02:5A:03:00:01:02", "02:5A:03:00:01:05", "02:5A:03:00:01:06",
                                 "02:5A:03:00:02:01", "02:5A:03:00:02:02"};
const QSet<QString> WarningMacs = {"02:5A:01:00:01:03", "02:5A:01:00:01:04", "02:5A:01:00:03:01",
                                   "02:5A:03:00:01:03", "02:5A:03:00:01:04", "02:5A:03:00:01:07",
                                   "02:5A:03:00:01:08"};
const QSet<QString> Keys = {"address-conflict",   "hidden-duplicate",     "gateway-missing",
                            "bacnet-net-invalid", "bacnet-net-two-ports", "mstp-net-clash",
                            "bip-net-split",      "foreign-subnet",       "gateway-outside-subnet",
                            "found-twice",        "mstp-net-shared",      "mstp-mac-range",
                            "mstp-max-master-low"};

// The row's family image index, from its Device column.
int ImageOf(const QTreeWidgetItem& row) {
    const QString family = row.text(0);
    return family == QLatin1String("KX-Gateway") ? 0 : family.startsWith("ZOR-RTR") ? 2 : 1;
}

} // namespace

// The real main window in the lab, on a network with one case of every check: it marks
// exactly the rows concerned and its Diagnostics window lists every finding.
class DiagnoseWindowLabTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void marksExactlyTheRowsConcerned();
    void diagnosticsWindowListsEveryFinding();

private:
    void Start(DevsimProcess& simulator, const char* place, const char* file);
    QPushButton* Summary() const {
        return window_->findChild<QPushButton*>(QStringLiteral("ButtonDiagnostics"));
    }

    DevsimProcess network1_;
    DevsimProcess network2_;
    DevsimProcess dual_;
    std::unique_ptr<TFormVIRoduviMain> window_;
};

void DiagnoseWindowLabTest::Start(DevsimProcess& simulator, const char* place, const char* file) {
    std::string error;
    QVERIFY2(simulator.Start(LabValue(place),
                             {"--config", std::string(ZELMO_DIAGNOSE_DIR "/") + file}, error),
             error.c_str());
}

void DiagnoseWindowLabTest::initTestCase() {
    if (!InsideLab()) {
        QSKIP("runs only inside the network lab (tools/lab/zelmo-lab run)");
    }
    Start(network1_, "ZELMO_LAB_DEV1", "network1.json");
    Start(network2_, "ZELMO_LAB_DEV2", "network2.json");
    Start(dual_, "ZELMO_LAB_DUAL", "dual.json");
    window_ = std::make_unique<TFormVIRoduviMain>();
    window_->show();
    QTRY_COMPARE_WITH_TIMEOUT(window_->ListView1->topLevelItemCount(), Rows, RowsTimeoutMs);
    // The last answers (the second module of one serial number, the dual device's
    // second adapter) change no row count; the summary waits for their findings.
    QTRY_COMPARE_WITH_TIMEOUT(Summary()->text(),
                              QStringLiteral("19 devices on 3 interfaces: 7 errors, 6 warnings"),
                              RowsTimeoutMs);
}

void DiagnoseWindowLabTest::cleanupTestCase() {
    if (window_) {
        window_->close();
        window_.reset();
    }
    network1_.Stop();
    network2_.Stop();
    dual_.Stop();
}

void DiagnoseWindowLabTest::marksExactlyTheRowsConcerned() {
    int errors = 0;
    int warnings = 0;
    for (int i = 0; i < window_->ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem& row = *window_->ListView1->topLevelItem(i);
        const QString mac = row.text(MacColumn);
        std::optional<TSeverity> mark;
        if (ErrorMacs.contains(mac)) {
            mark = TSeverity::Error;
            ++errors;
        } else if (WarningMacs.contains(mac)) {
            mark = TSeverity::Warning;
            ++warnings;
        }
        QCOMPARE(row.icon(0).pixmap(16).toImage(),
                 RowImage(ImageOf(row), mark).pixmap(16).toImage());
        QCOMPARE(row.toolTip(0).isEmpty(), !mark.has_value());
    }
    // Every device of a finding has a row: ten with errors (the modules are one row)
    // and seven with warnings.
    QCOMPARE(errors, 10);
    QCOMPARE(warnings, 7);
}

void DiagnoseWindowLabTest::diagnosticsWindowListsEveryFinding() {
    QTest::mouseClick(Summary(), Qt::LeftButton);
    auto* window = window_->findChild<TFormDiagnostics*>(QStringLiteral("FormDiagnostics"));
    QVERIFY(window && window->isVisible());
    auto* findings = window->findChild<QTreeWidget*>(QStringLiteral("ListFindings"));
    QSet<QString> keys;
    QTreeWidgetItem* split = nullptr;
    for (int i = 0; i < findings->topLevelItemCount(); ++i) {
        keys.insert(findings->topLevelItem(i)->text(1));
        if (findings->topLevelItem(i)->text(1) == QLatin1String("bip-net-split")) {
            split = findings->topLevelItem(i);
        }
    }
    QCOMPARE(findings->topLevelItemCount(), Keys.size());
    QCOMPARE(keys, Keys);

    QVERIFY(split);
    QCOMPARE(split->childCount(), 2);
    findings->setCurrentItem(split->child(1));
    const QTreeWidgetItem* selected = window_->ListView1->currentItem();
    QVERIFY(selected);
    QCOMPARE(selected->text(MacColumn), QStringLiteral("02:5A:03:00:02:02"));
}

QTEST_MAIN(DiagnoseWindowLabTest)
#include "DiagnoseWindowLabTest.moc"
