#include "app/DeviceListItem.h"
#include "app/DevicePages.h"
#include "app/FeedbackTexts.h"
#include "app/RowImages.h"
#include "app/Str.h"
#include "app/UFMain.h"
#include "dialogs/TellUser.h"
#include "search/DeviceAnswers.h"

#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

void TFormVIRoduviMain::SearchFailed(const TVIRoduviThread& thread) {
    if (searchFailureTold_ || closed_) {
        return;
    }
    searchFailureTold_ = true;
    TellUser(this, TranslateQ(131, "The search on %1 stopped after an error; the other "
                                   "interfaces go on searching. The log has the details.")
                       .arg(QString::fromStdString(thread.InterfaceAddress)));
}

void TFormVIRoduviMain::ResultHandler(TVIRoduviThread& thread) {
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
    case TAnswerOutcome::PasswordRefused:
        SayStatus(DeviceText(RefusedText, *result.Entry));
        TellUser(this, TranslateQ(67, "Wrong password ! Try again..."));
        break;
    default:
        break;
    }
}

void TFormVIRoduviMain::AddDeviceRow(FOUND_DEVICE& entry) {
    // The findings go by the device's place in the list of devices, which is not the
    // row's place once the rows are sorted.
    auto* item = new TDeviceListItem(entry, [this](const FOUND_DEVICE& device) {
        return DeviceFindingsText(Devices.IndexOf(&device));
    });
    item->setIcon(FamilyColumn, RowImage(DeviceRow(entry).Image));
    rows_[&entry] = item;
    ++shownRows_;
    // Put in its place at once: sorting the whole list for every burst of answers would
    // cost a sort per pass of the event loop.
    {
        // A row put in front of the selected one moves it without changing it: the
        // pages, and what the user is typing there, stay as they are.
        const QSignalBlocker sameSelection(ListView1->selectionModel());
        ListView1->insertTopLevelItem(SortedPlace(*item), item);
    }
    FilterRow(*item);
    ShowHints();
    ShowListCount();
    HoldListDrawing();
}

void TFormVIRoduviMain::RefreshDeviceRow(FOUND_DEVICE& entry) {
    // Found by its device, not its place: sorting moves rows.
    const auto row = rows_.find(&entry);
    if (row == rows_.end()) {
        return;
    }
    TDeviceListItem& item = *row->second;
    // An answer that repeats what the pages show must not wipe what the user has
    // typed there and not sent yet.
    if (item.isSelected() && !(shownEntry_ == &entry && SameShownRecord(shownCopy_, entry))) {
        ShowSelectedDevice();
    }
    if (item.Refresh()) {
        FilterRow(item);
        ShowListCount();
        // The list's own sort keeps the selection (and the pages) where they are.
        if (OutOfPlace(item)) {
            ListView1->sortItems(sortColumn_, sortOrder_);
        }
        // A longer name or address widens its column.
        HoldListDrawing();
    }
}

void TFormVIRoduviMain::HoldListDrawing() {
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

FOUND_DEVICE* TFormVIRoduviMain::SelectedDevice() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    auto* device =
        static_cast<FOUND_DEVICE*>(selected.first()->data(0, Qt::UserRole).value<void*>());
    return Devices.IndexOf(device) >= 0 ? device : nullptr;
}

void TFormVIRoduviMain::mClearClick() {
    Devices.Clear();
    rows_.clear();
    sightings_.Clear();
    ListView1->clear();
    shownRows_ = 0;
    ShowListCount();
    ShowSelectedDevice();
    UpdateFindings();
}
