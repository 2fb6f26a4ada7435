#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt: a masked edit, a "Show password" switch and an OK button. It
// closes only by OK or by Enter in the edit; Escape and the window manager's close do
// nothing, and it has no close box.
class TFormPassword : public QDialog {
    Q_OBJECT

public:
    // Builds the prompt over owner with its texts in the current language, unchecked and
    // masked. FormPassword points at it until it is destroyed.
    explicit TFormPassword(QWidget* owner);
    ~TFormPassword() override;

    // Swallowed: the prompt cannot be dismissed, only answered.
    void reject() override;

    QFrame* Panel1;
    QLabel* Image1;
    QLineEdit* EditPassword;
    QCheckBox* CheckBoxShow;
    QPushButton* ButtonOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckBoxShowClick();
    bool EditPasswordKeyDown(QKeyEvent* event);
};

// The password prompt while it exists, else nullptr.
extern TFormPassword* FormPassword;

// Asks for a password in a modal prompt over owner and returns the text of
// EditPassword as it stood when the prompt closed.
QString ShowFormPassword(QWidget* owner);
