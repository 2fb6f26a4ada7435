#include "app/DeviceListItem.h"
#include "app/DiagnosticsTexts.h"
#include "app/Named.h"
#include "app/RowImages.h"
#include "app/UFDiagnostics.h"
#include "app/UFMain.h"
#include "search/DeviceAnswers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>

namespace {

// How long after a change of the list the findings are computed again: a burst of
// answers costs one run of the checks per period, not one per answer.
constexpr int FindingsDelayMs = 100;
// A long list waits this many times as long as its last run of the checks took, so
// that the checks never take more than a small share of the window's time while
// thousands of answers arrive.
constexpr int FindingsShare = 5;
// Where a row keeps the mark it shows: 0 none, else 1 + TSeverity.
constexpr int MarkRole = Qt::UserRole + 1;

int MarkCode(std::optional<TSeverity> mark) {
    return mark ? 1 + static_cast<int>(*mark) : 0;
}

} // namespace

void TFormVIRoduviMain::CreateDiagnostics() {
    findingsDue_ = new QTimer(this);
    findingsDue_->setSingleShot(true);
    findingsDue_->setInterval(FindingsDelayMs);
    connect(findingsDue_, &QTimer::timeout, this, &TFormVIRoduviMain::UpdateFindings);

    diagnosticsSummary_ = Named(new QPushButton(this), "ButtonDiagnostics");
    diagnosticsSummary_->setFlat(true);
    diagnosticsSummary_->setCursor(Qt::PointingHandCursor);
    const int barHeight = statusBar()->sizeHint().height();
    statusBar()->addPermanentWidget(diagnosticsSummary_);
    // A taller bar takes its room below the designed client area, which keeps its size.
    resize(width(), height() + statusBar()->sizeHint().height() - barHeight);
    connect(diagnosticsSummary_, &QPushButton::clicked, this, &TFormVIRoduviMain::OpenDiagnostics);

    mDiagnostics_ = Named(new QAction(PopupMenu1), "mDiagnostics");
    PopupMenu1->addAction(mDiagnostics_);
    connect(mDiagnostics_, &QAction::triggered, this, &TFormVIRoduviMain::OpenDiagnostics);
    ShowFindingsSummary();
}

void TFormVIRoduviMain::FindingsDue() {
    if (!findingsDue_->isActive()) {
        findingsDue_->start();
    }
}

void TFormVIRoduviMain::UpdateFindings() {
    findingsDue_->stop();
    const auto start = std::chrono::steady_clock::now();
    diagnosis_ = Diagnose(Devices, sightings_, networks_);
    MarkRows();
    ShowFindingsSummary();
    ShowDeviceFindings();
    if (diagnostics_) {
        diagnostics_->ShowFindings(diagnosis_, Devices);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    findingsDue_->setInterval(
        std::max(FindingsDelayMs, static_cast<int>(took.count()) * FindingsShare));
}

void TFormVIRoduviMain::MarkRows() {
    // By device, through the rows' own mapping: a sorted list has its rows in another
    // order than the devices.
    for (int index = 0; index < Devices.Count(); ++index) {
        const FOUND_DEVICE* entry = Devices.Get(index);
        const auto row = rows_.find(entry);
        if (row == rows_.end()) {
            continue;
        }
        TDeviceListItem& item = *row->second;
        const std::optional<TSeverity> mark = diagnosis_.Worst(index);
        // Only rows whose mark changed are touched, so that a list of thousands is
        // not redrawn for every run of the checks; their tooltips follow by themselves.
        if (item.data(FamilyColumn, MarkRole).toInt() != MarkCode(mark)) {
            item.setData(FamilyColumn, MarkRole, MarkCode(mark));
            item.setIcon(FamilyColumn, RowImage(DeviceRow(*entry).Image, mark));
        }
    }
}

void TFormVIRoduviMain::ShowFindingsSummary() {
    diagnosticsSummary_->setText(TranslateQ(DiagnosticsTexts::Summary)
                                     .arg(Devices.Count())
                                     .arg(Interfaces.size())
                                     .arg(diagnosis_.Errors)
                                     .arg(diagnosis_.Warnings));
    mDiagnostics_->setText(TranslateQ(DiagnosticsTexts::Title));
}

void TFormVIRoduviMain::ShowDeviceFindings() {
    const FOUND_DEVICE* device = SelectedDevice();
    const QString text = device ? DeviceFindingsText(Devices.IndexOf(device)) : QString();
    const QString shown =
        text.isEmpty() ? QString() : TranslateQ(DiagnosticsTexts::Findings) + ":\n" + text;
    findings_->setText(shown);
    findingsDrav_->setText(shown);
}

QString TFormVIRoduviMain::DeviceFindingsText(int index) const {
    QStringList lines;
    if (index >= 0 && index < static_cast<int>(diagnosis_.ByDevice.size())) {
        for (const int f : diagnosis_.ByDevice[static_cast<std::size_t>(index)]) {
            const TFinding& finding = diagnosis_.Findings[static_cast<std::size_t>(f)];
            lines << SeverityTextQ(finding.Severity) + ": " + FindingTextQ(finding);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void TFormVIRoduviMain::OpenDiagnostics() {
    if (!diagnostics_) {
        diagnostics_ = new TFormDiagnostics(this);
        diagnostics_->setAttribute(Qt::WA_DeleteOnClose);
        connect(diagnostics_, &TFormDiagnostics::DeviceChosen, this,
                &TFormVIRoduviMain::SelectDeviceRow);
    }
    diagnostics_->ShowFindings(diagnosis_, Devices);
    diagnostics_->show();
    diagnostics_->raise();
    diagnostics_->activateWindow();
}

void TFormVIRoduviMain::SelectDeviceRow(int index) {
    const auto row = rows_.find(Devices.Get(index));
    if (row != rows_.end()) {
        // The device asked for is shown even when the filter hides it.
        if (row->second->isHidden()) {
            filterEdit_->clear();
        }
        ListView1->setCurrentItem(row->second);
        ListView1->scrollToItem(row->second);
    }
}
