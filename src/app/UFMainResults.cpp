/*
 * Takes the search threads' answers into the device list: ResultHandler applies each answer to
 * Devices, records the sighting, then adds or refreshes the matching row of ListView1 and reports
 * a refused password. Each row keeps a raw pointer to its FOUND_DEVICE in column 0's UserRole
 * data, and a row's index is taken to be its device's index in Devices, which RefreshDeviceRow
 * relies on. Column widening is deferred: HoldListDrawing pauses painting and starts listDrawing_,
 * and ResumeListDrawing widens columns and paints again.
 */
#include "app/DevicePages.h"
#include "app/DeviceRowItem.h"
#include "app/FeedbackTexts.h"
#include "app/RowImages.h"
#include "app/Str.h"
#include "app/UFMain.h"
#include "dialogs/TellUser.h"
#include "search/DeviceAnswers.h"

#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The device list's columns after the caption.
constexpr int NameColumn = 1;
constexpr int IpColumn = 2;
constexpr int MacColumn = 3;

} // namespace

void TFormVIRoduviMain::SearchFailed(const TVIRoduviThread& thread) {
    // Only the first failure is told while searchFailureTold_ stays set, so several failing
    // interfaces give one message; nothing is shown once the window has closed.
    if (searchFailureTold_ || closed_) {
        return;
    }
    searchFailureTold_ = true;
    TellUser(this, TranslateQ(131, "The search on %1 stopped after an error; the other "
                                   "interfaces go on searching. The log has the details.")
                       .arg(QString::fromStdString(thread.InterfaceAddress)));
}

void TFormVIRoduviMain::ResultHandler(TVIRoduviThread& thread) {
    // The sighting is recorded whenever an entry exists, before the row is added or refreshed.
    const TAnswerResult result = ApplyAnswer(Devices, thread);
    if (result.Entry) {
        sightings_.Record(result.Entry, thread);
        FindingsDue();
    }
    switch (result.Outcome) {
    case TAnswerOutcome::Added:
        AddDeviceRow(*result.Entry);
        SayWhenBack(*result.Entry);
        break;
    case TAnswerOutcome::Updated:
        RefreshDeviceRow(*result.Entry);
        SayWhenBack(*result.Entry);
        break;
    // Dereferences Entry, so ApplyAnswer must give an entry with this outcome.
    case TAnswerOutcome::PasswordRefused:
        SayStatus(DeviceText(RefusedText, *result.Entry));
        TellUser(this, TranslateQ(67, "Wrong password ! Try again..."));
        break;
    default:
        break;
    }
}

void TFormVIRoduviMain::AddDeviceRow(FOUND_DEVICE& entry) {
    const TDeviceRow row = DeviceRow(entry);
    // The row's findings text looks up the row's index when asked rather than capturing it at
    // creation.
    auto* item = new TDeviceRowItem([this](const QTreeWidgetItem& shown) {
        return DeviceFindingsText(
            ListView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(&shown)));
    });
    // SelectedDevice checks this pointer against Devices before handing it out.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&entry)));
    item->setText(0, AnsiQ(row.Device));
    item->setText(NameColumn, AnsiQ(row.Name));
    item->setText(IpColumn, AnsiQ(row.Ip));
    item->setText(MacColumn, AnsiQ(row.Mac));
    item->setIcon(0, RowImage(row.Image));
    ListView1->addTopLevelItem(item);
    // Hides the empty-list hint now that a row exists.
    ShowHints();
    HoldListDrawing();
}

void TFormVIRoduviMain::RefreshDeviceRow(FOUND_DEVICE& entry) {
    // Uses the device's index in Devices as its row index; topLevelItem gives null for an index
    // without a row, which ends the refresh.
    const int index = Devices.IndexOf(&entry);
    QTreeWidgetItem* item = ListView1->topLevelItem(index);
    if (!item) {
        return;
    }
    // An answer that repeats what the pages show must not wipe what the user has
    // typed there and not sent yet.
    if (item->isSelected() && !(shownEntry_ == &entry && SameShownRecord(shownCopy_, entry))) {
        ShowSelectedDevice();
    }
    const TDeviceRow row = DeviceRow(entry);
    item->setText(NameColumn, AnsiQ(row.Name));
    item->setText(IpColumn, AnsiQ(row.Ip));
    // A longer name or address widens its column.
    HoldListDrawing();
}

void TFormVIRoduviMain::HoldListDrawing() {
    // Only the first call while the timer runs pauses painting; later calls share that timer.
    // Before the list has been painted once, painting is left on.
    if (!listDrawing_->isActive()) {
        if (listPainted_) {
            ListView1->setUpdatesEnabled(false);
        }
        listDrawing_->start();
    }
}

void TFormVIRoduviMain::ResumeListDrawing() {
    // Only wider: widths the user or the settings chose stay when they suffice.
    for (int column = 0; column < ListView1->columnCount(); ++column) {
        const int before = ListView1->columnWidth(column);
        ListView1->resizeColumnToContents(column);
        ListView1->setColumnWidth(column, std::max(before, ListView1->columnWidth(column)));
    }
    ListView1->setUpdatesEnabled(true);
}

// Null when nothing is selected or when the row's pointer is no longer in Devices.
FOUND_DEVICE* TFormVIRoduviMain::SelectedDevice() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    auto* device =
        static_cast<FOUND_DEVICE*>(selected.first()->data(0, Qt::UserRole).value<void*>());
    return Devices.IndexOf(device) >= 0 ? device : nullptr;
}

// Empties the devices and sightings, then the rows; ShowSelectedDevice and UpdateFindings then run
// with no selection and no devices.
void TFormVIRoduviMain::mClearClick() {
    Devices.Clear();
    sightings_.Clear();
    ListView1->clear();
    ShowSelectedDevice();
    UpdateFindings();
}
