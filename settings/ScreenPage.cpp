/*
 * Shows and stores the screen size chosen for this PC. The page is built and the stored value is
 * read into the list. Each choice the user makes is written at once and then read back, so the
 * list and the note beside it show what is stored rather than what was picked.
 */
#include "settings/ScreenPage.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/ScreenZoom.h"
#include "platform/ui/Build.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>

namespace settings {

using ui::Caption;
using ui::Named;
using ui::PlaceTwips;

ScreenPage::ScreenPage(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("page4"));
    setFrameShape(QFrame::Box);
    Build();
    ShowZoom();
    // activated fires only on a user's choice, not on setCurrentIndex, so ShowZoom never triggers
    // a store.
    connect(cmb画面倍率, &QComboBox::activated, this, [this] { StoreZoom(); });
}

void ScreenPage::Build()
{
    Caption(this, QStringLiteral("画面の大きさ"), 120, 165, 1320);
    cmb画面倍率 = Named(new QComboBox(this), "cmb画面倍率");
    cmb画面倍率->setAccessibleName(QStringLiteral("画面の大きさ"));
    for (int zoom : core::ZoomChoices())
        cmb画面倍率->addItem(core::ZoomCaption(zoom), zoom);
    PlaceTwips(cmb画面倍率, 1440, 120, 1500, 330);
    lbl次回起動 = Named(new QLabel(this), "lbl次回起動");
    PlaceTwips(lbl次回起動, 3120, 165, 6000, 255);
    QLabel* about = Caption(this,
        QStringLiteral(
            "「自動」は、パソコンの表示の設定 (拡大率) に合わせます。文字が小さくて読みにくいときは、"
            "大きい割合を選んでください。すべての画面と印刷プレビューが同じ割合で大きくなります。"),
        120, 720, 9000, 765);
    about->setWordWrap(true);
}

void ScreenPage::ShowZoom()
{
    const int stored = core::ReadZoom(core::app().paths);
    // findData gives -1 for a value not among the choices, and that leaves the list with nothing
    // selected.
    cmb画面倍率->setCurrentIndex(cmb画面倍率->findData(stored));
    ShowWhenItApplies(stored);
}

void ScreenPage::StoreZoom()
{
    const int chosen = cmb画面倍率->currentData().toInt();
    if (!core::StoreZoom(core::app().paths, chosen))
        core::ShowFailure(
            QStringLiteral("画面の大きさを保存できませんでした。次の起動も今の大きさのままです。"),
            QStringLiteral("%1 に書き込めません。")
                .arg(QDir::toNativeSeparators(core::app().paths.dataFolder)),
            this);
    // Read back even after a failed write, so the list returns to the stored choice.
    ShowZoom();
}

void ScreenPage::ShowWhenItApplies(int stored)
{
    lbl次回起動->setText(stored == core::ZoomInForce()
            ? QStringLiteral("変更は次の起動から反映されます。")
            : QStringLiteral("次の起動から「%1」で表示します。").arg(core::ZoomCaption(stored)));
}

} // namespace settings
