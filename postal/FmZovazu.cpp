#include "postal/FmZovazu.h"

#include "platform/db/Database.h"
#include "platform/db/ServerConnection.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Ime.h"
#include "postal/ModZovazu.h"
#include "postal/ZovazuStore.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace postal {

namespace {

// A combo's list replaced whole; its text stays empty until someone chooses. (Clearing the list alone
// would keep a text put there by a search when the list was empty.)
void ReplaceItems(ui::ComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

// Tells that a search failed: the grid and the lists keep what they showed, which is not its answer.
void TellSearchFailed(QWidget* owner, const db::Error& error)
{
    TellDatabaseFailure(owner,
        QStringLiteral(
            "郵便番号辞書を検索できませんでした。一覧は前のままで、今の検索の結果ではありません。"),
        QStringLiteral("辞書を読めませんでした。内容は「詳細」にあります。"), error);
}

// Shows the busy panel while one search runs. A database failure ends the search there and is told; the
// grid and the lists keep what they showed.
template <typename Body> void RunSearch(QWidget* busyPanel, Body body)
{
    busyPanel->show();
    busyPanel->raise();
    busyPanel->repaint();
    try {
        body();
    } catch (const db::Error& error) {
        busyPanel->hide();
        TellSearchFailed(busyPanel->window(), error);
    }
    busyPanel->hide();
}

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

void TellDatabaseFailure(
    QWidget* owner, const QString& what, const QString& unknownCause, const db::Error& error)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("郵便番号検索"),
        what + QStringLiteral("\n原因: ") + (error.summary().isEmpty() ? unknownCause : error.summary()),
        QMessageBox::Ok, owner);
    box.setDetailedText(error.message());
    box.exec();
}

FmZovazu::FmZovazu(ModZovazu& component)
    : component_(component)
{
    FormInit();
}

FmZovazu::~FmZovazu()
{
    // The controls go first: while they close they still call this screen's handlers.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The caller's data lives in a file, or on a server whose URL the caller hands over instead of a path.
std::unique_ptr<db::Database> FmZovazu::OpenCallersData(const QString& pathOrServer)
{
    if (db::isConnectionText(pathOrServer))
        return db::Database::connect(pathOrServer);
    return db::Database::openReadOnly(pathOrServer);
}

void FmZovazu::ShowModal()
{
    try {
        Form_Load();
    } catch (const db::Error&) {
        Form_Unload();
        throw;
    }
    exec();
    Form_Unload();
}

void FmZovazu::Form_Load()
{
    dbData_ = OpenCallersData(component_.pcData.toString());
    dbYubin_ = db::Database::open(component_.pcYubin.toString());
    buf都道府県.clear();
    buf市町村.clear();
    buf町名.clear();
    Clear郵便検索();
    read都道府県();
    ChkLocalEria();
}

void FmZovazu::Form_Unload()
{
    dbData_.reset();
    dbYubin_.reset();
}

void FmZovazu::reject()
{
    component_.ClearResult();
    QDialog::reject();
}

void FmZovazu::Clear郵便検索()
{
    ReplaceItems(cmb市町村, {});
    ReplaceItems(cmb町名, {});
    cmb都道府県->setText(QString());
    TXT市町村かな->clear();
    TXT町名かな->clear();
    TXT番地->clear();
    TXT郵便番号->clear();
    buf都道府県.clear();
    buf市町村.clear();
    buf町名.clear();
    array.Clear();
    lbl件数超過->hide();
}

void FmZovazu::read都道府県()
{
    // The screen is kept between look-ups: the last load's list is replaced whole.
    ReplaceItems(cmb都道府県, ReadPrefectures(*dbData_));
}

void FmZovazu::ChkLocalEria()
{
    const auto [prefecture, city] = ReadHomeArea(*dbData_);
    cmb都道府県->setText(prefecture);
    read市町村();
    cmb市町村->setText(city);
    read町名();
}

void FmZovazu::read市町村()
{
    RunSearch(Msg検索, [this] {
        const PlaceListing listing = ListCities(*dbYubin_, cmb都道府県->text());
        if (listing.names)
            ReplaceItems(cmb市町村, *listing.names);
        FillGrid(listing.rows);
        ReplaceItems(cmb町名, {});
    });
}

void FmZovazu::read町名()
{
    RunSearch(Msg検索, [this] {
        const PlaceListing listing = ListTowns(*dbYubin_, cmb都道府県->text(), cmb市町村->text());
        if (listing.names)
            ReplaceItems(cmb町名, *listing.names);
        FillGrid(listing.rows);
    });
    CopyCurrentCode();
}

void FmZovazu::ReadGrid町名()
{
    RunSearch(Msg検索,
        [this] { FillGrid(FindTown(*dbYubin_, cmb都道府県->text(), cmb市町村->text(), cmb町名->text())); });
    CopyCurrentCode();
}

void FmZovazu::Seek郵便番号()
{
    const QString code = TXT郵便番号->text();
    RunSearch(Msg検索, [this, &code] {
        const RowBuffer buffer = FindCode(*dbYubin_, code);
        if (code.size() == 7 && !buffer.empty()) {
            const ResultRow& first = buffer.rows().front();
            cmb都道府県->setText(first[Col県漢字]);
            cmb市町村->setText(first[Col市町村漢字]);
            cmb町名->setText(first[Col町名漢字]);
        }
        FillGrid(buffer);
    });
}

void FmZovazu::Seek市町村かな(int mode)
{
    if (TXT市町村かな->text().isEmpty() && TXT町名かな->text().isEmpty())
        return;
    RunSearch(Msg検索, [this, mode] {
        FillGrid(mode == 0 ? FindReading(*dbYubin_, ReadingOf::City, TXT市町村かな->text())
                           : FindReading(*dbYubin_, ReadingOf::Town, TXT町名かな->text()));
        Grid->setFocus();
    });
}

std::optional<QString> FmZovazu::NameOrTell(const std::function<QString()>& read)
{
    try {
        return read();
    } catch (const db::Error& error) {
        TellSearchFailed(this, error);
        return std::nullopt;
    }
}

std::optional<QString> FmZovazu::Get都道府県名(const QString& kana)
{
    return NameOrTell([this, &kana] { return FirstPrefecture(*dbData_, kana); });
}

std::optional<QString> FmZovazu::Get市町村名(const QString& kana)
{
    return NameOrTell([this, &kana] { return FirstCity(*dbYubin_, kana); });
}

std::optional<QString> FmZovazu::Get町名(const QString& kana)
{
    return NameOrTell([this, &kana] { return FirstTown(*dbYubin_, kana); });
}

void FmZovazu::FillGrid(const RowBuffer& buffer)
{
    array.Bind(buffer.rows());
    lbl件数超過->setVisible(buffer.cut());
    // Rebinding puts the first row under the cursor; that is no move of the user's.
    const QSignalBlocker quiet(Grid->selectionModel());
    Grid->setCurrentIndex(array.index(0, 0));
}

ResultRow FmZovazu::CurrentRow() const
{
    return array.Row(Grid->currentIndex().row());
}

void FmZovazu::CopyCurrentCode()
{
    TXT郵便番号->setText(CurrentRow()[Col番号]);
}

// ---------------------------------------------------------------- events

void FmZovazu::cmd検索_Click()
{
    const bool city = !TXT市町村かな->text().isEmpty();
    const bool town = !TXT町名かな->text().isEmpty();
    if (city && !town)
        Seek市町村かな(0);
    else if (!city && town)
        Seek市町村かな(1);
}

void FmZovazu::cmdクリア_Click()
{
    Clear郵便検索();
    cmb都道府県->setFocus();
}

void FmZovazu::cmd選択_Click()
{
    const ResultRow row = CurrentRow();
    component_.gRet郵便番号 = TXT郵便番号->text();
    component_.gRet住所 = row[Col県漢字] + row[Col市町村漢字] + row[Col町名漢字] + TXT番地->text();
    accept();
}

void FmZovazu::Grid_Click()
{
    CopyCurrentCode();
}

void FmZovazu::Grid_RowColChange()
{
    const ResultRow row = CurrentRow();
    if (row[Col県漢字].isEmpty())
        return;
    cmb都道府県->setText(row[Col県漢字]);
    TXT郵便番号->setText(row[Col番号]);
}

bool FmZovazu::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first delivery counts: a key the control passes on reaches its parents too.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()
        && Form_KeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusIn)
        for (ui::ComboBox* combo : combos_)
            if (watched == combo || watched == combo->lineEdit())
                // Readings are typed on the bare keyboard. The combo stands for the screen's window:
                // elsewhere than on Windows only a widget can refuse the input method.
                ui::SetIme(combo, false);
    return QDialog::eventFilter(watched, event);
}

bool FmZovazu::Form_KeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        cmd検索_Click();
        return true;
    case Qt::Key_F9:
        cmdクリア_Click();
        return true;
    case Qt::Key_F10:
        cmd選択_Click();
        return true;
    case Qt::Key_Escape:
        // While the prefecture combo holds typed kana, ESC only empties them (the combo does that).
        if (!buf都道府県.isEmpty())
            return false;
        reject();
        return true;
    default:
        return false;
    }
}

bool FmZovazu::TXT郵便番号_KeyDown(QKeyEvent* event)
{
    if (!IsEnter(event))
        return false;
    if (TXT郵便番号->text().isEmpty())
        cmb都道府県->setFocus();
    else
        Seek郵便番号();
    return true;
}

bool FmZovazu::TXT町名かな_KeyDown(QKeyEvent* event)
{
    if (!IsEnter(event) && event->key() != Qt::Key_Down)
        return false;
    TXT郵便番号->setFocus();
    return true;
}

QString& FmZovazu::Buffer(Level level)
{
    switch (level) {
    case Level都道府県:
        return buf都道府県;
    case Level市町村:
        return buf市町村;
    default:
        return buf町名;
    }
}

bool FmZovazu::Combo_KeyDown(Level level, QKeyEvent* event)
{
    // Alt+Down still opens the list.
    if (event->modifiers() & Qt::AltModifier)
        return false;
    const std::array<QWidget*, Levels> next { cmb市町村, cmb町名, TXT番地 };
    const std::array<QWidget*, Levels> previous { TXT郵便番号, cmb都道府県, cmb市町村 };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        Buffer(level).clear();
        next[level]->setFocus();
        return true;
    case Qt::Key_Up:
        Buffer(level).clear();
        previous[level]->setFocus();
        return true;
    case Qt::Key_Escape:
        Buffer(level).clear();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        if (event->text().isEmpty())
            return false;
        Combo_TypeAhead(level, event->text());
        return true;
    }
}

void FmZovazu::Combo_TypeAhead(Level level, const QString& keyText)
{
    QString& typed = Buffer(level);
    typed += KeyToKana(keyText);
    const std::optional<QString> name = typed.isEmpty() ? QString() : GetName(level, typed);
    if (!name) {
        // Told already: the lists and the grid keep what they showed, and typing starts afresh.
        typed.clear();
        return;
    }
    combos_[level]->setText(*name);
    if (name->isEmpty()) {
        typed.clear();
        // The town combo still lists its (empty) town, which empties the grid.
        if (level != Level町名)
            return;
    }
    Combo_Selected(level);
}

std::optional<QString> FmZovazu::GetName(Level level, const QString& kana)
{
    switch (level) {
    case Level都道府県:
        return Get都道府県名(kana);
    case Level市町村:
        return Get市町村名(kana);
    default:
        return Get町名(kana);
    }
}

void FmZovazu::Combo_Selected(Level level)
{
    switch (level) {
    case Level都道府県:
        read市町村();
        break;
    case Level市町村:
        read町名();
        break;
    default:
        ReadGrid町名();
        break;
    }
}

void FmZovazu::ConnectEvents()
{
    for (int level = 0; level < Levels; ++level) {
        ui::ComboBox* combo = combos_[level];
        const auto at = static_cast<Level>(level);
        combo->onKey = [this, at](QKeyEvent* event) { return Combo_KeyDown(at, event); };
        combo->onLeave = [this, at] { Buffer(at).clear(); };
        // Only the user's pick raises this: a text set by a search or the grid raises nothing, so no
        // flag is needed to absorb such an event, and none can swallow the user's next pick.
        connect(combo, &QComboBox::activated, this, [this, at] { Combo_Selected(at); });
    }
    TXT郵便番号->onKey = [this](QKeyEvent* event) { return TXT郵便番号_KeyDown(event); };
    TXT町名かな->onKey = [this](QKeyEvent* event) { return TXT町名かな_KeyDown(event); };
    connect(cmd検索, &QPushButton::clicked, this, [this] { cmd検索_Click(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { cmdクリア_Click(); });
    connect(cmd選択, &QPushButton::clicked, this, [this] { cmd選択_Click(); });
    connect(cmd閉じる, &QPushButton::clicked, this, [this] { reject(); });
    connect(Grid, &QTableView::clicked, this, [this] { Grid_Click(); });
    connect(
        Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Grid_RowColChange(); });
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

} // namespace postal
