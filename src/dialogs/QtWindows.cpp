/*
 * Adapts Qt objects to the support library's interfaces. TWidgetGeometry reads and writes a
 * QWidget's client-area position and size, TTreeViewColumns reads and writes a QTreeView's column
 * widths, and ScreenMonitors lists each screen's rectangle. The adapters hold references, so every
 * call acts on the live widget.
 */
#include "dialogs/QtWindows.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

std::string TWidgetGeometry::Name() const {
    return widget_.objectName().toStdString();
}

// geometry() gives the client area's position, which leaves out the frame; pos() would include it.
std::int32_t TWidgetGeometry::Left() const {
    return widget_.geometry().x();
}

std::int32_t TWidgetGeometry::Top() const {
    return widget_.geometry().y();
}

std::int32_t TWidgetGeometry::Width() const {
    return widget_.width();
}

std::int32_t TWidgetGeometry::Height() const {
    return widget_.height();
}

void TWidgetGeometry::SetLeft(std::int32_t value) {
    QRect area = widget_.geometry();
    // moveLeft keeps the width, so only the position changes; setGeometry sets the client area,
    // matching what Left reads.
    area.moveLeft(value);
    widget_.setGeometry(area);
}

void TWidgetGeometry::SetTop(std::int32_t value) {
    QRect area = widget_.geometry();
    area.moveTop(value);
    widget_.setGeometry(area);
}

void TWidgetGeometry::SetWidth(std::int32_t value) {
    // resize keeps the top-left corner where it is and changes only the size.
    widget_.resize(value, widget_.height());
}

void TWidgetGeometry::SetHeight(std::int32_t value) {
    widget_.resize(widget_.width(), value);
}

std::string TTreeViewColumns::Name() const {
    return view_.objectName().toStdString();
}

int TTreeViewColumns::ColumnCount() const {
    // This is the header's section count, which includes hidden sections.
    return view_.header()->count();
}

std::int32_t TTreeViewColumns::ColumnWidth(int index) const {
    return view_.columnWidth(index);
}

void TTreeViewColumns::SetColumnWidth(int index, std::int32_t width) {
    view_.setColumnWidth(index, width);
}

TMonitorList ScreenMonitors() {
    TMonitorList monitors;
    // QGuiApplication::screens lists the primary screen first, giving the documented order.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        monitors.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return monitors;
}
