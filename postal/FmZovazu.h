#pragma once

#include "postal/ResultArray.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QTableView;

namespace db {
class Database;
class Error;
} // namespace db

namespace ui {
class ComboBox;
class TextBox;
} // namespace ui

namespace postal {

struct ModZovazu;

// Tells a database failure in the component's own box: what could not be done, the cause in plain words
// (the engine's summary, else unknownCause), and the engine's words and statement in 詳細.
void TellDatabaseFailure(
    QWidget* owner, const QString& what, const QString& unknownCause, const db::Error& error);

// The postal code search screen: finds an address in the postal dictionary by code, by reading, or by
// prefecture, city and town, and leaves the chosen code and address in the component's storage.
class FmZovazu : public QDialog {
public:
    explicit FmZovazu(ModZovazu& component);
    ~FmZovazu() override;

    // Loads the screen afresh, shows it modally and unloads it when it closes. Throws db::Error when a
    // database cannot be opened or its first lists read; the screen then does not appear.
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
    // The first name whose reading begins with the kana, empty when there is none; nothing when the
    // read failed, which has been told.
    std::optional<QString> Get都道府県名(const QString& kana);
    std::optional<QString> Get市町村名(const QString& kana);
    std::optional<QString> Get町名(const QString& kana);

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
    std::optional<QString> GetName(Level level, const QString& kana);
    QString& Buffer(Level level);

    void FillGrid(const RowBuffer& buffer);
    void CopyCurrentCode();
    ResultRow CurrentRow() const;
    std::optional<QString> NameOrTell(const std::function<QString()>& read);

    ModZovazu& component_;
    std::unique_ptr<db::Database> dbData_;
    std::unique_ptr<db::Database> dbYubin_;
    std::array<ui::ComboBox*, Levels> combos_ {};
};

} // namespace postal
