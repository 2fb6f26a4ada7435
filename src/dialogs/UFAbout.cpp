/*
 * Builds the About box from fixed-position controls in a fixed-size client area and runs it
 * through TModalHook. The constructor sets the global FormAbout, and the destructor clears it only
 * while it still points at this box. The version comes from the program file's version resource,
 * and only major and minor are shown.
 */
#include "dialogs/UFAbout.h"

#include "app/Str.h"
#include "dialogs/ModalHook.h"
#include "dialogs/Pictures.h"
#include "support/Func.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cstdint>

TFormAbout* FormAbout = nullptr;

namespace {

// Client area and places of the controls, in pixels.
constexpr int ClientWidth = 457;
constexpr int ClientHeight = 202;
constexpr QRect Panel1Rect(8, 8, 441, 155);
// These coordinates are relative to Panel1. The 128 serves as both the label's size and the size
// the pixmap is drawn at.
constexpr QRect ProgramIconRect(12, 0, 128, 128);
constexpr QPoint ProductNamePos(152, 28);
constexpr QPoint VersionPos(152, 50);
constexpr QPoint CopyrightPos(30, 125);
constexpr QRect ButtonOKRect(191, 169, 75, 25);

// PlainText keeps translated texts from being read as markup. adjustSize fits each label to its
// text, so a longer translation widens it instead of being clipped.
QLabel* MakeLabel(QWidget* parent, const char* name, const QPoint& pos, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(pos);
    label->adjustSize();
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget* owner, const std::string& programFile) : QDialog(owner) {
    FormAbout = this;
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(TranslateQ(42, "About"));
    setFixedSize(ClientWidth, ClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A groove: a lowered outer and a raised inner bevel.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(Panel1Rect);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(ProgramIconRect);
    ProgramIcon->setPixmap(PicturePixmap(TPicture::Program, ProgramIconRect.width()));

    LabelProductName = MakeLabel(Panel1, "LabelProductName", ProductNamePos,
                                 TranslateQ(0, "Zelmo-Search Utility"));

    QString version;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;
    // For example, major 2 and minor 5 give "Version  2.5" with two spaces; release and build are
    // read but not shown. On failure, the empty text gives a label of no width.
    if (GetFileVersion(programFile, major, minor, release, build)) {
        version = TranslateQ(14, "Version") + QStringLiteral("  %1.%2").arg(major).arg(minor);
    }
    LabelVersion = MakeLabel(Panel1, "LabelVersion", VersionPos, version);

    LabelCopyright = MakeLabel(Panel1, "LabelCopyright", CopyrightPos,
                               TranslateQ(46, "Copyright (C) 2026 Zelmo. All rights reserved."));

    ButtonOK = new QPushButton(TranslateQ(44, "OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(ButtonOKRect);
    // As the default button, OK is pressed by Enter anywhere in the box.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAbout::~TFormAbout() {
    // The check keeps a newer box, which already took over the global, from losing its pointer.
    if (FormAbout == this) {
        FormAbout = nullptr;
    }
}

void ShowFormAbout(QWidget* owner) {
    // The QPointer becomes null if the box is deleted while Exec runs, so the delete then does
    // nothing instead of freeing it twice.
    QPointer<TFormAbout> form = new TFormAbout(owner);
    TModalHook::Exec(*form);
    delete form;
}
