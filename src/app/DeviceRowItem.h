#pragma once

#include <QTreeWidgetItem>

#include <functional>

// A row of the device list whose tooltip is made when it is asked for: the findings of
// thousands of rows then cost nothing until the user points at one of them.
class TDeviceRowItem : public QTreeWidgetItem {
public:
    using TToolTip = std::function<QString(const QTreeWidgetItem& row)>;

    explicit TDeviceRowItem(TToolTip toolTip) : toolTip_(std::move(toolTip)) {}

    QVariant data(int column, int role) const override {
        return role == Qt::ToolTipRole ? QVariant(toolTip_(*this))
                                       : QTreeWidgetItem::data(column, role);
    }

private:
    TToolTip toolTip_;
};
