#pragma once

#include <functional>

class QDialog;

// The one place where the program's modal dialogs run. Tests set an answer that plays
// the user's part (reads the dialog, types, presses keys) instead of a nested event
// loop, so that the code behind the dialog goes on exactly as after a real answer.
class TModalHook {
public:
    using TAnswer = std::function<void(QDialog& dialog)>;

    // From now on every dialog run through Exec is shown and handed to answer; an empty
    // answer restores the normal modal loop.
    static void SetAnswer(TAnswer answer);

    // Shows dialog modally and returns its result code (QDialog::Accepted or
    // QDialog::Rejected). With an answer set, the answer runs in place of the loop; a
    // dialog that the answer leaves open is closed with QDialog::Rejected.
    static int Exec(QDialog& dialog);
};
