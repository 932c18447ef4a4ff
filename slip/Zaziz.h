#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QString>

namespace slip {

// The slip entry screen: the main screen of the program, open for the whole run.
class Zaziz : public QMainWindow {
    Q_OBJECT
public:
    struct StartupInputs {
        QString programFolder;
        bool developmentRun = false;
    };

    explicit Zaziz(QWidget* parent = nullptr);
    ~Zaziz() override;

    // The load steps: show, decide the data locations, open both databases, read the settings,
    // upgrade the schema, prepare the screen. False (after telling the user) when a database cannot
    // be opened; then nothing has been written anywhere.
    bool Load(const StartupInputs& inputs);
    void FormInit();

    QLabel* lbl自社名 = nullptr;
    QLabel* lbl自社情報 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OpenDatabases();
    void CloseDatabases();
};

} // namespace slip
