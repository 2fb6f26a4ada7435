/*
 * Fills the diagnostics dialog: each finding becomes a top-level row with its severity, key and
 * translated message, and each device it concerns becomes a child row that names that device. A
 * row keeps a device's position in the found-device list under DeviceRole; a finding row keeps the
 * position of its first device. Selecting any row that holds a position emits DeviceChosen with
 * it. ShowFindings rebuilds every row and retranslates the captions at each call.
 */
#include "app/UFDiagnostics.h"

#include "app/DiagnosticsTexts.h"
#include "app/Named.h"
#include "app/Str.h"
#include "diagnose/DeviceFacts.h"
#include "support/Ansi.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Where an item keeps the list position of its device.
constexpr int DeviceRole = Qt::UserRole;
constexpr int SeverityColumn = 0;
constexpr int KeyColumn = 1;
constexpr int MessageColumn = 2;
// The window's first size, in pixels: wide enough for a message on one line.
constexpr int WindowWidth = 900;
constexpr int WindowHeight = 360;

using namespace DiagnosticsTexts;

} // namespace

// The parameters are 8-bit text, so they are turned into UTF-8 to match the translated format
// before FillPlaceholders joins them.
QString FindingTextQ(const TFinding& finding) {
    const QString format = TranslateQ(finding.Text.Key, finding.Text.English);
    std::vector<std::string> parameters;
    for (const std::string& parameter : finding.Parameters) {
        parameters.push_back(AnsiToUtf8(parameter));
    }
    return QString::fromStdString(FillPlaceholders(format.toStdString(), parameters));
}

QString SeverityTextQ(TSeverity severity) {
    return TranslateQ(severity == TSeverity::Error ? Error : Warning);
}

TFormDiagnostics::TFormDiagnostics(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormDiagnostics"));
    // The captions follow the language at every ShowFindings, which always comes next.
    findings_ = Named(new QTreeWidget(this), "ListFindings");
    findings_->setColumnCount(3);
    findings_->setWordWrap(true);
    findings_->setSelectionMode(QAbstractItemView::SingleSelection);
    findings_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(findings_);
    resize(WindowWidth, WindowHeight);
    connect(findings_, &QTreeWidget::itemSelectionChanged, this, &TFormDiagnostics::ItemChosen);
}

void TFormDiagnostics::ShowFindings(const TDiagnosis& diagnosis, const FOUND_DEVICE_LIST& devices) {
    setWindowTitle(TranslateQ(Title));
    findings_->setHeaderLabels(
        {TranslateQ(SeverityHeader), TranslateQ(KeyHeader), TranslateQ(MessageHeader)});
    findings_->clear();
    for (const TFinding& finding : diagnosis.Findings) {
        auto* item = new QTreeWidgetItem(findings_);
        item->setText(SeverityColumn, SeverityTextQ(finding.Severity));
        item->setText(KeyColumn, QString::fromStdString(finding.Key));
        item->setText(MessageColumn, FindingTextQ(finding));
        // The message column can be narrower than its text, so the tooltip shows the whole
        // message.
        item->setToolTip(MessageColumn, item->text(MessageColumn));
        // Choosing the finding itself selects its first device; a finding without devices stores
        // nothing, so selecting it emits nothing.
        if (!finding.Devices.empty()) {
            item->setData(0, DeviceRole, finding.Devices.front());
        }
        for (const int index : finding.Devices) {
            const FOUND_DEVICE* entry = devices.Get(index);
            // An index for which devices has no entry gets no child row.
            if (!entry) {
                continue;
            }
            auto* device = new QTreeWidgetItem(item);
            device->setText(MessageColumn, AnsiQ(DeviceLabel(*entry)));
            device->setData(0, DeviceRole, index);
        }
    }
    // The message column stretches as the last section; only the two short columns are sized to
    // their texts once every row is in.
    findings_->expandAll();
    findings_->resizeColumnToContents(SeverityColumn);
    findings_->resizeColumnToContents(KeyColumn);
}

void TFormDiagnostics::ItemChosen() {
    const QList<QTreeWidgetItem*> chosen = findings_->selectedItems();
    // A row without a stored position gives an invalid value here, so no signal is sent.
    if (!chosen.isEmpty() && chosen.first()->data(0, DeviceRole).isValid()) {
        emit DeviceChosen(chosen.first()->data(0, DeviceRole).toInt());
    }
}
