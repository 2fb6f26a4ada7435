#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QPlainTextEdit;
class QTimer;

// The log viewer: the end of a text file, followed while the viewer is open, and the
// switch of the message log. It is a window of its own (not modal), freed when it
// closes; Escape closes it wherever the focus is.
class TTextViewForm : public QWidget {
    Q_OBJECT

public:
    // Builds the viewer over owner, captioned title + "  [" + file + "]", with the last
    // (at most) 100000 bytes of file in Memo, starting at a line start when one lies
    // within the first 100 bytes of that tail. The bytes are Windows-1252 text, or
    // code page 437 text when oem is true; zero bytes show as blanks. A missing or
    // unreadable file leaves Memo empty or with what could be read before the failure
    // was noticed; nothing is reported. TextViewForm points at the viewer until it is
    // closed or destroyed.
    TTextViewForm(QWidget* owner, bool oem, const std::string& file, const std::string& title);
    ~TTextViewForm() override;

    // Shows what was added to the file since the last look (the viewer does this every
    // FollowIntervalMs while it is open). The view stays at the end when it was there.
    // A file that shrank or was replaced, or that grew by more than the tail shown, is
    // shown anew from its tail.
    void FollowFile();
    static constexpr int FollowIntervalMs = 500;

    QFrame* Panel1;
    QCheckBox* CheckBoxUseLog;
    QPlainTextEdit* Memo;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadTail();
    QString Decode(const std::string& bytes) const;
    void CheckBoxUseLogClick();
    bool MemoKeyDown(QKeyEvent* event);
    void FormShow();
    void FormClose();
    void SavePosition();

    bool savePosition_ = false;
    bool oem_;
    std::string file_;
    // The file's length when it was last read: what the memo shows ends there.
    std::uint32_t shownEnd_ = 0;
    QTimer* follow_;
};

// The open log viewer, or nullptr when none is open.
extern TTextViewForm* TextViewForm;
