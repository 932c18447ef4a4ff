#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {
class ComboBox;
class DataGrid;
} // namespace ui

namespace masters {

// The code table screen: one short list (units or staff names) of 30 positions at a time, edited in
// a grid over the work table wコードマスタ and stored into コードマスタ. Modeless; deletes itself on close.
class CodeMaster : public QWidget {
public:
    explicit CodeMaster(QWidget* parent = nullptr);
    ~CodeMaster() override;

    void FormInit();
    void Clearコード明細();
    void Readコードマスタ();
    void Entryコードマスタ(bool ask, const QString& kind);
    void Deleteコードマスタ();

    // Grid columns, counted from 0.
    static constexpr int Col行番号 = 0;
    static constexpr int Colチェック = 1;
    static constexpr int Colcode = 2;
    static constexpr int Col名称 = 3;

    ui::ComboBox* cmb区分 = nullptr;
    ui::DataGrid* Gridコードマスタ = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* cmd読込 = nullptr;
    QPushButton* cmdCSV出力 = nullptr;
    QPushButton* cmd登録 = nullptr;
    QPushButton* cmd削除 = nullptr;
    QPushButton* cmdクリア = nullptr;
    QPushButton* cmd閉じる = nullptr;

private:
    void BuildControls();
    void ConnectEvents();
    void ConnectGridEvents();
    void NameForAccessibility();
    void cmd読込_Click();
    void cmdクリア_Click();
    bool cmb区分_Key(int key, const QString& text);
    bool Grid_Key(int key);
    void ToggleCheck();
    QString Kind() const;
};

} // namespace masters
