/*
 * Shows a QString unchanged in the message box; the QPointer turns the delete into a no-op if the
 * box died during Exec.
 */
#include "dialogs/TellUser.h"

#include "dialogs/ModalHook.h"
#include "dialogs/UFMessage.h"

#include <QLabel>
#include <QPointer>

void TellUser(QWidget* owner, const QString& text) {
    QPointer<TFormMessage> form = new TFormMessage(owner);
    form->Label1->setText(text);
    TModalHook::Exec(*form);
    delete form;
}
