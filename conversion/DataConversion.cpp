/*
 * Runs the conversion of the old-format data file into the current data database from a single
 * modeless window. Open reuses the window while it exists, and the run button calls
 * ExecChg97to2000. That method checks that the old file exists and holds every old table, then
 * runs six merge steps in a fixed order, showing each step's progress text in the description
 * label. A busy cursor covers the reading and the steps and is restored before any message. The
 * slip numbers left out by the header step are kept on the window and listed in the completion
 * message.
 */
#include "conversion/DataConversion.h"

#include "conversion/OldData.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/ScreenParts.h"
#include "core/Screens.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignDatabase.h"
#include "platform/ui/Build.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <vector>

namespace conversion {

namespace {

using ui::Named;
using ui::PlaceTwips;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

const QString OldFileName = QStringLiteral("ZazizData.mdb");

const int ListedSlipNumbers = 20; // a longer list of kept slips is cut, with the count of the rest

// Lists at most ListedSlipNumbers numbers and adds a count for the rest: with 23 kept slips, the
// first 20 are joined and " ほか 3 件" follows. A slip without a number is shown by a fixed
// placeholder.
QString KeptSlipsText(const std::vector<SlipNumber>& kept)
{
    QStringList numbers;
    for (size_t i = 0; i < kept.size() && i < ListedSlipNumbers; ++i)
        numbers << (kept[i] ? QString::number(*kept[i]) : T("(番号なし)"));
    QString list = numbers.join(T("、"));
    if (kept.size() > ListedSlipNumbers)
        list += T(" ほか %1 件").arg(kept.size() - ListedSlipNumbers);
    return T("次の番号の伝票は、今のデータにも同じ番号で顧客名か日付の違う伝票があるため取り込まず、"
             "今の伝票をそのまま残しました。\n伝票番号: ")
        + list;
}

// Restores the cursor before anything is asked of the user.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    // The on_ flag makes a second call do nothing, so an early restore followed by the destructor
    // pops the application's override cursor only once.
    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

// The guarded pointer turns null once the window is deleted on close, so the next Open builds a
// new window.
QPointer<Frmデータ変換> openScreen;

} // namespace

Frmデータ変換::Frmデータ変換(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("データ変換"));
    BuildControls();
    Lbl説明->setText(QStringList { QStringLiteral("アクセス97からアクセス2000へのデータ変換を行います。"),
        QStringLiteral("旧形式のアクセス97のデータはアクセス2000と同じデータフォルダに置いてください。"),
        QStringLiteral("　Zaziz Ver 2.00 "
                       "より以前から使用している場合は「実行」ボタンを押してデータ変換を行ってください。"),
        QStringLiteral("　Zaziz を新規で使用する場合はデータ変換の必要はありません。") }
                         .join(QStringLiteral("\r\n")));
    connect(cmd実行, &QPushButton::clicked, this, [this] { ExecChg97to2000(); });
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    core::RegisterScreen(this);
}

Frmデータ変換::~Frmデータ変換() = default;

// Returns the window that is already open, if any, and ignores parent in that case.
Frmデータ変換* Frmデータ変換::Open(QWidget* parent)
{
    if (!openScreen)
        openScreen = new Frmデータ変換(parent);
    openScreen->show();
    openScreen->raise();
    openScreen->activateWindow();
    return openScreen;
}

void Frmデータ変換::BuildControls()
{
    resize(ui::Twips(7035), ui::Twips(3570));

    pnlTitle = Named(new QFrame(this), "pnlTitle");
    pnlTitle->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PlaceTwips(pnlTitle, 1380, 180, 4155, 555);
    Label1 = Named(new QLabel(QStringLiteral("データ変換  Access97 →Access2000"), pnlTitle), "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    auto* layout = new QVBoxLayout(pnlTitle);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Label1);

    Lbl説明 = Named(new QLabel(this), "Lbl説明");
    Lbl説明->setWordWrap(true);
    Lbl説明->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(Lbl説明, 360, 840, 6375, 1455);

    cmd実行 = ui::Button(this, "cmd実行", QStringLiteral("実　行"), QString());
    PlaceTwips(cmd実行, 4140, 2400, 1035, 945);
    cmd閉じる = ui::Button(
        this, "cmd閉じる", QStringLiteral("閉じる"), QStringLiteral("データ変換フォームを閉じます。"));
    PlaceTwips(cmd閉じる, 6060, 2400, 795, 945);

    pnlTitle->setAccessibleName(QStringLiteral("データ変換"));
    Label1->setAccessibleName(QStringLiteral("データ変換"));
    Lbl説明->setAccessibleName(QStringLiteral("説明"));
    cmd実行->setAccessibleName(QStringLiteral("実行"));
    cmd閉じる->setAccessibleName(QStringLiteral("閉じる"));
}

void Frmデータ変換::ShowProgress(const QString& text)
{
    Lbl説明->setText(text);
    // The steps run on the GUI thread without returning to the event loop, so the label is painted
    // at once rather than queued for later.
    Lbl説明->repaint();
}

bool Frmデータ変換::ExecChg97to2000()
{
    const QString path = core::app().paths.dataFolder + OldFileName;
    // When there is no old file, nothing is opened or changed and the result is false.
    if (!QFileInfo::exists(path)) {
        core::ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
            QStringLiteral("Access97のデータは見つかりませんでした。"), this);
        return false;
    }

    BusyCursor busy;
    // Reading a large old ledger takes a while: the user sees why the screen waits.
    ShowProgress(QStringLiteral("旧形式のデータを読み込んでいます････"));
    std::unique_ptr<db::Database> old;
    // Why the old file cannot be used; its summary (a damaged or missing table by name, a damaged file,
    // a format not known) is what the user reads.
    std::optional<db::Error> unusable;
    try {
        old = db::openForeign(path, OldTables());
        // A file without all the old tables is not the data of an older release: nothing is merged from it.
        QStringList missing;
        for (const QString& table : OldTables())
            if (!old->hasTable(table))
                missing << table;
        if (!missing.isEmpty()) {
            const QString problem
                = QStringLiteral("旧形式の Zaziz のデータではありません (%1 がありません)。")
                      .arg(missing.join(QStringLiteral("、")));
            // The missing-table case is built as an error shaped like a thrown one, so both kinds
            // of failure take the same report path below.
            unusable
                = db::Error(QDir::toNativeSeparators(path) + QLatin1Char('\n') + problem, 0, problem, path);
        }
    } catch (const db::Error& error) {
        unusable = error;
    }
    if (unusable) {
        // The cursor is restored before the failure dialog so the user is not shown a wait cursor
        // while being asked to respond.
        busy.restore();
        Lbl説明->clear();
        core::ShowFailure(QStringLiteral("旧形式のデータ (%1) を読めないため、データ変換を行えません。\n"
                                         "データは何も変更していません。")
                              .arg(OldFileName),
            *unusable, this);
        return false;
    }

    // The header step runs before the line step, so CnvUden compares against headers the header
    // step already updated and takes the same slips it took.
    const struct {
        const char* progress;
        const char* what;
        std::function<void(db::Database& data, db::Database& old)> run;
    } steps[] = {
        { "自社情報を変換しています････", "自社情報", CnvJisyaInfo },
        { "顧客情報を変換しています････", "顧客情報 (顧客マスタ)", CnvKokyaku },
        { "商品情報を変換しています････", "商品情報 (商品マスタ)", CnvSyohin },
        { "コード表を変換しています････", "コード表 (コードマスタ)", CnvCode },
        { "元帳ヘッダをコンバートしています････", "元帳ヘッダ (顧客元帳ヘッダ)",
            [this](db::Database& data, db::Database& old) { keptSlips_ = CnvUdenHeader(data, old); } },
        { "元帳をコンバートしています････", "元帳 (顧客元帳)", CnvUden },
    };
    for (const auto& step : steps) {
        ShowProgress(T(step.progress));
        try {
            step.run(core::DataDb(), *old);
        } catch (const db::Error& error) {
            // The old file is released before the dialog, and the later steps are skipped; the
            // steps already run stay merged.
            old.reset();
            busy.restore();
            Lbl説明->clear();
            core::ShowFailure(QStringLiteral("%1の変換に失敗したため、データ変換を中止しました。\n"
                                             "%1は変換前のままです。それより前の項目は変換済みです。")
                                  .arg(T(step.what)),
                error, this);
            return false;
        }
    }
    old.reset();
    busy.restore();
    const QString done = QStringLiteral("コンバートが終了しました");
    core::ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
        keptSlips_.empty() ? done : done + QStringLiteral("。\n\n") + KeptSlipsText(keptSlips_), this);
    Lbl説明->clear();
    return true;
}

} // namespace conversion
