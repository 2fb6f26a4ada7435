/*
 * Gives the device list its filter, sorting, copy and export tools. CreateListTools uses
 * ListView1, PopupMenu1, mFile and mExit, so it must run after they are built; ConnectListEvents
 * then wires the new actions. sortColumn_ and sortOrder_ are shared by SortList, SortedPlace and
 * OutOfPlace, so rows added later can be put in their place; ReadListSort and WriteListSort keep
 * the sort in the settings. Filtering hides rows and keeps shownRows_ in step, and ShowListCount
 * shows that count in the header.
 */
#include "app/DeviceListItem.h"
#include "app/DevicePages.h"
#include "app/Named.h"
#include "app/Str.h"
#include "app/UFMain.h"
#include "dialogs/ModalHook.h"
#include "dialogs/TellUser.h"
#include "report/DeviceExport.h"
#include "support/Fastini.h"
#include "support/Func.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSaveFile>
#include <QTreeWidget>

namespace {

// The settings keys of the list's order, in the window's section.
constexpr const char* SortColumnKey = "SortColumn";
// Both are stored as integers: the column index and the Qt::SortOrder value.
constexpr const char* SortOrderKey = "SortOrder";

// The export's file types, by the suffix a file of the type gets.
constexpr const char* CsvSuffix = "csv";
// Added in mExportClick only when the chosen name has no suffix of its own.
constexpr const char* JsonLinesSuffix = "jsonl";

// mExportClick compares the chosen filter with a freshly built string, so both filters must be
// built the same way each time.
QString CsvFilter() {
    return TranslateQ(183, "CSV files") + QStringLiteral(" (*.csv)");
}

QString JsonLinesFilter() {
    return TranslateQ(184, "JSON lines files") + QStringLiteral(" (*.jsonl)");
}

// Only gateways and routers, SC routers included, offer Copy MAC.
bool HasMac(const FOUND_DEVICE& device) {
    return device.DeviceType == dtGateway || device.DeviceType == dtRouter ||
           device.DeviceType == dtRouterSC;
}

} // namespace

void TFormVIRoduviMain::CreateListTools() {
    filterEdit_ = Named(new QLineEdit(PanelMain), "EditFilter");
    filterEdit_->setClearButtonEnabled(true);

    // Export is placed before Exit, with a separator between them.
    mExport = Named(new QAction(mFile), "mExport");
    mExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mFile->insertAction(mExit, mExport);
    mFile->insertSeparator(mExit);

    // Belongs to the window, so Ctrl+F moves the focus to the filter from anywhere in it.
    findAction_ = Named(new QAction(this), "FindAction");
    findAction_->setShortcut(QKeySequence::Find);
    addAction(findAction_);

    // Only while the list has the focus, so that Ctrl+C in an edit copies its text.
    copyRow_ = Named(new QAction(ListView1), "CopyRow");
    copyRow_->setShortcut(QKeySequence::Copy);
    copyRow_->setShortcutContext(Qt::WidgetShortcut);
    ListView1->addAction(copyRow_);
    openWebPage_ = Named(new QAction(PopupMenu1), "OpenWebPage");
    copyMac_ = Named(new QAction(PopupMenu1), "CopyMac");
    // Each insertion goes before Start search, so Copy, Copy MAC and Open web page come first in
    // that order, then Sort by and a separator.
    PopupMenu1->insertAction(mStartSearch, copyRow_);
    PopupMenu1->insertAction(mStartSearch, copyMac_);
    PopupMenu1->insertAction(mStartSearch, openWebPage_);
    sortMenu_ = Named(new QMenu(PopupMenu1), "SortMenu");
    // sortBy_[column] belongs to that column; ConnectListEvents and PopupMenu1Popup rely on this
    // index.
    for (int column = 0; column < DeviceListColumns; ++column) {
        auto* sortBy = new QAction(sortMenu_);
        sortBy->setObjectName(QStringLiteral("SortBy%1").arg(column));
        sortMenu_->addAction(sortBy);
        sortBy_.push_back(sortBy);
    }
    PopupMenu1->insertMenu(mStartSearch, sortMenu_);
    PopupMenu1->insertSeparator(mStartSearch);

    ListView1->header()->setSectionsClickable(true);
    // The indicator stays hidden until the first sort, when SortList shows it.
    ListView1->header()->setSortIndicatorShown(false);
}

void TFormVIRoduviMain::ConnectListEvents() {
    connect(mExport, &QAction::triggered, this, &TFormVIRoduviMain::mExportClick);
    connect(findAction_, &QAction::triggered, this, [this] {
        filterEdit_->setFocus(Qt::ShortcutFocusReason);
        // Selecting all the text lets the next keystroke replace the old filter.
        filterEdit_->selectAll();
    });
    connect(copyRow_, &QAction::triggered, this, &TFormVIRoduviMain::CopyRowClick);
    connect(copyMac_, &QAction::triggered, this, &TFormVIRoduviMain::CopyMacClick);
    connect(openWebPage_, &QAction::triggered, this, &TFormVIRoduviMain::OpenDeviceWebPage);
    connect(filterEdit_, &QLineEdit::textChanged, this, &TFormVIRoduviMain::ApplyFilter);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            &TFormVIRoduviMain::ListView1ColumnClick);
    for (int column = 0; column < DeviceListColumns; ++column) {
        connect(sortBy_[column], &QAction::triggered, this,
                [this, column] { ListView1ColumnClick(column); });
    }
}

// Returns true when it handled the key: Escape with a filter set clears the filter, which fires
// textChanged and so ApplyFilter. Any other key, or Escape on an empty filter, returns false and
// keeps its usual effect.
bool TFormVIRoduviMain::FilterKeyPress(const QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape || filterEdit_->text().isEmpty()) {
        return false;
    }
    filterEdit_->clear();
    return true;
}

void TFormVIRoduviMain::ListView1ColumnClick(int column) {
    // A second click on an ascending column reverses it; any other click sorts ascending. For
    // example, three clicks on one column give ascending, then descending, then ascending.
    const bool reverse = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder;
    SortList(column, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TFormVIRoduviMain::SortList(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    ListView1->header()->setSortIndicatorShown(true);
    // A stable sort that keeps the selection; new rows then go to their place.
    ListView1->sortItems(column, order);
}

// A binary search for where a new row goes, used only while a sort is set; an unsorted list places
// it last. A row goes before another only when it is strictly less, so it lands after equal rows.
// For example, with keys 1, 3, 3, 5 ascending and a new 3: middle 2 is not less, so low becomes 3;
// middle 3 (key 5) is less, so high becomes 3, and the result is 3.
int TFormVIRoduviMain::SortedPlace(const TDeviceListItem& item) const {
    int low = 0;
    int high = ListView1->topLevelItemCount();
    if (sortColumn_ < 0) {
        return high;
    }
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const auto& row = static_cast<const TDeviceListItem&>(*ListView1->topLevelItem(middle));
        const bool before = sortOrder_ == Qt::AscendingOrder ? item.Less(sortColumn_, row)
                                                             : row.Less(sortColumn_, item);
        if (before) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// Tells whether a row whose texts changed now breaks the order. A missing neighbour, at index -1
// or past the end, counts as in order, and so do equal neighbours, because the test is "not less".
bool TFormVIRoduviMain::OutOfPlace(TDeviceListItem& item) const {
    if (sortColumn_ < 0) {
        return false;
    }
    const int index = ListView1->indexOfTopLevelItem(&item);
    const auto inOrder = [this](int first, int second) {
        const auto* a = static_cast<const TDeviceListItem*>(ListView1->topLevelItem(first));
        const auto* b = static_cast<const TDeviceListItem*>(ListView1->topLevelItem(second));
        if (!a || !b) {
            return true;
        }
        return sortOrder_ == Qt::AscendingOrder ? !b->Less(sortColumn_, *a)
                                                : !a->Less(sortColumn_, *b);
    };
    return !inOrder(index - 1, index) || !inOrder(index, index + 1);
}

void TFormVIRoduviMain::ReadListSort() {
    if (!Settings) {
        return;
    }
    // A column out of range is ignored, and any order value other than descending is read as
    // ascending.
    const int column = Settings->ReadInteger(MainSection, SortColumnKey, -1);
    const int order = Settings->ReadInteger(MainSection, SortOrderKey, Qt::AscendingOrder);
    if (column >= 0 && column < DeviceListColumns) {
        SortList(column, order == Qt::DescendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void TFormVIRoduviMain::WriteListSort() {
    // An unsorted list writes nothing, so the settings file stays as it was.
    if (sortColumn_ >= 0) {
        Settings->WriteInteger(MainSection, SortColumnKey, sortColumn_);
        Settings->WriteInteger(MainSection, SortOrderKey, sortOrder_);
    }
}

// A row is changed only when its visibility must change, so shownRows_ moves by one exactly when a
// row is shown or hidden. For example, a hidden row that now matches is shown and the count goes
// up by 1.
void TFormVIRoduviMain::FilterRow(TDeviceListItem& item) {
    const bool shown = DeviceRowMatches(item.Texts(), filterEdit_->text());
    if (shown == item.isHidden()) {
        item.setHidden(!shown);
        shownRows_ += shown ? 1 : -1;
    }
}

void TFormVIRoduviMain::ApplyFilter() {
    // Drawing stays off while every row is checked, so the list is redrawn once at the end.
    ListView1->setUpdatesEnabled(false);
    for (const auto& [device, item] : rows_) {
        FilterRow(*item);
    }
    ListView1->setUpdatesEnabled(true);
    ShowListCount();
}

void TFormVIRoduviMain::ShowListCount() {
    QString text = TranslateQ(3, "Found devices");
    // The count appears only when the filter has more than blanks, e.g. "Found devices (3 of 10)".
    if (!filterEdit_->text().trimmed().isEmpty()) {
        text += QStringLiteral(" (") +
                TranslateQ(180, "%1 of %2").arg(shownRows_).arg(Devices.Count()) + QLatin1Char(')');
    }
    PanelHeader->setText(text);
}

void TFormVIRoduviMain::CopyRowClick() {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // The list allows one selection, so the first selected row is the row that is copied, as four
    // tab-separated columns.
    const TDeviceRowTexts& texts = static_cast<TDeviceListItem*>(selected.first())->Texts();
    QGuiApplication::clipboard()->setText(
        QStringList{texts.Family, texts.Name, texts.Ip, texts.Mac}.join(QLatin1Char('\t')));
}

void TFormVIRoduviMain::CopyMacClick() {
    if (const FOUND_DEVICE* device = SelectedDevice(); device && HasMac(*device)) {
        QGuiApplication::clipboard()->setText(DeviceRowTexts(*device).Mac);
    }
}

// The texts are set each time the menu opens, so they follow the current language; the sort items
// take the header captions. Copy needs a selected device, Open web page needs a known current
// address, and Copy MAC needs a device that has one.
void TFormVIRoduviMain::PopupMenu1Popup() {
    mStartSearch->setText(TranslateQ(47, "Start search"));
    mClear->setText(TranslateQ(74, "Clear"));
    copyRow_->setText(TranslateQ(185, "Copy"));
    openWebPage_->setText(TranslateQ(186, "Open web page"));
    copyMac_->setText(TranslateQ(187, "Copy MAC address"));
    sortMenu_->setTitle(TranslateQ(189, "Sort by"));
    for (int column = 0; column < DeviceListColumns; ++column) {
        sortBy_[column]->setText(ListView1->headerItem()->text(column));
    }
    const FOUND_DEVICE* device = SelectedDevice();
    copyRow_->setVisible(device != nullptr);
    openWebPage_->setVisible(device && DeviceCurrentAddress(*device).has_value());
    copyMac_->setVisible(device && HasMac(*device));
}

void TFormVIRoduviMain::mExportClick() {
    // The title is the export caption without its " ...", e.g. "Export list ...".
    QFileDialog dialog(this, mExport->text().remove(QStringLiteral(" ...")));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({CsvFilter(), JsonLinesFilter()});
    if (TModalHook::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // The type follows the chosen filter, not the typed name: "devices" with the JSON lines filter
    // becomes "devices.jsonl", while "devices.txt" keeps its name.
    const bool jsonLines = dialog.selectedNameFilter() == JsonLinesFilter();
    QString path = dialog.selectedFiles().first();
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + QString::fromLatin1(jsonLines ? JsonLinesSuffix : CsvSuffix);
    }
    WriteExport(path, jsonLines ? DevicesJsonLines(Devices) : DevicesCsv(Devices));
}

void TFormVIRoduviMain::WriteExport(const QString& path, const std::string& text) {
    // The file appears whole or not at all: a failure leaves no half file behind.
    QSaveFile file(path);
    // A short write is treated as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        // The reason is read before cancelWriting, while it still describes the failure.
        const QString reason = file.errorString();
        file.cancelWriting();
        TellUser(this, TranslateQ(188, "The list could not be written:") + QLatin1Char(' ') +
                           QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason);
    }
}
