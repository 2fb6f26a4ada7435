#pragma once

#include <cstdint>
#include <string>

// A report-style list view as the settings see it: its component name and the widths
// of its columns. The user interface implements it, so that the support library stays
// free of the user-interface toolkit.
class TListColumns {
public:
    virtual ~TListColumns() = default;

    // The list view's component name; its first character prefixes the settings keys.
    virtual std::string Name() const = 0;
    virtual int ColumnCount() const = 0;
    // Width of column index, 0 <= index < ColumnCount().
    virtual std::int32_t ColumnWidth(int index) const = 0;
    virtual void SetColumnWidth(int index, std::int32_t width) = 0;
};
