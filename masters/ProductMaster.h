#pragma once

#include "masters/MasterList.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class ComboBox;
class DataGrid;
class DropDown;
class NumberBox;
class TextBox;
} // namespace ui

namespace masters {

// Puts a product onto the current line of the slip; empty values (an empty text, a null value) leave
// the line's cell as it is.
using ProductHandOver = std::function<void(const QString& product, const QString& unit, const QVariant& price,
    const QVariant& exempt, const QString& reading, const QVariant& reduced)>;

// The product screen: the list of 商品マスタ in a grid over the work table w商品マスタ, a detail panel
// for one product, and the hand-over of a product to the slip. Modeless; stays open after a hand-over
// so that several lines can be filled; deletes itself on close.
class Frm商品情報 : public QWidget {
public:
    Frm商品情報(QWidget* parent, ProductHandOver putProduct);
    ~Frm商品情報() override;

    void FormInit();
    void Clear商品情報();
    void Read単位();
    void Read商品マスタ();
    bool NameFits(const QString& name);
    void Entry商品情報();
    void Delete商品();
    void Entry商品詳細();
    void Delete商品詳細();
    void Open商品詳細();
    void Clear商品詳細();
    void Select商品();
    // Stores the products of a CSV file into the master, then lists the whole master.
    void Import商品CSV();

    // Reading products from the sales program named in the settings, in place of the list; the master
    // itself changes only when the list is stored with 登録.
    void Read商品リンク();
    void ReadOrbi商品情報();
    void ReadPella商品情報();
    void ReadRinto商品情報();
    void ReadSuvi商品情報();
    void ReadTarn商品情報();

    // Grid columns, counted from 0.
    static constexpr int Colチェック = 0;
    static constexpr int Col品名 = 1;
    static constexpr int Col単位 = 2;
    static constexpr int Col単価 = 3;
    static constexpr int Col非課税 = 4;
    static constexpr int Colふりがな = 5;
    static constexpr int Col軽減 = 6;

    ui::TextBox* txt品名 = nullptr;
    ui::TextBox* txtかな = nullptr;
    ui::DataGrid* Grid商品マスタ = nullptr;
    QFrame* CnSyohinMsg = nullptr;
    QLabel* LblSyohinMsg = nullptr;
    QPushButton* cmd読込 = nullptr;
    QPushButton* cmdCSV出力 = nullptr;
    QPushButton* cmdCSV取込 = nullptr;
    QPushButton* cmd登録 = nullptr;
    QPushButton* cmd削除 = nullptr;
    QPushButton* cmdクリア = nullptr;
    QPushButton* cmd商品参照 = nullptr;
    QPushButton* cmd選択 = nullptr;
    QPushButton* cmd詳細 = nullptr;
    QPushButton* cmd閉じる = nullptr;

    QFrame* Cn商品詳細 = nullptr;
    ui::TextBox* txt品名詳細 = nullptr;
    ui::TextBox* txtかな詳細 = nullptr;
    ui::ComboBox* cmb単位 = nullptr;
    ui::NumberBox* num単価 = nullptr;
    QCheckBox* Chk非課税 = nullptr;
    QCheckBox* Chk軽減税率 = nullptr;
    QPushButton* cmd商品登録 = nullptr;
    QPushButton* cmd削除詳細 = nullptr;
    QPushButton* cmdクリア詳細 = nullptr;
    QPushButton* cmd詳細閉じる = nullptr;

private:
    DetailRead detailRead_; // the row the detail panel was last opened on
    void BuildListPanel();
    void BuildDetailPanel();
    void ConnectEvents();
    void NameForAccessibility();
    void SetNumberFormats();
    void ShowBusy(const QString& text);
    void HideBusy();
    void ReadLinkedProducts(const QString& order, const QString& readingField);
    void cmd登録_Click();
    void cmd詳細閉じる_Click();

    ProductHandOver putProduct_;
    std::unique_ptr<ui::DropDown> DD単位参照;
};

} // namespace masters
