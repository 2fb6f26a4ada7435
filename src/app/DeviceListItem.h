#pragma once

#include "search/FoundDeviceList.h"

#include <QString>
#include <QTreeWidgetItem>

#include <cstdint>
#include <functional>

// One row of the device list: the device it shows, and what it is sorted and found by.

// The device list's columns.
inline constexpr int FamilyColumn = 0;
inline constexpr int NameColumn = 1;
inline constexpr int IpColumn = 2;
inline constexpr int MacColumn = 3;
inline constexpr int DeviceListColumns = 4;

// The texts a row shows (family caption, name, IP, MAC) and the two more it is found by.
struct TDeviceRowTexts {
    QString Family;
    QString Name;
    QString Ip;
    QString Mac;
    QString Location;
    QString SerialNumber;
};

TDeviceRowTexts DeviceRowTexts(const FOUND_DEVICE& device);

// What a row sorts by, computed once per change of its texts.
struct TDeviceRowKeys {
    QString Family;
    // Names ignoring case, letters with accents beside the same letters without, runs
    // of digits by their value: the letters without case and accents, then with accents.
    QString Name;
    QString NameAccents;
    // Addresses as numbers; a text that is no dotted address sorts after them all.
    std::uint64_t Ip = 0;
    // MAC addresses as their six bytes; other texts sort after them all.
    std::uint64_t Mac = 0;
    // Orders rows whose numbers are equal, such as two texts that are no address.
    QString IpText;
    QString MacText;
};

TDeviceRowKeys DeviceRowKeys(const TDeviceRowTexts& texts);

// True when a sorts before b by column (a column of the list).
bool DeviceRowLess(int column, const TDeviceRowKeys& a, const TDeviceRowKeys& b);

// True when filter (blanks around it ignored) is empty or a part, ignoring case, of
// the row's family, name, IP, MAC, location or serial number.
bool DeviceRowMatches(const TDeviceRowTexts& texts, const QString& filter);

// A row's tooltip is made when it is asked for: the findings of thousands of rows then
// cost nothing until the user points at one of them.
class TDeviceListItem : public QTreeWidgetItem {
public:
    using TToolTip = std::function<QString(const FOUND_DEVICE& device)>;

    explicit TDeviceListItem(FOUND_DEVICE& device, TToolTip toolTip = {});

    FOUND_DEVICE& Device() const { return device_; }
    const TDeviceRowTexts& Texts() const { return texts_; }
    // Shows the device's current texts; true when they changed.
    bool Refresh();

    // True when this row sorts before other by column.
    bool Less(int column, const TDeviceListItem& other) const;
    // By the column the list's header shows as sorted.
    bool operator<(const QTreeWidgetItem& other) const override;
    QVariant data(int column, int role) const override;

private:
    FOUND_DEVICE& device_;
    TToolTip toolTip_;
    TDeviceRowTexts texts_;
    TDeviceRowKeys keys_;
};
