#include "FakeWindows.h"

#include <utility>

// The starting geometry goes straight into the fields, so calls lists only the setter calls made
// later.
FakeForm::FakeForm(std::string name, std::int32_t left, std::int32_t top, std::int32_t width,
                   std::int32_t height)
    : name_(std::move(name)), left_(left), top_(top), width_(width), height_(height) {}

void FakeForm::SetLeft(std::int32_t value) {
    left_ = value;
    calls.push_back("Left=" + std::to_string(value));
}

void FakeForm::SetTop(std::int32_t value) {
    top_ = value;
    calls.push_back("Top=" + std::to_string(value));
}

void FakeForm::SetWidth(std::int32_t value) {
    width_ = value;
    calls.push_back("Width=" + std::to_string(value));
}

void FakeForm::SetHeight(std::int32_t value) {
    height_ = value;
    calls.push_back("Height=" + std::to_string(value));
}

FakeListView::FakeListView(std::string name, std::vector<std::int32_t> columnWidths)
    : widths(std::move(columnWidths)), name_(std::move(name)) {}

std::int32_t FakeListView::ColumnWidth(int index) const {
    // at() throws std::out_of_range for an index past the end. A negative index becomes a huge
    // size_t and throws as well.
    return widths.at(static_cast<std::size_t>(index));
}

void FakeListView::SetColumnWidth(int index, std::int32_t width) {
    widths.at(static_cast<std::size_t>(index)) = width;
}
