#pragma once

#include <QDialog>

#include <string>

class QFrame;
class QLabel;
class QPushButton;

// The message box: one text beside the program's picture and an OK button.
class TFormMessage : public QDialog {
    Q_OBJECT

public:
    // Builds the box over owner with its captions in the current language and an empty
    // Label1. FormMessage points at the box until it is destroyed.
    explicit TFormMessage(QWidget* owner);
    ~TFormMessage() override;

    QFrame* Panel2;
    QFrame* Panel3;
    QLabel* Image1;
    QLabel* Label1;
    QFrame* Panel1;
    QPushButton* ButtonOK;
};

// The message box while it exists, else nullptr.
extern TFormMessage* FormMessage;

// Tells the user text (8-bit ANSI text; line feeds start new lines, long lines wrap) in
// a modal message box over owner, and returns when the user has closed it.
void ShowFormMessage(QWidget* owner, const std::string& text);
