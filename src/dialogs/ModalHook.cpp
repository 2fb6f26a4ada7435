#include "dialogs/ModalHook.h"

#include <QDialog>

#include <utility>

namespace {

TModalHook::TAnswer& CurrentAnswer() {
    static TModalHook::TAnswer answer;
    return answer;
}

} // namespace

void TModalHook::SetAnswer(TAnswer answer) {
    CurrentAnswer() = std::move(answer);
}

int TModalHook::Exec(QDialog& dialog) {
    if (!CurrentAnswer()) {
        return dialog.exec();
    }
    // A copy, so that an answer may replace itself while it runs.
    const TAnswer answer = CurrentAnswer();
    dialog.setModal(true);
    dialog.show();
    answer(dialog);
    if (dialog.isVisible()) {
        dialog.done(QDialog::Rejected);
    }
    return dialog.result();
}
