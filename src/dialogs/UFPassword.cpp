/*
 * Builds the password prompt from controls at fixed positions in a fixed-size client area. An
 * event filter on EditPassword turns Return or Enter there into accept, and since neither button
 * is a default, Enter anywhere else does nothing. The Show switch flips the edit between masked
 * and plain echo. ShowFormPassword runs the prompt through TModalHook and returns the edit's text
 * only when the dialog still exists and was accepted. FormPassword points at the prompt until it
 * is destroyed.
 */
#include "dialogs/UFPassword.h"

#include "app/Str.h"
#include "dialogs/ModalHook.h"
#include "dialogs/Pictures.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

TFormPassword* FormPassword = nullptr;

namespace {

// Client area and places of the controls, in pixels.
constexpr int ClientWidth = 473;
constexpr int ClientHeight = 136;
// Panel1 is a strip down the whole left side, 165 pixels wide. The picture inside it runs from y 8
// to 136, the client height.
constexpr QRect Panel1Rect(0, 0, 165, ClientHeight);
constexpr QRect Image1Rect(16, 8, 128, 128);
constexpr QRect LabelDeviceRect(184, 8, 280, 34);
constexpr QRect EditPasswordRect(184, 48, 165, 24);
// Narrower than the switch's row, so that Cancel fits beside it under OK.
constexpr QRect CheckBoxShowRect(184, 89, 170, 17);
constexpr QRect ButtonOKRect(360, 45, 75, 31);
constexpr QRect ButtonCancelRect(360, 84, 75, 31);

// Masks with "*", whatever the style would draw.
const QString AsteriskMask = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

} // namespace

TFormPassword::TFormPassword(QWidget* owner, const QString& device)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    FormPassword = this;
    setObjectName(QStringLiteral("FormPassword"));
    setWindowTitle(TranslateQ(43, "Enter Password"));
    setFixedSize(ClientWidth, ClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(Panel1Rect);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Image1Rect);
    Image1->setPixmap(PicturePixmap(TPicture::Program, Image1Rect.width()));

    // The device text follows the translated caption after one blank. Word wrap lets a long name
    // with its MAC address take the label's second line in its 34 pixels.
    labelDevice_ = new QLabel(TranslateQ(79, "Device:") + QLatin1Char(' ') + device, this);
    labelDevice_->setObjectName(QStringLiteral("LabelDevice"));
    labelDevice_->setGeometry(LabelDeviceRect);
    labelDevice_->setWordWrap(true);

    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setGeometry(EditPasswordRect);
    EditPassword->setStyleSheet(AsteriskMask);
    EditPassword->setEchoMode(QLineEdit::Password);
    // The dialog filters the edit's events, so a key press reaches eventFilter before the line
    // edit handles it.
    EditPassword->installEventFilter(this);

    CheckBoxShow = new QCheckBox(TranslateQ(39, "Show password"), this);
    CheckBoxShow->setObjectName(QStringLiteral("CheckBoxShow"));
    CheckBoxShow->setGeometry(CheckBoxShowRect);
    // toggled fires on every change of state, including one made in code, so the echo mode always
    // follows the switch.
    connect(CheckBoxShow, &QCheckBox::toggled, this, &TFormPassword::CheckBoxShowClick);

    ButtonOK = new QPushButton(TranslateQ(44, "OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(ButtonOKRect);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    buttonCancel_ = new QPushButton(TranslateQ(76, "Cancel"), this);
    buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
    buttonCancel_->setGeometry(ButtonCancelRect);
    connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // No default button: Enter answers the prompt only from the edit.
    for (QPushButton* button : {ButtonOK, buttonCancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Focus starts in the edit, so typing, and the Enter that answers, go there first.
    EditPassword->setFocus();
}

TFormPassword::~TFormPassword() {
    if (FormPassword == this) {
        FormPassword = nullptr;
    }
}

bool TFormPassword::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at the edit are handled here; everything else takes the dialog's
    // normal path.
    if (watched == EditPassword && event->type() == QEvent::KeyPress) {
        // Returning true consumes the key before the edit sees it, while false lets ordinary keys
        // type into the edit as usual.
        return EditPasswordKeyDown(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPassword::CheckBoxShowClick() {
    // The state is read from the switch rather than from the signal's argument, so the result is
    // the same however the slot is reached.
    EditPassword->setEchoMode(CheckBoxShow->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

bool TFormPassword::EditPasswordKeyDown(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter key answer the prompt.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    accept();
    return true;
}

std::optional<QString> ShowFormPassword(QWidget* owner, const QString& device) {
    QPointer<TFormPassword> form = new TFormPassword(owner, device);
    const int result = TModalHook::Exec(*form);
    std::optional<QString> password;
    // The form is checked because it may have been destroyed during Exec. Accepted comes only from
    // OK or from Enter in the edit.
    if (form && result == QDialog::Accepted) {
        // The text must be copied before the delete below destroys the edit.
        password = form->EditPassword->text();
    }
    delete form;
    return password;
}
