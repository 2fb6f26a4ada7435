#pragma once

#include <QApplication>

// The program's application object: an exception that escapes an event handler is
// shown to the user in the message window instead of ending the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Tells the user about the exception being handled (call inside a catch block).
void ShowException(QWidget* owner);
