#pragma once

#include "core/Backup.h"
#include "masters/MasterStore.h"
#include "platform/db/Money.h"
#include "slip/Calculation.h"
#include "slip/KeptSlip.h"
#include "slip/SlipStore.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class ComboBox;
class DataGrid;
class DateBox;
class DropDown;
class MemoBox;
class NumberBox;
class TextBox;
} // namespace ui

namespace db {
class Database;
class Error;
} // namespace db

namespace print {
struct SlipOnScreen;
}

namespace masters {
class CodeMaster;
class Frm商品情報;
class 顧客情報;
} // namespace masters

namespace saleslist {
class Fr売上一覧;
}

namespace slip {

struct StoredHeader;
struct StoredLine;

// The slip entry screen: the main screen of the program, open for the whole run. It edits one slip at
// a time; the slip's lines live in the work table w明細, which the detail grid shows.
class Zaziz : public QMainWindow {
    Q_OBJECT
public:
    struct StartupInputs {
        QString programFolder;
        bool developmentRun = false;
        QString server; // the server the data lives on; empty for the data file
    };

    // The slip's lines: the rows of w明細.
    static constexpr int WorkLines = 30;

    // Wide enough for "2026/12/12" and the era form beside the calendar button, up to the slip number.
    static constexpr int DateBoxWidth = 1700;

    // The columns of the detail grid.
    enum DetailColumn {
        Col行番号,
        Col品名,
        Col数量,
        Col単位,
        Col単価,
        Col金額,
        Col非課税,
        Col軽減,
        Colふりがな
    };

    explicit Zaziz(QWidget* parent = nullptr);
    ~Zaziz() override;

    // The load steps: show, decide the data locations, open both databases, read the settings,
    // upgrade the schema, prepare the screen and start a new slip. False (after telling the user)
    // when a database cannot be opened; then nothing has been written anywhere.
    bool Load(const StartupInputs& inputs);
    // Waits for the work the screen runs off its thread (the day's backup) to end.
    void FinishBackgroundWork();
    // Puts a checked copy of the data in the data database's place and shows it: the other screens
    // close, the databases reopen and an empty slip starts. False (and told) when the file stays.
    bool RestoreData(const QString& copy);
    void FormInit();

    // The slip on screen.
    void Clear売伝(bool newSlip);
    void Clear払込取扱票();
    // The transfer-form entries as the settings hold them; the settings screen calls it when it has
    // stored the row, so that the page never shows (and registration never writes back) older values.
    void Show払込取扱票設定();
    void Clear明細ワーク();
    void SetDD品名();
    void Read単位();
    void AddCmb顧客名();
    void Read担当();
    void Calc明細();
    // The consumption-tax rates of the slip's date, today's while the date box is empty.
    core::TaxRates SlipRates() const;
    // The figures of the lines on screen at the slip's rates.
    SlipFigures ComputeFiguresOnScreen() const;
    std::optional<SlipFigures> FiguresOnScreen();

    // Registration.
    bool EntryCheck();
    // Registers the slip on screen; whenStored runs with the number it was stored under, before the
    // notice and the next slip.
    bool Entry売伝(const std::function<void(int)>& whenStored = {});

    // Editing the lines and the header.
    void Grid明細_BeforeColUpdate(int row, int column, QVariant& value, bool& cancel);
    void Grid明細_AfterColUpdate(int row, int column);
    void Grid明細_BeforeUpdate(QVariantMap& values);
    bool Grid明細_KeyPress(QKeyEvent* event);
    void DD商品参照_Picked(const QVariantMap& product);
    void cmb顧客名_Leave();
    void cmb担当_Leave();
    void txt郵便番号_Leave();
    void dt日付_Leave();

    // What other screens put into this one. The product master's choice fills what it knows of the
    // product into the current line and recomputes the slip.
    void Put顧客(
        const QString& name, const QString& address, const QString& postalCode, const QString& telephone);
    void Put商品(const QString& product, const QString& unit, const QVariant& price, const QVariant& exempt,
        const QString& reading, const QVariant& reduced);
    void Put伝票番号(const QString& number);

    // Reading, browsing, deleting.
    void Read売伝();
    void Delete売伝();

    // A slip of the sales program named in the settings, by the number in txtNo, copied onto the screen
    // as a new slip of this program.
    void Readリンク売伝();
    void ReadOrbi売伝();
    void ReadPella売伝();
    void ReadRinto売伝();
    void ReadSuvi売伝();
    void ReadTarn売伝();

    // Event handlers, named after the control and the event.
    void txtNo_Leave();
    void cmd前伝票_Click();
    void cmd次伝票_Click();
    void cmd削除_Click();
    void cmdクリア_Click();
    void cmd登録_Click();
    void cmd登録閉じる_Click();
    void cmd登録サブ_Click();
    void cmd登録印刷_Click();
    void cmdプレビュー_Click();
    void cmd印刷_Click();
    void cmd取扱票クリア_Click();
    void cmdマニュアル_Click();
    void cmd郵便番号_Click();
    void cmdコード_Click();
    void cmd商品_Click();
    void cmd顧客_Click();
    void cmd一覧_Click();
    void cmd自社_Click();

    // What printing reads of the slip on screen.
    std::optional<print::SlipOnScreen> PrintSource(bool preview);
    bool PrintShownSlip(bool preview);

    // The slip number as a whole number, when the field holds one (full-width digits too).
    std::optional<int> SlipNumber() const;

    // True while the slip on screen holds something the user typed or changed that is not registered.
    bool HasUnregisteredChanges() const;

    QTabWidget* tab = nullptr;

    QLabel* lbl伝票タイトル = nullptr;
    QLabel* lbl自社名 = nullptr;
    QLabel* lbl自社情報 = nullptr;
    QLabel* lblメモタイトル = nullptr;
    ui::TextBox* txtNo = nullptr;
    ui::DateBox* dt日付 = nullptr;
    ui::ComboBox* cmb担当 = nullptr;
    ui::ComboBox* cmb顧客名 = nullptr;
    ui::ComboBox* cmb敬称 = nullptr;
    ui::TextBox* txt郵便番号 = nullptr;
    ui::TextBox* txt顧客住所 = nullptr;
    ui::TextBox* txt顧客電話番号 = nullptr;
    ui::MemoBox* txtメモ = nullptr;
    ui::NumberBox* num税抜計 = nullptr;
    ui::NumberBox* num消費税 = nullptr;
    ui::NumberBox* num合計 = nullptr;
    // The taxable sum and the tax of each rate, shown when the slip has reduced-rate lines or the
    // settings hold a registration number.
    QLabel* lbl税率別 = nullptr;
    ui::DataGrid* Grid明細 = nullptr;
    std::unique_ptr<ui::DropDown> DD商品参照;
    std::unique_ptr<ui::DropDown> DD単位参照;

    QPushButton* cmd閉じる = nullptr;
    QPushButton* cmd登録 = nullptr;
    QPushButton* cmd削除 = nullptr;
    QPushButton* cmdクリア = nullptr;
    QPushButton* cmd一覧 = nullptr;
    QPushButton* cmd自社 = nullptr;
    QPushButton* cmd顧客 = nullptr;
    QPushButton* cmd商品 = nullptr;
    QPushButton* cmdコード = nullptr;
    QPushButton* cmd前伝票 = nullptr;
    QPushButton* cmd次伝票 = nullptr;
    QPushButton* cmd郵便番号 = nullptr;
    QPushButton* cmdマニュアル = nullptr;

    QFrame* Cn登録選択 = nullptr;
    QPushButton* cmd登録印刷 = nullptr;
    QPushButton* cmd登録サブ = nullptr;
    QPushButton* cmdプレビュー = nullptr;
    QPushButton* cmd印刷 = nullptr;
    QPushButton* cmd登録閉じる = nullptr;

    QFrame* CnEntryMsg = nullptr;
    QLabel* lblMsg = nullptr;

    ui::TextBox* txt地域 = nullptr;
    ui::TextBox* txt私製承認 = nullptr;
    ui::MemoBox* txt特殊取扱 = nullptr;
    ui::MemoBox* txt通信欄 = nullptr;
    std::array<ui::TextBox*, 13> txt口座番号 {};
    std::array<QLabel*, 13> lbl口座番号 {};
    QLabel* lbl加入者名 = nullptr;
    QLabel* lbl加入者名1 = nullptr;
    QLabel* lbl顧客名 = nullptr;
    QLabel* lbl顧客名1 = nullptr;
    QLabel* lbl金額 = nullptr;
    QLabel* lbl金額1 = nullptr;
    QLabel* lbl顧客住所 = nullptr;
    QLabel* lbl顧客郵便番号 = nullptr;
    QLabel* lbl顧客電話番号 = nullptr;
    QLabel* lbl特殊取扱 = nullptr;
    QPushButton* cmd取扱票クリア = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout, one function per part of the screen.
    void BuildSlipPage(QWidget* page);
    void BuildCommandColumn(QWidget* tabArea);
    void BuildRegisterPanel(QWidget* page);
    void BuildTransferPage(QWidget* page);
    void SetTabOrder();
    void ConnectAccountBoxes();
    void ConnectEvents();
    void ConnectHeaderEvents();
    void LimitTypingToStoredLengths();
    void ConnectGridEvents();
    void NameForAccessibility();
    void SetLineAmount(int row);
    void SetLineAmount(int row, int changedColumn);
    bool AmountIsComputed(int row) const;
    std::optional<db::Money> AmountOfLine(int row) const;
    void FollowProductWithAmount(int row, bool amountWasComputed);
    bool RefuseBeyondMoneyLimit(int row, int column);
    void RefuseLineFigure(int row, int column);
    double UnroundedAmount(int row) const;
    void TellMoneyLimit();
    // Writes every value of a product into the current line, empty ones included.
    void WriteProductIntoLine(const QString& product, const masters::ProductValues& values);
    void EmptyLine(int row);
    void MirrorHeader();

    QString programFolder_;
    // The master screens, while they are open: a second click brings the open one to the front.
    QPointer<masters::CodeMaster> codeMaster_;
    QPointer<masters::Frm商品情報> productMaster_;
    QPointer<masters::顧客情報> customerMaster_;
    QPointer<saleslist::Fr売上一覧> salesList_;
    // A cell whose value was taken back keeps the cursor, whatever key stored it.
    bool keepCursor_ = false;
    bool figuresFailureTold_ = false; // until the lines can be summed again
    QTimer* keepTimer_ = nullptr;
    bool keepingFailureTold_ = false; // told once: the user cannot mend it while typing
    // How long typing pauses, in milliseconds, before the slip on screen is kept against a crash.
    static constexpr int KeepDelay = 300;
    bool amountWasComputed_ = false; // before the cell being stored changed

    // What the slip on screen is.
    struct ShownSlip {
        std::optional<int> number; // proposed for a new slip, or the number it was read under
        // Read from this program's ledger under that number: the 変更回数 it had then.
        std::optional<int> revision;
        bool proposed = false; // a new slip under the number the counter proposed
        int storedLines = 0; // the lines stored for it; more than the screen holds cannot be registered
        QStringList values; // what it held when it was started or read
        // Its reading failed: what the number holds is unknown, so nothing is registered under it until a
        // read succeeds.
        bool unread = false;
    };
    ShownSlip shown_;
    core::DailyBackupRunner dailyBackup_;
    // Transfer-form entries the user changed on the slip: only those go back into the settings.
    struct TransferEdits {
        bool region = false;
        bool approval = false;
        bool account = false;
    };
    TransferEdits transferEdits_;

    // Field events that reach the databases run only while they are open: closing the screen moves
    // the focus one last time after the databases have gone.
    std::function<void()> WhileOpen(std::function<void()> handler);
    bool ConfirmRegistration();
    bool ConfirmReplacing(int slip);
    bool TakesNumberAtRegistration() const;
    // Tells why the slip was not registered; true when the user asks to try again.
    [[nodiscard]] bool TellNotRegistered(int slip, const db::Error& error);
    void TellRegistered(const SlipEntry& entry, int slip);
    core::StoreResult<int> Store売伝(const SlipEntry& entry);
    std::optional<SlipEntry> ResolveConflict(const SlipEntry& entry, core::Change change);
    void RereadAfterConflict(int slip);
    bool ConfirmStoringOver(int slip, bool deleted);
    static SlipEntry UnderNewNumber(SlipEntry entry);
    static SlipEntry OverWhatIsStored(SlipEntry entry);
    bool ReadUnder(int slip) const;
    bool TellDeleteConflict(int slip, core::Change change);
    bool CheckLines();
    bool CheckLinesHaveProducts();
    std::optional<int> FirstLineWithLongProduct() const;
    QStringList AccountBoxes() const;
    void CloseRegisterPanel();
    bool OpenDatabases();
    // The steps after the databases open, at start-up and after a restore.
    void ShowOpenedData();
    void CloseDatabases();
    // Once a day, after the screen is ready: a failure is told once and the program goes on.
    void DailyBackup();
    // Until a company name is stored, each start offers the settings screen where it is set.
    void GuideFirstStart();
    void RefreshGrid();
    // The notice over the slip, with the busy cursor while it shows.
    void ShowNotice(const QString& text);
    void HideNotice();
    SlipEntry EntryOnScreen() const;
    TransferChanges TransferChangesOnScreen() const;
    void ShowFigure(ui::NumberBox* box, std::optional<db::Money> value);
    void ShowRateSplit(const SlipFigures& figures);
    void AddMissingSchema();
    void ShowNextNumber();
    void FillChoices(ui::DropDown* list, const QString& what, void (*fill)(db::Database&, db::Database&));

    // The slip on screen and whether it holds unregistered changes.
    void StartNewSlip();
    QStringList SlipValues() const;
    std::vector<QWidget*> HeaderFields() const;
    QStringList HeaderValues() const;
    void MarkUnchanged();
    void ConnectKeeping();
    void UpdateKeptSlip(bool keep);
    KeptSlip SlipToKeep() const;
    std::optional<KeptSlip> SlipKeptLastTime();
    bool RegisteredBeforeTheStop(const KeptSlip& kept);
    void OfferKeptSlip(const KeptSlip& kept);
    void ShowKeptSlip(const KeptSlip& kept);
    bool MayDiscardSlip(const QString& question);
    void ProgramFill(const std::function<void()>& fill);

    // Reading: each ledger has its reader (see Ledger.h); showing what was read is shared.
    void ReadLinkedSlip();
    void ShowStoredSlip(const StoredSlip& slip);
    void TellUnread(int slip, const db::Error& error);
    void ShowHeader(const StoredHeader& header);
    void ShowLines(const std::vector<StoredLine>& lines);
    void FinishReading(std::optional<int> slip, std::optional<int> revision, int storedLines);
    void ReadNumberField(bool evenTheSameNumber);
    QString ReadQuestion(int slip) const;
    void ShowOwnNumber();
    void GoToSlip(int slip);

    bool busyCursor_ = false; // set by ShowNotice, so that only its own HideNotice restores the cursor
};

} // namespace slip
