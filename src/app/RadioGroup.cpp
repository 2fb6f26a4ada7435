/*
 * Builds a framed group of radio buttons in a vertical layout and gives each button an id equal to
 * its position, so the checked button's id is the item index. The button group stays exclusive
 * except while SetItemIndex clears every button.
 */
#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, const std::vector<QString>& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, this);
        // The id equals the button's index in buttons_, which ItemIndex and SetItemIndex rely on;
        // checkedId gives -1 when no button is checked.
        group_->addButton(button, static_cast<int>(buttons_.size()));
        layout->addWidget(button);
        buttons_.push_back(button);
    }
    // The stretch takes the spare height, so the buttons stay packed at the top of the frame.
    layout->addStretch();
}

int TRadioGroup::ItemCount() const {
    return static_cast<int>(buttons_.size());
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < ItemCount()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none is only reached without it.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_) {
        button->setChecked(false);
    }
    group_->setExclusive(true);
}

QString TRadioGroup::ItemText(int index) const {
    return index >= 0 && index < ItemCount() ? buttons_[index]->text() : QString();
}

void TRadioGroup::SetItemText(int index, const QString& text) {
    if (index >= 0 && index < ItemCount()) {
        buttons_[index]->setText(text);
    }
}
