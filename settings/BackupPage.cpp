/*
 * The backup page of the settings. It shows where the data is kept, lets the user set the backup
 * folder and how many copies to keep, lists the copies found there, and takes or restores a copy.
 * Each edit is stored at once through core::StoreBackupSettings, and CurrentBackupFolder reads the
 * stored settings back, so the folder used is the last one stored, not unsaved text in the box.
 * When the data is on a server, the page shows a note and turns its backup controls off. A restore
 * is checked and confirmed, and the current data is copied before restore_ gets the chosen copy.
 */
#include "settings/BackupPage.h"

#include "core/Backup.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "platform/db/ServerConnection.h"
#include "platform/ui/Build.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace settings {

namespace {

using ui::Button;
using ui::Caption;
using ui::Named;
using ui::PlaceTwips;

// Each list item keeps its copy's file path under this role, so restoring does not depend on the
// shown text.
enum Role { PathRole = Qt::UserRole };

QString Describe(const core::BackupCopy& copy)
{
    const QString when = copy.taken.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QString why
        = copy.kind == core::CopyKind::BeforeRestore ? QStringLiteral("　(戻す前のデータ)") : QString();
    return QStringLiteral("%1%2　伝票 %3 件").arg(when, why).arg(copy.slips);
}

} // namespace

BackupPage::BackupPage(QWidget* parent, DataRestore restore)
    : QFrame(parent)
    , restore_(std::move(restore))
{
    setObjectName(QStringLiteral("page3"));
    setFrameShape(QFrame::Box);
    Build();
    NameForAccessibility();
    ConnectEvents();
    // ShowBackups runs after ConnectEvents, which is why it blocks the count box's signal while
    // filling it.
    ShowBackups();
}

void BackupPage::Build()
{
    Caption(this, QStringLiteral("データの場所"), 120, 165, 1320);
    lblデータの場所 = Named(new QLabel(this), "lblデータの場所");
    lblデータの場所->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceTwips(lblデータの場所, 1440, 165, 7800, 255);

    Caption(this, QStringLiteral("データベース"), 120, 405, 1320);
    lblデータベース = Named(new QLabel(this), "lblデータベース");
    lblデータベース->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceTwips(lblデータベース, 1440, 405, 7800, 255);

    Caption(this, QStringLiteral("バックアップ先"), 120, 825, 1320);
    txtバックアップ先 = Named(new ui::TextBox(this), "txtバックアップ先");
    txtバックアップ先->setToolTip(QStringLiteral("空のときは、データの場所の backup フォルダに保存します。"));
    PlaceTwips(txtバックアップ先, 1440, 780, 5520, 330);
    cmdバックアップ先 = Button(this, "cmdバックアップ先", QStringLiteral("参照"),
        QStringLiteral("バックアップを保存するフォルダを選びます"));
    PlaceTwips(cmdバックアップ先, 7080, 750, 1155, 390);
    lbl同じディスク = Named(new QLabel(this), "lbl同じディスク");
    lbl同じディスク->setWordWrap(true);
    lbl同じディスク->setStyleSheet(QStringLiteral("color: #b00000"));
    PlaceTwips(lbl同じディスク, 1440, 1170, 7800, 510);

    Caption(this, QStringLiteral("残す数"), 120, 1815, 1320);
    numバックアップ数 = Named(new QSpinBox(this), "numバックアップ数");
    // Between 1 and 99 copies are kept.
    numバックアップ数->setRange(1, 99);
    PlaceTwips(numバックアップ数, 1440, 1770, 900, 330);
    Caption(this, QStringLiteral("新しいものから残し、古いものは消します。"), 2460, 1815, 4800);

    cmdバックアップ = Button(this, "cmdバックアップ", QStringLiteral("バックアップ"),
        QStringLiteral("今のデータのバックアップを取ります"));
    PlaceTwips(cmdバックアップ, 120, 2280, 1635, 450);

    Caption(this, QStringLiteral("バックアップの一覧"), 120, 2925, 2400);
    lstバックアップ = Named(new QListWidget(this), "lstバックアップ");
    PlaceTwips(lstバックアップ, 120, 3225, 6840, 2520);
    cmd復元 = Button(this, "cmd復元", QStringLiteral("復元"),
        QStringLiteral("一覧で選んだバックアップにデータを戻します。今のデータはバックアップとして残します"));
    PlaceTwips(cmd復元, 7080, 3225, 1155, 450);
}

void BackupPage::NameForAccessibility()
{
    lblデータの場所->setAccessibleName(QStringLiteral("データの場所"));
    lblデータベース->setAccessibleName(QStringLiteral("データベース"));
    txtバックアップ先->setAccessibleName(QStringLiteral("バックアップ先"));
    lbl同じディスク->setAccessibleName(QStringLiteral("バックアップ先の注意"));
    numバックアップ数->setAccessibleName(QStringLiteral("残す数"));
    lstバックアップ->setAccessibleName(QStringLiteral("バックアップの一覧"));
}

void BackupPage::ConnectEvents()
{
    // A new folder is stored, then the list is redrawn from that folder.
    connect(txtバックアップ先, &QLineEdit::editingFinished, this, [this] {
        StoreBackupSettings();
        ShowBackups();
    });
    // A new count is only stored; it takes effect when the next backup passes it to TakeBackup.
    connect(numバックアップ数, &QSpinBox::valueChanged, this, [this] { StoreBackupSettings(); });
    connect(cmdバックアップ先, &QPushButton::clicked, this, [this] { ChooseBackupFolder(); });
    connect(cmdバックアップ, &QPushButton::clicked, this, [this] { cmdバックアップ_Click(); });
    connect(cmd復元, &QPushButton::clicked, this, [this] { cmd復元_Click(); });
}

void BackupPage::ShowBackups()
{
    const core::DataLocations& paths = core::app().paths;
    lblデータの場所->setText(QDir::toNativeSeparators(paths.dataFolder));
    // The server string goes through db::maskPassword before it is shown.
    lblデータベース->setText(paths.server.isEmpty()
            ? QStringLiteral("このパソコンのファイル (SQLite)")
            : QStringLiteral("サーバー (PostgreSQL)　%1").arg(db::maskPassword(paths.server)));
    // With a server there are no file copies, so the settings boxes and the list are left
    // unfilled.
    if (!paths.server.isEmpty()) {
        ShowServerBackupNote();
        return;
    }
    const core::BackupSettings settings = core::ReadBackupSettings(paths);
    {
        // Blocked so that filling the box does not store the value straight back.
        const QSignalBlocker quiet(numバックアップ数);
        numバックアップ数->setValue(settings.keep);
    }
    // setText does not emit editingFinished, so this stores nothing.
    txtバックアップ先->setText(settings.folder);
    ShowSameDiskWarning();
    lstバックアップ->clear();
    for (const core::BackupCopy& copy : core::ListBackups(CurrentBackupFolder())) {
        auto* item = new QListWidgetItem(Describe(copy), lstバックアップ);
        item->setData(PathRole, copy.path);
    }
}

QString BackupPage::CurrentBackupFolder() const
{
    // Reads the stored settings, not the boxes.
    return core::BackupFolder(core::app().paths, core::ReadBackupSettings(core::app().paths));
}

void BackupPage::StoreBackupSettings()
{
    // The folder is stored trimmed, so spaces around a pasted path are dropped.
    core::StoreBackupSettings(
        core::app().paths, { txtバックアップ先->text().trimmed(), numバックアップ数->value() });
    ShowSameDiskWarning();
}

void BackupPage::ShowSameDiskWarning()
{
    // The warning is judged against the folder that was just stored.
    const bool same = core::OnSameDisk(CurrentBackupFolder(), core::app().paths.dataFolder);
    lbl同じディスク->setText(same
            ? QStringLiteral("バックアップがデータと同じディスクにあります。ディスクが壊れると両方とも"
                             "失われます。別のディスクや USB メモリのフォルダを選んでください。")
            : QString());
}

// The file backups copy the data database file; a server's data never passes through that file.
void BackupPage::ShowServerBackupNote()
{
    // Every control that would touch file backups is turned off.
    for (QWidget* control : std::initializer_list<QWidget*> { txtバックアップ先, cmdバックアップ先,
             numバックアップ数, cmdバックアップ, lstバックアップ, cmd復元 })
        control->setEnabled(false);
    lstバックアップ->clear();
    lbl同じディスク->setText(QStringLiteral("データはサーバーにあります。バックアップはサーバーで pg_dump "
                                            "を使って取ってください (README の「バックアップ」)。"
                                            "この画面ではファイルのバックアップは取りません。"));
}

void BackupPage::ChooseBackupFolder()
{
    // The chooser starts at the current backup folder; a cancelled choice leaves everything as it
    // was.
    const std::optional<QString> folder = core::presenter().chooseFolder(
        this, QStringLiteral("バックアップを保存するフォルダ"), CurrentBackupFolder());
    if (!folder)
        return;
    txtバックアップ先->setText(QDir::toNativeSeparators(*folder));
    StoreBackupSettings();
    ShowBackups();
}

void BackupPage::cmdバックアップ_Click()
{
    // Stored first, so the copy goes to the folder in the box even when its editing was not
    // finished.
    StoreBackupSettings();
    const core::BackupSettings settings = core::ReadBackupSettings(core::app().paths);
    try {
        // settings.keep is read after the store, so the number kept follows the value in the box.
        const QString copy = core::TakeBackup(
            core::DataDb(), CurrentBackupFolder(), settings.keep, QDateTime::currentDateTime());
        core::Tell(
            QStringLiteral("バックアップを取りました。\n%1").arg(QDir::toNativeSeparators(copy)), this);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("バックアップを取れませんでした。保存先を確かめてください。"), error, this);
    }
    // The list is redrawn whether or not the copy was taken.
    ShowBackups();
}

void BackupPage::cmd復元_Click()
{
    const QListWidgetItem* item = lstバックアップ->currentItem();
    if (!item) {
        core::Tell(QStringLiteral("戻すバックアップを一覧から選んでください。"), this);
        return;
    }
    // The path and the shown text are taken before any message box opens.
    const QString copy = item->data(PathRole).toString();
    const QString described = item->text();
    // A copy that fails the check is refused before the user is asked anything.
    if (const QString problem = core::CheckBackupCopy(copy); !problem.isEmpty()) {
        core::Tell(
            QStringLiteral("このバックアップには戻せません。%1\nデータは何も変えていません。").arg(problem),
            this);
        return;
    }
    if (!core::AskQNo(QStringLiteral("データを %1 のバックアップに戻します。\n"
                                     "今のデータは、戻す前にバックアップとして残します。よろしいですか")
                          .arg(described),
            this))
        return;
    QString kept;
    try {
        // The current data is copied first; if that fails, the restore does not go ahead.
        kept = core::KeepBeforeRestore(core::DataDb(), CurrentBackupFolder(), QDateTime::currentDateTime());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral(
                "今のデータのバックアップを取れないため、戻しませんでした。データは何も変えていません。"),
            error, this);
        return;
    }
    // The screens close and the databases reopen: this page goes with them.
    restore_(copy,
        QStringLiteral("データを %1 のバックアップに戻しました。\n戻す前のデータは %2 に残しています。")
            .arg(described, QDir::toNativeSeparators(kept)));
}

} // namespace settings
