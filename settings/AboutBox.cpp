/*
 * Builds a small modeless dialog with the program's name, version, release date and author. It
 * also has a link that opens the manual page and an OK button that closes the dialog. The controls
 * are placed in twips and given accessible names.
 */
#include "settings/AboutBox.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Schema.h"
#include "platform/ui/Build.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace settings {

AboutBox::AboutBox(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
{
    // Closing the box, by OK or by the window, also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zaziz郵便取扱票について"));
    ui::PlaceTwips(this, 0, 0, 4800, 3060);
    lblName = ui::Named(new QLabel(QStringLiteral("Zaziz郵便取扱票"), this), "lblName");
    QFont large = lblName->font();
    // The name is shown bold and four points larger than the label's default font.
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    lblName->setFont(large);
    ui::PlaceTwips(lblName, 240, 180, 4320, 450);
    lblVersion = ui::Named(
        new QLabel(QStringLiteral("バージョン %1").arg(core::schema::Version), this), "lblVersion");
    ui::PlaceTwips(lblVersion, 240, 720, 4320, 300);
    lblRelease = ui::Named(
        new QLabel(QStringLiteral("リリース日 %1").arg(core::schema::LastUpdate), this), "lblRelease");
    ui::PlaceTwips(lblRelease, 240, 1050, 4320, 300);
    lblAuthor = ui::Named(new QLabel(QStringLiteral("作者　Zaziz 開発チーム"), this), "lblAuthor");
    ui::PlaceTwips(lblAuthor, 240, 1380, 4320, 300);
    lblManual
        = ui::Named(new QLabel(QStringLiteral("<a href=\"manual\">マニュアルを開く</a>"), this), "lblManual");
    // The link can be followed by mouse or by keyboard.
    lblManual->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    ui::PlaceTwips(lblManual, 240, 1800, 4320, 300);
    cmdOK = ui::Button(this, "cmdOK", QStringLiteral("OK"), QStringLiteral("この画面を閉じます"));
    ui::PlaceTwips(cmdOK, 3480, 2400, 1080, 420);
    // The link's href is ignored; activating it always opens the manual path from the program's
    // paths.
    connect(lblManual, &QLabel::linkActivated, this, [this] { OpenManual(); });
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    lblName->setAccessibleName(QStringLiteral("プログラム名"));
    lblVersion->setAccessibleName(QStringLiteral("バージョン"));
    lblRelease->setAccessibleName(QStringLiteral("リリース日"));
    lblAuthor->setAccessibleName(QStringLiteral("作者"));
    lblManual->setAccessibleName(QStringLiteral("マニュアルを開く"));
    cmdOK->setAccessibleName(cmdOK->text());
}

void AboutBox::OpenManual()
{
    // The path is read on each click. When the page cannot be opened, the user is told, with the
    // path shown.
    const QString page = core::app().paths.helpPagePath;
    if (!core::presenter().openDocument(page))
        core::ShowFailure(
            QStringLiteral(
                "マニュアル %1 を開けませんでした。ファイルがあるか、開くためのプログラム (ブラウザ) "
                "があるかを確かめてください。")
                .arg(page),
            QString(), this);
}

} // namespace settings
