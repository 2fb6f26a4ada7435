#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt for one device: a line naming the device, a masked edit, a
// "Show password" switch, an OK and a Cancel button. It is answered only by OK or by
// Enter in the edit (Enter elsewhere, on the switch for one, does nothing); Cancel,
// Escape and the close box cancel it.
class TFormPassword : public QDialog {
    Q_OBJECT

public:
    // Builds the prompt over owner for the device named by device (its name and MAC
    // address) with its texts in the current language, unchecked and masked.
    // FormPassword points at it until it is destroyed.
    TFormPassword(QWidget* owner, const QString& device);
    ~TFormPassword() override;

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

    QLabel* labelDevice_;
    QPushButton* buttonCancel_;
};

// The password prompt while it exists, else nullptr.
extern TFormPassword* FormPassword;

// Asks for the password of device (its name and MAC address) in a modal prompt over
// owner and returns the text of EditPassword as it stood when the prompt was
// answered; nullopt when the user cancelled it.
std::optional<QString> ShowFormPassword(QWidget* owner, const QString& device);
