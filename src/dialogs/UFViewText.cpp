#include "dialogs/UFViewText.h"

#include "dialogs/OemText.h"
#include "dialogs/QtWindows.h"
#include "support/Ansi.h"
#include "support/File.h"
#include "support/Func.h"
#include "support/Log.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

TTextViewForm* TextViewForm = nullptr;

namespace {

// Client area and places of the controls, in pixels.
constexpr int ClientWidth = 632;
constexpr int ClientHeight = 413;
constexpr int Panel1Height = 35;
constexpr QPoint CheckBoxUseLogPos(16, 10);

// At most this many bytes from the end of the file are shown, so that opening stays
// fast however large the log has grown.
constexpr std::uint32_t MaxTailBytes = 100000;
// At most this many bytes are skipped to start the text at the beginning of a line.
constexpr std::uint32_t MaxSkipBytes = 100;

// The shown part of the file: its tail, from the start of a line where one is near,
// with zero bytes as blanks. Throws when the file cannot be opened or read whole.
std::string ReadTail(const std::string& fileName) {
    TFile file(fileName, GENERIC_READ, true, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
               FILE_SHARE_READ | FILE_SHARE_WRITE);
    std::uint32_t length = file.GetSize();
    if (length > MaxTailBytes) {
        file.SetPosition(length - MaxTailBytes);
        length = MaxTailBytes;
        for (std::uint32_t skipped = 0; skipped < MaxSkipBytes; ++skipped) {
            char byte = 0;
            file.Read(&byte, 1);
            --length;
            if (byte == '\n') {
                break;
            }
        }
    }
    std::string text(length, '\0');
    if (length > 0) {
        file.Read(text.data(), length);
    }
    std::replace(text.begin(), text.end(), '\0', ' ');
    file.Close();
    return text;
}

} // namespace

TTextViewForm::TTextViewForm(QWidget* owner, bool oem, const std::string& file,
                             const std::string& title)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint) {
    TextViewForm = this;
    setObjectName(QStringLiteral("TextViewForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdU16String(AnsiToWide(title)) + QStringLiteral("  [") +
                   QFile::decodeName(QByteArray::fromStdString(file)) + QStringLiteral("]"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(Panel1Height);
    CheckBoxUseLog = new QCheckBox(QStringLiteral("Enable application log"), Panel1);
    CheckBoxUseLog->setObjectName(QStringLiteral("CheckBoxUseLog"));
    CheckBoxUseLog->move(CheckBoxUseLogPos);
    CheckBoxUseLog->adjustSize();
    CheckBoxUseLog->setChecked(UseLog);
    connect(CheckBoxUseLog, &QCheckBox::clicked, this, &TTextViewForm::CheckBoxUseLogClick);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Memo, 1);
    resize(ClientWidth, ClientHeight);

    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(file), error)) {
        LoadTail(oem, file);
    }
}

TTextViewForm::~TTextViewForm() {
    SavePosition();
    if (TextViewForm == this) {
        TextViewForm = nullptr;
    }
}

void TTextViewForm::LoadTail(bool oem, const std::string& file) {
    try {
        const std::string bytes = ReadTail(file);
        Memo->setPlainText(QString::fromStdU16String(oem ? OemToWide(bytes) : AnsiToWide(bytes)));
        Memo->moveCursor(QTextCursor::End);
    } catch (...) {
        // Unreadable or vanishing file: the memo keeps what it has.
    }
}

void TTextViewForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    // A window of its own with its own task bar entry, not a transient of its owner,
    // so that the desktop does not fold it into the main window.
    if (QWindow* window = windowHandle()) {
        window->setTransientParent(nullptr);
    }
    FormShow();
}

void TTextViewForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        FormClose();
    }
}

bool TTextViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        return MemoKeyDown(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

void TTextViewForm::CheckBoxUseLogClick() {
    UseLog = CheckBoxUseLog->isChecked();
}

bool TTextViewForm::MemoKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        return false;
    }
    close();
    return true;
}

void TTextViewForm::FormShow() {
    TWidgetGeometry geometry(*this);
    LoadFormPosition(geometry, ScreenMonitors());
    savePosition_ = true;
    Memo->ensureCursorVisible();
}

void TTextViewForm::FormClose() {
    // Saved now rather than when the window is finally deleted: the main window closes
    // the viewer and then at once writes and destroys the settings.
    SavePosition();
    if (TextViewForm == this) {
        TextViewForm = nullptr;
    }
}

void TTextViewForm::SavePosition() {
    // Only a window that was shown has a position worth keeping, and only once.
    if (!savePosition_) {
        return;
    }
    savePosition_ = false;
    TWidgetGeometry geometry(*this);
    SaveFormPosition(geometry);
}
