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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zaziz郵便取扱票について"));
    ui::PlaceTwips(this, 0, 0, 4800, 2400);
    lblName = ui::Named(new QLabel(QStringLiteral("Zaziz郵便取扱票"), this), "lblName");
    QFont large = lblName->font();
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    lblName->setFont(large);
    ui::PlaceTwips(lblName, 240, 180, 4320, 450);
    lblVersion = ui::Named(
        new QLabel(QStringLiteral("Ver %1 (%2)").arg(core::schema::Version, core::schema::LastUpdate), this),
        "lblVersion");
    ui::PlaceTwips(lblVersion, 240, 720, 4320, 300);
    lblManual
        = ui::Named(new QLabel(QStringLiteral("<a href=\"manual\">マニュアルを開く</a>"), this), "lblManual");
    lblManual->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    ui::PlaceTwips(lblManual, 240, 1140, 4320, 300);
    cmdOK = ui::Button(this, "cmdOK", QStringLiteral("OK"), QStringLiteral("この画面を閉じます"));
    ui::PlaceTwips(cmdOK, 3480, 1740, 1080, 420);
    connect(lblManual, &QLabel::linkActivated, this, [this] { OpenManual(); });
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    lblName->setAccessibleName(QStringLiteral("プログラム名"));
    lblVersion->setAccessibleName(QStringLiteral("バージョン"));
    lblManual->setAccessibleName(QStringLiteral("マニュアルを開く"));
    cmdOK->setAccessibleName(cmdOK->text());
}

void AboutBox::OpenManual()
{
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
