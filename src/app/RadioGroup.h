#pragma once

#include <QGroupBox>
#include <QString>

#include <vector>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons chosen by item index, -1 meaning none, as the
// device pages use it.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString& caption, const std::vector<QString>& items, QWidget* parent);

    int ItemCount() const;
    // The checked item, or -1 when none is.
    int ItemIndex() const;
    // Checks the item at index; any index outside the items leaves none checked.
    void SetItemIndex(int index);
    QString ItemText(int index) const;
    // Nothing for an index outside the items.
    void SetItemText(int index, const QString& text);

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};
