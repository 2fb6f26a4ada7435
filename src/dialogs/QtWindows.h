#pragma once

#include "support/FormGeometry.h"
#include "support/ListColumns.h"
#include "support/Monitors.h"

class QTreeView;
class QWidget;

// The Qt side of the support library's window interface: what the settings read from
// and write to the program's windows, list views and monitors.

// A window's objectName and its client area: the area's top-left corner on the
// desktop and its size. Position and size are both read and set without the
// window manager's frame: a frame position saved and restored as a client
// position would move the window by the frame's size at every start, and the
// frame is not known yet when a window restores its place before it appears.
// The widget must outlive the adapter.
class TWidgetGeometry : public TFormGeometry {
public:
    explicit TWidgetGeometry(QWidget& widget) : widget_(widget) {}

    std::string Name() const override;
    std::int32_t Left() const override;
    std::int32_t Top() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetLeft(std::int32_t value) override;
    void SetTop(std::int32_t value) override;
    void SetWidth(std::int32_t value) override;
    void SetHeight(std::int32_t value) override;

private:
    QWidget& widget_;
};

// A report-style list: the view's objectName and the widths of its header's columns.
// The view must outlive the adapter.
class TTreeViewColumns : public TListColumns {
public:
    explicit TTreeViewColumns(QTreeView& view) : view_(view) {}

    std::string Name() const override;
    int ColumnCount() const override;
    std::int32_t ColumnWidth(int index) const override;
    void SetColumnWidth(int index, std::int32_t width) override;

private:
    QTreeView& view_;
};

// The desktop's monitors, the primary one first; empty without a screen.
TMonitorList ScreenMonitors();
