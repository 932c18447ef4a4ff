#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace db {
class Database;
}

namespace conversion {

// Brings the data of the releases before 2.00 (the Access 97 file ZazizData.mdb in the data folder)
// into the current data database: settings and masters are merged row by row, old rows over current
// rows with the same key, current rows without an old counterpart kept. The ledger is merged slip by
// slip: an old slip comes over whole (header and lines) unless the current file holds a different slip
// (another customer or day) under its number, which is then kept and named when the run ends. The slip
// counter keeps the larger of the two. Modeless, one instance.
class Frmデータ変換 : public QWidget {
public:
    explicit Frmデータ変換(QWidget* parent = nullptr);
    ~Frmデータ変換() override;

    // Opens the screen, or brings the open one to the front.
    static Frmデータ変換* Open(QWidget* parent);

    // The whole conversion. True when every step was merged; a step that fails is rolled back, told
    // to the user and ends the run (the steps before it stay merged).
    bool ExecChg97to2000();

    QFrame* pnlTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Lbl説明 = nullptr;
    QPushButton* cmd実行 = nullptr;
    QPushButton* cmd閉じる = nullptr;

private:
    void BuildControls();
    void ShowProgress(const QString& text);

    // The old slips that the last header step left out, by number (none for a slip without one).
    std::vector<std::optional<qlonglong>> keptSlips_;
};

} // namespace conversion
