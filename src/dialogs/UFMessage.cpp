/*
 * Builds the message box from layouts: Panel2 holds the fixed-width picture panel Panel3 beside
 * Label1, which takes the rest of the width, and Panel1 is a fixed-height strip at the bottom
 * holding OK. Because the window is resized rather than fixed, the wrapped label follows its
 * width. FormMessage points at the box until it is destroyed, and ShowFormMessage converts 8-bit
 * ANSI text to UTF-16 before showing it.
 */
#include "dialogs/UFMessage.h"

#include "app/Str.h"
#include "dialogs/ModalHook.h"
#include "dialogs/Pictures.h"
#include "support/Ansi.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFormMessage* FormMessage = nullptr;

namespace {

// Client area and places of the controls, in pixels.
constexpr int ClientWidth = 468;
constexpr int ClientHeight = 180;
constexpr int Panel3Width = 156;
constexpr QRect Image1Rect(11, 2, 128, 128);
constexpr int Panel1Height = 48;
constexpr QRect ButtonOKRect(193, 8, 75, 28);

QFrame* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

// CustomizeWindowHint with only these hints gives a title, a system menu and a close box, without
// minimize or maximize buttons.
TFormMessage::TFormMessage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    FormMessage = this;
    setObjectName(QStringLiteral("FormMessage"));
    setWindowTitle(TranslateQ(45, "Message"));

    Panel2 = MakePanel(this, "Panel2");
    Panel3 = MakePanel(Panel2, "Panel3");
    // With a fixed width, the picture column never grows, so all extra width goes to the text.
    Panel3->setFixedWidth(Panel3Width);
    Image1 = new QLabel(Panel3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Image1Rect);
    Image1->setPixmap(PicturePixmap(TPicture::Program, Image1Rect.width()));

    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text: a message is never markup, and a line feed must stay a line break.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    auto* upper = new QHBoxLayout(Panel2);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    upper->addWidget(Panel3);
    // Stretch factor 1 makes Label1 take every pixel beyond Panel3's 156.
    upper->addWidget(Label1, 1);

    Panel1 = MakePanel(this, "Panel1");
    Panel1->setFixedHeight(Panel1Height);
    ButtonOK = new QPushButton(TranslateQ(44, "OK"), Panel1);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    // OK is placed absolutely inside Panel1, not by a layout, so it stays at x 193 however wide
    // the window becomes.
    ButtonOK->setGeometry(ButtonOKRect);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Panel2 stretches to take the extra height, while Panel1 stays 48 pixels high below it.
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);

    // resize, not setFixedSize, so the user may enlarge the box to read a long text.
    resize(ClientWidth, ClientHeight);
}

TFormMessage::~TFormMessage() {
    if (FormMessage == this) {
        FormMessage = nullptr;
    }
}

void ShowFormMessage(QWidget* owner, const std::string& text) {
    QPointer<TFormMessage> form = new TFormMessage(owner);
    // AnsiToWide yields UTF-16, which QString takes without a further conversion.
    form->Label1->setText(QString::fromStdU16String(AnsiToWide(text)));
    TModalHook::Exec(*form);
    delete form;
}
