/*
 * Turns a found device into the texts of its list row, the sort keys derived from them and the
 * filter test, and wraps them in a tree item. The item holds a reference to the device, so the
 * device must outlive it. Refresh rereads the texts and recomputes the keys only when some text
 * changed, and operator< compares the cached keys by the tree's sort column. Tooltips are built
 * from the device only when Qt asks for one.
 */
#include "app/DeviceListItem.h"

#include "app/DevicePages.h"
#include "app/Str.h"
#include "search/DeviceAnswers.h"

#include <QStringList>

#include <array>
#include <optional>

namespace {

// Above every 32-bit address and 48-bit MAC address: texts that are neither.
constexpr std::uint64_t NotANumber = std::uint64_t(1) << 48;

// The text without case and without the accents that decomposition separates.
QString BaseLetters(const QString& text) {
    QString letters;
    // Form D splits an accented letter into its base letter and combining marks; dropping the
    // marks turns "É" into "E", and case folding then makes it equal to "e".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (!c.isMark()) {
            letters += c;
        }
    }
    return letters.toCaseFolded();
}

// Compares like text, but a run of digits by its value ("9" before "10").
int CompareNatural(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Leading zeros are skipped, so "007" and "7" compare as equal runs and the comparison
            // goes on after them; two all-zero runs both become empty and tie.
            while (i < a.size() && a[i] == QLatin1Char('0')) {
                ++i;
            }
            while (j < b.size() && b[j] == QLatin1Char('0')) {
                ++j;
            }
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit()) {
                ++endA;
            }
            while (endB < b.size() && b[endB].isDigit()) {
                ++endB;
            }
            // With the zeros gone, the run with more digits is the larger number: in "a9" against
            // "a10", the run "9" has one digit and "10" has two, so the result is -1.
            if (endA - i != endB - j) {
                return endA - i < endB - j ? -1 : 1;
            }
            // Runs of equal length compare digit by digit as text, which gives the same order as
            // their values.
            if (const int digits =
                    QStringView(a).sliced(i, endA - i).compare(QStringView(b).sliced(j, endB - j));
                digits != 0) {
                return digits;
            }
            i = endA;
            j = endB;
            continue;
        }
        // Other characters compare by their UTF-16 code unit, so here case and accents still
        // count.
        if (a[i] != b[j]) {
            return a[i] < b[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // When one string has run out and everything so far was equal, the one with characters left
    // sorts after ("ab" after "a"); if both are used up, they are equal.
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

// Parts joined by separator, each a number below limit in base.
std::optional<std::uint64_t> Number(const QString& text, QChar separator, int parts, int base,
                                    unsigned limit) {
    const QStringList fields = text.trimmed().split(separator);
    if (fields.size() != parts) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const QString& field : fields) {
        bool ok = false;
        const unsigned part = field.toUInt(&ok, base);
        if (!ok || field.isEmpty() || part >= limit) {
            return std::nullopt;
        }
        value = value * limit + part;
    }
    return value;
}

// Gateways and routers hold the serial number as a number, shown zero-filled to eight digits,
// while the I/O module record holds it as text. Unknown families give an empty text.
QString SerialOf(const FOUND_DEVICE& device) {
    switch (device.DeviceType) {
    case dtGateway:
        return QString::fromStdString(SerialNumberText(device.GatewayInfo.SerialNumber()));
    case dtRouter:
        return QString::fromStdString(SerialNumberText(device.RouterInfo.SerialNumber()));
    case dtRouterSC:
        return QString::fromStdString(SerialNumberText(device.RouterScInfo.SerialNumber()));
    case dtIoModule:
        return AnsiQ(device.IoModuleInfo.SerialNumber);
    default:
        return {};
    }
}

// Gateways and unknown families have no location here, so their location text is empty.
QString LocationOf(const FOUND_DEVICE& device) {
    switch (device.DeviceType) {
    case dtRouter:
        return AnsiQ(device.RouterInfo.Location());
    case dtRouterSC:
        return AnsiQ(device.RouterScInfo.Location());
    case dtIoModule:
        return AnsiQ(device.IoModuleInfo.Location);
    default:
        return {};
    }
}

} // namespace

// Family, name, IP and MAC come from DeviceRow as narrow text and are converted by AnsiQ. Location
// and serial number are added only for the filter.
TDeviceRowTexts DeviceRowTexts(const FOUND_DEVICE& device) {
    const TDeviceRow row = DeviceRow(device);
    return {AnsiQ(row.Device), AnsiQ(row.Name),    AnsiQ(row.Ip),
            AnsiQ(row.Mac),    LocationOf(device), SerialOf(device)};
}

TDeviceRowKeys DeviceRowKeys(const TDeviceRowTexts& texts) {
    // A text that is no address gets NotANumber, which is above every real address, so such rows
    // sort after all addresses, and the raw texts then order them among themselves.
    return {texts.Family,
            BaseLetters(texts.Name),
            texts.Name.toCaseFolded(),
            Number(texts.Ip, QLatin1Char('.'), 4, 10, 256).value_or(NotANumber),
            Number(texts.Mac, QLatin1Char(':'), 6, 16, 256).value_or(NotANumber),
            texts.Ip,
            texts.Mac};
}

bool DeviceRowLess(int column, const TDeviceRowKeys& a, const TDeviceRowKeys& b) {
    switch (column) {
    case NameColumn:
        // Names first compare without accents and case. Only on a tie do the case-folded names
        // with their accents decide, so names that differ only in accents stay together, with "e"
        // (U+0065) before "é" (U+00E9).
        if (const int letters = CompareNatural(a.Name, b.Name); letters != 0) {
            return letters < 0;
        }
        return CompareNatural(a.NameAccents, b.NameAccents) < 0;
    case IpColumn:
        // Equal numbers mostly mean two texts that are no address, and their texts then decide.
        return a.Ip != b.Ip ? a.Ip < b.Ip : a.IpText < b.IpText;
    case MacColumn:
        return a.Mac != b.Mac ? a.Mac < b.Mac : a.MacText < b.MacText;
    default:
        // Any other column, FamilyColumn included, sorts by the family caption ignoring case.
        return a.Family.compare(b.Family, Qt::CaseInsensitive) < 0;
    }
}

bool DeviceRowMatches(const TDeviceRowTexts& texts, const QString& filter) {
    // A filter of blanks only counts as empty and matches every row.
    const QString part = filter.trimmed();
    if (part.isEmpty()) {
        return true;
    }
    const std::array<const QString*, 6> fields = {
        &texts.Family, &texts.Name, &texts.Ip, &texts.Mac, &texts.Location, &texts.SerialNumber};
    for (const QString* field : fields) {
        if (field->contains(part, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// texts_ is declared before keys_ and is still empty here, so keys_ start as those of an empty
// row. Refresh then fills the texts, keys and column captions unless the device's texts are all
// empty as well.
TDeviceListItem::TDeviceListItem(FOUND_DEVICE& device, TToolTip toolTip)
    : device_(device), toolTip_(std::move(toolTip)), keys_(DeviceRowKeys(texts_)) {
    // A pointer to the device is stored as a void* in the family column's user role, so code that
    // holds only the QTreeWidgetItem can reach the device.
    setData(FamilyColumn, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&device)));
    Refresh();
}

bool TDeviceListItem::Refresh() {
    TDeviceRowTexts texts = DeviceRowTexts(device_);
    // Location and serial number are compared too, although no column shows them, because the
    // filter reads them from texts_.
    if (texts.Family == texts_.Family && texts.Name == texts_.Name && texts.Ip == texts_.Ip &&
        texts.Mac == texts_.Mac && texts.Location == texts_.Location &&
        texts.SerialNumber == texts_.SerialNumber) {
        return false;
    }
    texts_ = std::move(texts);
    keys_ = DeviceRowKeys(texts_);
    setText(FamilyColumn, texts_.Family);
    setText(NameColumn, texts_.Name);
    setText(IpColumn, texts_.Ip);
    setText(MacColumn, texts_.Mac);
    return true;
}

bool TDeviceListItem::Less(int column, const TDeviceListItem& other) const {
    return DeviceRowLess(column, keys_, other.keys_);
}

bool TDeviceListItem::operator<(const QTreeWidgetItem& other) const {
    // The static_cast expects every item of the tree to be a TDeviceListItem. An item in no tree
    // sorts by family.
    const int column = treeWidget() ? treeWidget()->sortColumn() : FamilyColumn;
    return Less(column, static_cast<const TDeviceListItem&>(other));
}

QVariant TDeviceListItem::data(int column, int role) const {
    // With a tooltip function set, each tooltip request builds the text from the device's current
    // state; every other role uses the data Qt stores.
    return role == Qt::ToolTipRole && toolTip_ ? QVariant(toolTip_(device_))
                                               : QTreeWidgetItem::data(column, role);
}
