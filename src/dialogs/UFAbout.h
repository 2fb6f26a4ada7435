#pragma once

#include <QDialog>

#include <string>

class QFrame;
class QLabel;
class QPushButton;

// The About box: product name, version and notice line beside the program's picture.
class TFormAbout : public QDialog {
    Q_OBJECT

public:
    // Builds the box over owner with its texts in the current language. The version is
    // read from programFile (the running executable unless told otherwise); when it
    // cannot be read LabelVersion stays empty. FormAbout points at the box until it is
    // destroyed.
    explicit TFormAbout(QWidget* owner, const std::string& programFile = "/proc/self/exe");
    ~TFormAbout() override;

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* LabelProductName;
    QLabel* LabelVersion;
    QLabel* LabelCopyright;
    QPushButton* ButtonOK;
};

// The About box while it exists, else nullptr.
extern TFormAbout* FormAbout;

// Shows the About box modally over owner and frees it when it closes.
void ShowFormAbout(QWidget* owner);
