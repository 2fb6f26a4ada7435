#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QPlainTextEdit;

// The log viewer: a snapshot of the end of a text file, and the switch of the message
// log. It is a window of its own (not modal), freed when it closes.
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

    QFrame* Panel1;
    QCheckBox* CheckBoxUseLog;
    QPlainTextEdit* Memo;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadTail(bool oem, const std::string& file);
    void CheckBoxUseLogClick();
    bool MemoKeyDown(QKeyEvent* event);
    void FormShow();
    void FormClose();
    void SavePosition();

    bool savePosition_ = false;
};

// The open log viewer, or nullptr when none is open.
extern TTextViewForm* TextViewForm;
