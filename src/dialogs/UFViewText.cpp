#include "dialogs/UFViewText.h"

#include "app/FeedbackTexts.h"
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
#include <QScrollBar>
#include <QTimer>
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

// Bytes of the file and the file's length when they were read.
struct FILE_PART {
    std::string Text;
    std::uint32_t End = 0;
};

TFile OpenShared(const std::string& fileName) {
    // The log may be written meanwhile.
    return TFile(fileName, GENERIC_READ, true, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING,
                 FILE_SHARE_READ | FILE_SHARE_WRITE);
}

// Reads length bytes at the file's position, zero bytes as blanks.
std::string ReadBytes(TFile& file, std::uint32_t length) {
    std::string text(length, '\0');
    if (length > 0) {
        file.Read(text.data(), length);
    }
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

// The shown part of the file: its tail, from the start of a line where one is near,
// with zero bytes as blanks. Throws when the file cannot be opened or read whole.
FILE_PART ReadTail(const std::string& fileName) {
    TFile file = OpenShared(fileName);
    const std::uint32_t end = file.GetSize();
    std::uint32_t length = end;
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
    std::string text = ReadBytes(file, length);
    file.Close();
    return {std::move(text), end};
}

// What the file holds after position from; throws as ReadTail does. A file now shorter
// than from gives its length and no text.
FILE_PART ReadAfter(const std::string& fileName, std::uint32_t from) {
    TFile file = OpenShared(fileName);
    const std::uint32_t end = file.GetSize();
    if (end <= from) {
        return {std::string(), end};
    }
    file.SetPosition(from);
    std::string text = ReadBytes(file, end - from);
    file.Close();
    return {std::move(text), end};
}

} // namespace

TTextViewForm::TTextViewForm(QWidget* owner, bool oem, const std::string& file,
                             const std::string& title)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      oem_(oem), file_(file) {
    TextViewForm = this;
    setObjectName(QStringLiteral("TextViewForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdU16String(AnsiToWide(title)) + QStringLiteral("  [") +
                   QFile::decodeName(QByteArray::fromStdString(file)) + QStringLiteral("]"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(Panel1Height);
    CheckBoxUseLog = new QCheckBox(TranslateQ(LogSwitchText), Panel1);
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Memo, 1);
    resize(ClientWidth, ClientHeight);

    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(file), error)) {
        LoadTail();
    }
    follow_ = new QTimer(this);
    follow_->setInterval(FollowIntervalMs);
    connect(follow_, &QTimer::timeout, this, &TTextViewForm::FollowFile);
    follow_->start();
}

TTextViewForm::~TTextViewForm() {
    SavePosition();
    if (TextViewForm == this) {
        TextViewForm = nullptr;
    }
}

QString TTextViewForm::Decode(const std::string& bytes) const {
    return QString::fromStdU16String(oem_ ? OemToWide(bytes) : AnsiToWide(bytes));
}

void TTextViewForm::LoadTail() {
    try {
        const FILE_PART tail = ReadTail(file_);
        Memo->setPlainText(Decode(tail.Text));
        Memo->moveCursor(QTextCursor::End);
        shownEnd_ = tail.End;
    } catch (...) {
        // Unreadable or vanishing file: the memo keeps what it has.
    }
}

void TTextViewForm::FollowFile() {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(file_), error)) {
        return;
    }
    FILE_PART added;
    try {
        added = ReadAfter(file_, shownEnd_);
    } catch (...) {
        // Locked or vanishing for a moment: the next look tries again.
        return;
    }
    if (added.End < shownEnd_ || added.End - shownEnd_ > MaxTailBytes) {
        LoadTail();
        return;
    }
    if (added.Text.empty()) {
        return;
    }
    QScrollBar* scroll = Memo->verticalScrollBar();
    const bool atEnd = scroll->value() == scroll->maximum();
    QTextCursor cursor(Memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Decode(added.Text));
    shownEnd_ = added.End;
    if (atEnd) {
        Memo->moveCursor(QTextCursor::End);
        scroll->setValue(scroll->maximum());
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

void TTextViewForm::keyPressEvent(QKeyEvent* event) {
    // Keys that the memo or the check box leave alone arrive here, so Escape closes the
    // viewer wherever the focus is.
    if (!MemoKeyDown(event)) {
        QWidget::keyPressEvent(event);
    }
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
