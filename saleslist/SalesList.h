#pragma once

#include "core/Tax.h"
#include "saleslist/SalesListStore.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class ComboBox;
class DataGrid;
class DateBox;
class NumberBox;
} // namespace ui

namespace saleslist {

// Shows a registered slip on the slip screen and brings that screen up; an empty number only brings it up.
using SlipOpener = std::function<void(const QString& number)>;
// Copies a slip of the linked sales program onto the slip screen and brings that screen up.
using LinkedSlipOpener = std::function<void(const QString& number)>;

// The sales list: registered slips by customer and period in a grid over the work table w売上一覧, their
// total, the printed list, and the way back to a listed slip. Modeless; deletes itself on close.
class Fr売上一覧 : public QWidget {
public:
    Fr売上一覧(QWidget* parent, SlipOpener openSlip, LinkedSlipOpener openLinkedSlip = {});
    ~Fr売上一覧() override;

    // What the slip screen's list button does: the slip's customer (when not empty) and the month of the
    // slip's date (when there is one) become the conditions, the screen comes up and the list is read.
    void OpenFor(const QString& customer, std::optional<QDate> slipDate);

    void FormInit();
    void Clear売上一覧();
    void ClearGrid売上一覧();
    void AddCmb顧客名();
    void Read売上一覧();
    void Print売上一覧();
    // The rows as listed, dates as shown and totals as plain numbers, to a CSV file.
    void Export売上一覧();
    void Open伝票();

    // The slips of the sales program named in the settings, by the same conditions.
    void Read伝票リンク();
    void ReadOrbi伝票情報();
    void ReadPella伝票情報();
    void ReadRinto伝票情報();
    void ReadSuvi伝票情報();
    void ReadTarn伝票情報();

    // The list holds slips of the linked program rather than this program's own.
    bool g伝票リンク表示 = false;

    // Grid columns, counted from 0. The check column is the user's own note; 入金済 is stored with the slip.
    static constexpr int Colチェック = 0;
    static constexpr int Col入金済 = 1;
    static constexpr int Col日付 = 2;
    static constexpr int Col伝票番号 = 3;
    static constexpr int Col顧客名 = 4;
    static constexpr int Col合計 = 5;

    ui::ComboBox* cmb顧客名 = nullptr;
    ui::DateBox* txt開始 = nullptr;
    QLabel* lbl期間区切り = nullptr;
    ui::DateBox* txt終了 = nullptr;
    ui::NumberBox* txt売上合計 = nullptr;
    ui::NumberBox* txt売掛残 = nullptr; // the listed slips not yet paid
    QCheckBox* chk未入金のみ = nullptr;
    QLabel* lbl税率別 = nullptr; // the listed slips' taxable sums and tax per rate, one line each
    ui::DataGrid* Grid売上一覧 = nullptr;
    QFrame* CnButtons = nullptr;
    QPushButton* cmd閉じる = nullptr;
    QPushButton* cmd読込 = nullptr;
    QPushButton* cmd印刷 = nullptr;
    QPushButton* cmdリンク参照 = nullptr;
    QPushButton* cmdクリア = nullptr;
    QPushButton* cmd伝票リンク = nullptr;
    QPushButton* cmdCSV出力 = nullptr;
    QFrame* CnMsg = nullptr;
    QLabel* lblMsg = nullptr;

private:
    void BuildConditions();
    void BuildButtons();
    void ConnectEvents();
    void NameForAccessibility();
    void PlacePeriod(bool era);
    ListFilter Filter() const;
    void Mark入金済(int row, const QVariant& paid, bool& cancel);
    bool StorePaidMark(int slip, bool paid);
    void Read売掛残();
    void ReadLinkedList();
    void ReadTotal();
    void ReadRateTotals();
    void ShowRateTotals(std::vector<core::RateTotal> totals);

    SlipOpener openSlip_;
    LinkedSlipOpener openLinkedSlip_;
    std::vector<core::RateTotal> rateTotals_;
};

} // namespace saleslist
