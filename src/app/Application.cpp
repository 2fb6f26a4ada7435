/*
 * Passes every event through a try block so that an exception escaping a handler goes to TellUser
 * through ShowException and the event counts as unhandled, rather than ending the program.
 */
#include "app/Application.h"

#include "dialogs/TellUser.h"

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(activeWindow());
        return false;
    }
}

void ShowException(QWidget* owner) {
    QString text;
    try {
        // Rethrows the exception now being handled so that its type can be told apart; called
        // outside any catch block, this ends the program.
        throw;
    } catch (const std::exception& failure) {
        text = QString::fromLocal8Bit(failure.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error occurred.");
    }
    TellUser(owner, text);
}
