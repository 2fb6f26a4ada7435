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
constexpr QRect Panel1Rect(0, 0, 165, ClientHeight);
constexpr QRect Image1Rect(16, 8, 128, 128);
constexpr QRect EditPasswordRect(184, 48, 165, 24);
constexpr QRect CheckBoxShowRect(184, 89, 209, 17);
constexpr QRect ButtonOKRect(360, 45, 75, 31);

// Masks with "*", whatever the style would draw.
const QString AsteriskMask = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

} // namespace

TFormPassword::TFormPassword(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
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

    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setGeometry(EditPasswordRect);
    EditPassword->setStyleSheet(AsteriskMask);
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->installEventFilter(this);

    CheckBoxShow = new QCheckBox(TranslateQ(39, "Show password"), this);
    CheckBoxShow->setObjectName(QStringLiteral("CheckBoxShow"));
    CheckBoxShow->setGeometry(CheckBoxShowRect);
    connect(CheckBoxShow, &QCheckBox::toggled, this, &TFormPassword::CheckBoxShowClick);

    ButtonOK = new QPushButton(TranslateQ(44, "OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(ButtonOKRect);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    EditPassword->setFocus();
}

TFormPassword::~TFormPassword() {
    if (FormPassword == this) {
        FormPassword = nullptr;
    }
}

void TFormPassword::reject() {}

bool TFormPassword::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditPassword && event->type() == QEvent::KeyPress) {
        return EditPasswordKeyDown(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPassword::CheckBoxShowClick() {
    EditPassword->setEchoMode(CheckBoxShow->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

bool TFormPassword::EditPasswordKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    accept();
    return true;
}

QString ShowFormPassword(QWidget* owner) {
    QPointer<TFormPassword> form = new TFormPassword(owner);
    TModalHook::Exec(*form);
    const QString password = form ? form->EditPassword->text() : QString();
    delete form;
    return password;
}
