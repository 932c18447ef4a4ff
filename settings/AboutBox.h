#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace settings {

// The program's name, version, release date and author, and a link to the manual page of the program
// folder. Modeless; deletes itself on close.
class AboutBox : public QWidget {
public:
    explicit AboutBox(QWidget* parent);

    void OpenManual();

    QLabel* lblName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblRelease = nullptr;
    QLabel* lblAuthor = nullptr;
    QLabel* lblManual = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace settings
