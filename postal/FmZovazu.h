#pragma once

#include "postal/ResultArray.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <utility>

class QFrame;
class QLabel;
class QPushButton;
class QTableView;

namespace db {
class Database;
class Recordset;
} // namespace db

namespace ui {
class ComboBox;
class TextBox;
} // namespace ui

namespace postal {

struct ModZovazu;

// A home area such as "大阪府大阪市北区" split into prefecture and city at the first 県, else 道,
// else 府, else 都; no such mark gives two empty texts.
std::pair<QString, QString> SplitLocalEria(const QString& area);

// The postal code search screen: finds an address in the postal dictionary by code, by reading, or by
// prefecture, city and town, and leaves the chosen code and address in the component's storage.
class FmZovazu : public QDialog {
public:
    explicit FmZovazu(ModZovazu& component);
    ~FmZovazu() override;

    // Loads the screen afresh, shows it modally and unloads it when it closes. Throws db::Error when a
    // database cannot be opened; the screen then does not appear.
    void ShowModal();
    // Opens both databases and fills the screen; closes both databases again.
    void Form_Load();
    static std::unique_ptr<db::Database> OpenCallersData(const QString& pathOrServer);
    void Form_Unload();

    void Clear郵便検索();
    void read都道府県();
    void ChkLocalEria();
    void read市町村();
    void read町名();
    void ReadGrid町名();
    void Seek郵便番号();
    void Seek市町村かな(int mode);
    QString Get都道府県名(const QString& kana);
    QString Get市町村名(const QString& kana);
    QString Get町名(const QString& kana);

    void cmd検索_Click();
    void cmdクリア_Click();
    void cmd選択_Click();
    void Grid_Click();
    void Grid_RowColChange();

    ui::TextBox* TXT郵便番号 = nullptr;
    ui::ComboBox* cmb都道府県 = nullptr;
    ui::ComboBox* cmb市町村 = nullptr;
    ui::ComboBox* cmb町名 = nullptr;
    ui::TextBox* TXT番地 = nullptr;
    ui::TextBox* TXT市町村かな = nullptr;
    ui::TextBox* TXT町名かな = nullptr;
    QPushButton* cmd検索 = nullptr;
    QPushButton* cmdクリア = nullptr;
    QPushButton* cmd選択 = nullptr;
    QPushButton* cmd閉じる = nullptr;
    QLabel* lblキーセット = nullptr;
    QTableView* Grid = nullptr;
    QFrame* Msg検索 = nullptr;
    // Tells the user that a search found more rows than the grid takes.
    QLabel* lbl件数超過 = nullptr;

    // The grid's array, made once per loaded component and reused by every search.
    ResultArray array;

    // The type-ahead buffers of the three combos: the half-width kana typed so far.
    QString buf都道府県;
    QString buf市町村;
    QString buf町名;

    // Closing by any way but 選択 leaves an empty result.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The three combos share their key handling; a level names one of them.
    enum Level { Level都道府県, Level市町村, Level町名, Levels };

    void FormInit();
    void BuildAddressFrame();
    void BuildButtonFrame();
    void BuildReadingFrame();
    void BuildGrid();
    void SetTabOrder();
    void NameForAccessibility();
    void ConnectEvents();

    bool Form_KeyDown(QKeyEvent* event);
    bool TXT郵便番号_KeyDown(QKeyEvent* event);
    bool TXT町名かな_KeyDown(QKeyEvent* event);
    bool Combo_KeyDown(Level level, QKeyEvent* event);
    void Combo_TypeAhead(Level level, const QString& keyText);
    void Combo_Selected(Level level);
    QString GetName(Level level, const QString& kana);
    QString& Buffer(Level level);

    void FillGrid(const RowBuffer& buffer);
    void CopyCurrentCode();
    ResultRow CurrentRow() const;
    QString FirstName(db::Database& database, const QString& sql, const QString& field);

    ModZovazu& component_;
    std::unique_ptr<db::Database> dbData_;
    std::unique_ptr<db::Database> dbYubin_;
    std::array<ui::ComboBox*, Levels> combos_ {};
};

} // namespace postal
