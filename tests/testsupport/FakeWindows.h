#pragma once

#include "support/FormGeometry.h"
#include "support/ListColumns.h"

#include <string>
#include <vector>

// A window that keeps its geometry in plain fields and records each setter call, in
// order, as "Left=10" and so on.
class FakeForm : public TFormGeometry {
public:
    FakeForm(std::string name, std::int32_t left, std::int32_t top, std::int32_t width,
             std::int32_t height);

    std::string Name() const override { return name_; }
    std::int32_t Left() const override { return left_; }
    std::int32_t Top() const override { return top_; }
    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    void SetLeft(std::int32_t value) override;
    void SetTop(std::int32_t value) override;
    void SetWidth(std::int32_t value) override;
    void SetHeight(std::int32_t value) override;

    std::vector<std::string> calls;

private:
    std::string name_;
    std::int32_t left_;
    std::int32_t top_;
    std::int32_t width_;
    std::int32_t height_;
};

// A list view whose column widths are a plain vector.
class FakeListView : public TListColumns {
public:
    FakeListView(std::string name, std::vector<std::int32_t> columnWidths);

    std::string Name() const override { return name_; }
    int ColumnCount() const override { return static_cast<int>(widths.size()); }
    std::int32_t ColumnWidth(int index) const override;
    void SetColumnWidth(int index, std::int32_t width) override;

    std::vector<std::int32_t> widths;

private:
    std::string name_;
};
