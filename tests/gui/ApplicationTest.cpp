/*
 * Tests that TApplication catches an exception thrown by an event handler, shows its text in a
 * message dialog and keeps handling events. TThrower throws on a User event. A modal hook answers
 * the dialog and records its label text instead of blocking.
 */
#include "app/Application.h"

#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// An object whose event handler throws what it is told to.
class TThrower : public QObject {
public:
    // The fault runs only for QEvent::User; other events go straight to QObject.
    explicit TThrower(std::function<void()> fault) : fault_(std::move(fault)) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            fault_();
        }
        return QObject::event(event);
    }

private:
    std::function<void()> fault_;
};

} // namespace

// The application object keeps the program alive when an event handler throws, and
// tells the user what went wrong.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    // Clears the dialog answer so later tests do not answer through a lambda holding this test's
    // local list.
    void cleanup() { TModalHook::SetAnswer({}); }

    void exceptionFromHandlerIsShown_data() {
        QTest::addColumn<std::function<void()>>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("settings are damaged"); })
            << "settings are damaged";
        QTest::newRow("anything else")
            << std::function<void()>([] { throw 42; }) << "An unexpected error occurred.";
    }

    void exceptionFromHandlerIsShown() {
        QFETCH(std::function<void()>, fault);
        QFETCH(QString, message);
        QStringList shown;
        // The hook accepts each modal dialog at once, so the test never waits for input. A dialog
        // that is not a TFormMessage is recorded as "<other dialog>".
        TModalHook::SetAnswer([&shown](QDialog& dialog) {
            auto* box = qobject_cast<TFormMessage*>(&dialog);
            shown << (box ? box->Label1->text() : QStringLiteral("<other dialog>"));
            dialog.accept();
        });
        TThrower thrower(fault);
        QEvent event(QEvent::User);
        // sendEvent returns false after the throw.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
        QCOMPARE(shown, QStringList{message});

        // The application goes on handling events.
        QEvent quiet(QEvent::None);
        // An event that does not throw shows no second dialog, so the count stays at 1.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &quiet));
        QCOMPARE(shown.size(), 1);
    }
};

int main(int argc, char** argv) {
    // The test must run under TApplication, since the handling under test belongs to it.
    TApplication application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
