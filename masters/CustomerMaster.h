#pragma once

#include "masters/MasterList.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class ComboBox;
class DataGrid;
class TextBox;
} // namespace ui

namespace masters {

// Puts a customer into the slip's header; an empty value leaves that box of the slip as it is.
using CustomerHandOver = std::function<void(
    const QString& name, const QString& address, const QString& postalCode, const QString& telephone)>;

// The customer screen: the list of 顧客マスタ in a two-pane grid over the work table w顧客マスタ, a
// detail panel for one customer, and the hand-over of a customer to the slip, which closes the screen.
// Modeless; deletes itself on close.
class 顧客情報 : public QWidget {
public:
    // programFolder is where the postal search plugin is looked for.
    顧客情報(QWidget* parent, CustomerHandOver putCustomer,
        QString programFolder = QCoreApplication::applicationDirPath());

    void FormInit();
    void Clear顧客情報();
    void Read顧客マスタ();
    void Entry顧客情報();
    void Delete顧客();
    void Open顧客詳細();
    void Entry顧客詳細();
    void Delete顧客詳細();
    void Clear顧客詳細();
    void Close顧客詳細();
    void Select顧客();
    // Stores the customers of a CSV file into the master, then lists the whole master.
    void Import顧客CSV();

    // Reading customers from the other program named in the settings, in place of the list; the master
    // itself changes only when the list is stored with 登録.
    void Read顧客リンク();
    void ReadWexa顧客情報();
    void ReadYuno顧客情報();
    void ReadZamo顧客情報();
    void ReadOrbi顧客情報();
    void ReadPella顧客情報();
    void ReadRinto顧客情報();
    void ReadSuvi顧客情報();
    void ReadTarn顧客情報();

    // Grid columns, counted from 0.
    static constexpr int Colチェック = 0;
    static constexpr int Col顧客名 = 1;
    static constexpr int Col住所 = 2;
    static constexpr int Col郵便番号 = 3;
    static constexpr int Col電話番号 = 4;
    static constexpr int Colふりがな = 5;
    static constexpr int Col敬称 = 6;

    ui::TextBox* txt顧客名 = nullptr;
    ui::TextBox* txtかな = nullptr;
    ui::TextBox* txt住所 = nullptr;
    // Left pane (check mark and name); the right pane shows the same rows from 住所 on.
    ui::DataGrid* Grid顧客マスタ = nullptr;
    ui::DataGrid* Grid顧客マスタ右 = nullptr;
    QFrame* CnKokyakuMsg = nullptr;
    QLabel* LblKokyakuMsg = nullptr;
    QPushButton* cmd読込 = nullptr;
    QPushButton* cmdCSV出力 = nullptr;
    QPushButton* cmdCSV取込 = nullptr;
    QPushButton* cmd登録 = nullptr;
    QPushButton* cmd削除 = nullptr;
    QPushButton* cmdクリア = nullptr;
    QPushButton* cmdリンク参照 = nullptr;
    QPushButton* cmd選択 = nullptr;
    QPushButton* cmd詳細 = nullptr;
    QPushButton* cmd閉じる = nullptr;

    QFrame* Cn顧客詳細 = nullptr;
    ui::TextBox* txt顧客名詳細 = nullptr;
    ui::TextBox* txtかな詳細 = nullptr;
    ui::TextBox* txt郵便番号 = nullptr;
    ui::TextBox* txt住所詳細 = nullptr;
    ui::TextBox* txt電話番号 = nullptr;
    ui::ComboBox* cmb敬称 = nullptr;
    QPushButton* cmd郵便番号 = nullptr;
    QPushButton* cmd登録詳細 = nullptr;
    QPushButton* cmd削除詳細 = nullptr;
    QPushButton* cmdクリア詳細 = nullptr;
    QPushButton* cmd閉じる詳細 = nullptr;

private:
    DetailRead detailRead_; // the row the detail panel was last opened on
    void BuildListPanel();
    void BuildGrid();
    void BuildButtons();
    void BuildDetailPanel();
    void ConnectEvents();
    void NameForAccessibility();
    void ShowBusy(const QString& text);
    void HideBusy();
    void ReadLinkedCustomers(const QString& telephoneField);
    void cmd登録_Click();
    void cmd郵便番号_Click();
    void txt郵便番号_Leave();

    CustomerHandOver putCustomer_;
    QString programFolder_;
};

} // namespace masters
