/*
 * Builds the two pages of the slip screen and its command column out of widgets placed at fixed
 * twip positions, then sets the Tab order across all of them. Small helpers make captions, named
 * combo boxes and named labels that start without text; the other methods fill those labels later.
 * BuildSlipPage ends by calling BuildRegisterPanel, so the hidden register panel lives on the slip
 * page. SetTabOrder reads every member widget, so it has to run after all the Build methods have
 * created them.
 */
#include "core/ScreenParts.h"
#include "platform/ui/Build.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "slip/Zaziz.h"

#include <QHeaderView>
#include <QTabBar>
#include <QVBoxLayout>

namespace slip {

namespace {

using ui::PlaceTwips;

// A width of zero sizes the caption from its text: 120 twips per character plus 120, so four
// characters give 600 twips. The height defaults to 255 twips, the height of a one-line field.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width = 0, int height = 255)
{
    auto* label = new QLabel(text, parent);
    if (width == 0)
        width = 120 * static_cast<int>(text.size()) + 120;
    PlaceTwips(label, left, top, width, height);
    return label;
}

ui::ComboBox* comboBox(QWidget* parent, const char* name)
{
    return ui::Named(new ui::ComboBox(parent), name);
}

// Makes a label with an object name and a position but no text. The reading and display methods
// set its text later.
QLabel* mirror(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* label = ui::Named(new QLabel(parent), name);
    PlaceTwips(label, left, top, width, height);
    return label;
}

} // namespace

void Zaziz::BuildSlipPage(QWidget* page)
{
    // The box frame draws the border, and the label inside it carries the centred bold title at 14
    // points.
    auto* titleFrame = new QFrame(page);
    titleFrame->setFrameShape(QFrame::Box);
    PlaceTwips(titleFrame, 120, 120, 2715, 375);
    lbl伝票タイトル = ui::Named(new QLabel(titleFrame), "lbl伝票タイトル");
    lbl伝票タイトル->setAlignment(Qt::AlignCenter);
    QFont titleFont = lbl伝票タイトル->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    lbl伝票タイトル->setFont(titleFont);
    (new QVBoxLayout(titleFrame))->addWidget(lbl伝票タイトル);
    // This is reached only after the QVBoxLayout has been installed on the frame; before that,
    // layout() would have nothing to return. With zero margins the label fills the whole boxed
    // area.
    titleFrame->layout()->setContentsMargins(0, 0, 0, 0);

    cmd前伝票 = ui::Button(page, "cmd前伝票", QStringLiteral("◀"),
        QStringLiteral("前伝票 : １つ前の伝票番号の伝票を表示します。"));
    PlaceTwips(cmd前伝票, 2940, 120, 255, 435);
    cmd次伝票 = ui::Button(
        page, "cmd次伝票", QStringLiteral("▶"), QStringLiteral("次伝票 : 次の伝票番号の伝票を表示します。"));
    PlaceTwips(cmd次伝票, 3240, 120, 255, 435);
    cmd郵便番号 = ui::Button(
        page, "cmd郵便番号", QStringLiteral("〒"), QStringLiteral("郵便番号検索画面を表示します。"));
    PlaceTwips(cmd郵便番号, 3660, 120, 555, 540);

    caption(page, QStringLiteral("日　　付"), 4320, 180, 1755);
    dt日付 = ui::Named(new ui::DateBox(page), "dt日付");
    PlaceTwips(dt日付, 4440, 480, DateBoxWidth, 255);
    caption(page, QStringLiteral("伝票番号"), 6060, 180, 1155);
    txtNo = ui::Named(new ui::TextBox(page), "txtNo");
    PlaceTwips(txtNo, 6180, 480, 855, 255);
    // Right alignment makes the slip number read like a figure, in line with the number boxes
    // below.
    txtNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(page, QStringLiteral("担　当"), 7200, 180, 1215);
    cmb担当 = comboBox(page, "cmb担当");
    PlaceTwips(cmb担当, 7260, 460, 1095, 360);

    caption(page, QStringLiteral("〒"), 300, 585, 240);
    txt郵便番号 = ui::Named(new ui::TextBox(page), "txt郵便番号");
    PlaceTwips(txt郵便番号, 540, 585, 1335, 255);
    txt顧客住所 = ui::Named(new ui::TextBox(page), "txt顧客住所");
    PlaceTwips(txt顧客住所, 300, 900, 3915, 555);
    caption(page, QStringLiteral("TEL"), 300, 1560, 540);
    txt顧客電話番号 = ui::Named(new ui::TextBox(page), "txt顧客電話番号");
    PlaceTwips(txt顧客電話番号, 840, 1560, 1755, 255);

    // The company name and company details sit at the right of the customer block. The details
    // label wraps and keeps its text at the top, so several lines fill downwards from 1320.
    lbl自社名 = mirror(page, "lbl自社名", 4680, 960, 3795, 375);
    lbl自社情報 = mirror(page, "lbl自社情報", 4920, 1320, 3555, 1035);
    lbl自社情報->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl自社情報->setWordWrap(true);

    cmb顧客名 = comboBox(page, "cmb顧客名");
    PlaceTwips(cmb顧客名, 180, 2100, 3675, 345);
    cmb敬称 = comboBox(page, "cmb敬称");
    PlaceTwips(cmb敬称, 3900, 2100, 855, 360);

    Grid明細 = ui::Named(new ui::DataGrid(page), "Grid明細");
    PlaceTwips(Grid明細, 180, 2580, 8550, 3300);
    // The line number is a column of its own; rows keep the height of a one-line field.
    // A quantity typed after a product belongs to the same line: Tab walks the line's cells.
    Grid明細->setTabWalksCells(true);
    // The grid's own row numbering is hidden, so only its columns show.
    Grid明細->verticalHeader()->hide();
    // Rows get a fixed height of 300 twips, about 0.21 inch at 1440 twips per inch, converted to
    // pixels by ui::Twips.
    Grid明細->verticalHeader()->setDefaultSectionSize(ui::Twips(300));

    caption(page, QStringLiteral("税抜額"), 1680, 6015, 900);
    num税抜計 = ui::Named(new ui::NumberBox(page), "num税抜計");
    PlaceTwips(num税抜計, 2640, 6030, 1420, 255);
    caption(page, QStringLiteral("消費税"), 4080, 6015, 780);
    num消費税 = ui::Named(new ui::NumberBox(page), "num消費税");
    PlaceTwips(num消費税, 4860, 6030, 1420, 255);
    caption(page, QStringLiteral("合　計"), 6300, 6015, 720);
    num合計 = ui::Named(new ui::NumberBox(page), "num合計");
    PlaceTwips(num合計, 7020, 6030, 1440, 255);
    // The figures follow from the lines: Tab passes them by, a click still lets the user copy one.
    for (ui::NumberBox* figure : { num税抜計, num消費税, num合計 }) {
        figure->setReadOnly(true);
        figure->setFocusPolicy(Qt::ClickFocus);
    }

    lblメモタイトル = mirror(page, "lblメモタイトル", 240, 6420, 1635, 255);
    // In the free strip beside the memo caption, under the figures.
    lbl税率別 = mirror(page, "lbl税率別", 1980, 6420, 6480, 255);
    lbl税率別->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtメモ = ui::Named(new ui::MemoBox(page), "txtメモ");
    PlaceTwips(txtメモ, 300, 6765, 6795, 675);
    cmdマニュアル
        = ui::Button(page, "cmdマニュアル", QStringLiteral("？"), QStringLiteral("マニュアルを表示します"));
    PlaceTwips(cmdマニュアル, 7860, 6840, 675, 690);

    // The message panel gets the address of lblMsg and fills it in. The panel lies at 3000–6180 by
    // 3480–4005 twips, entirely inside the grid's area of 180–8730 by 2580–5880, so it appears
    // over the lines.
    CnEntryMsg = ui::MessagePanel(page, "CnEntryMsg", &lblMsg, "lblMsg");
    PlaceTwips(CnEntryMsg, 3000, 3480, 3180, 525);

    // The register panel is created after the fields it covers, so it is stacked above them. Its
    // area, 6240–8730 by 1020–2760, overlaps the company labels and the top rows of the grid.
    BuildRegisterPanel(page);
}

void Zaziz::BuildCommandColumn(QWidget* page)
{
    auto* column = new QFrame(page);
    column->setFrameShape(QFrame::StyledPanel);
    // The column stands at 8880, 480 of the tab strip; the page itself starts at 60, 360 of it.
    PlaceTwips(column, 8880 - 60, 480 - 360, 915, 7455);
    // Each entry ties a member pointer to that button's object name, caption, tooltip and top
    // edge. The loop writes each new button back through the pointer, so all nine share a left
    // edge of 60 and a width of 795 inside the column.
    struct CommandButton {
        QPushButton** target;
        const char* name;
        const char* text;
        const char* hint;
        int top;
        int height;
    };
    const CommandButton buttons[] = {
        { &cmd閉じる, "cmd閉じる", "閉じる", "Zaziz払込取扱票を終了します。伝票の登録は忘れてませんか", 60,
            825 },
        { &cmd登録, "cmd登録", "登録", "画面上の伝票を登録保存します", 900, 795 },
        { &cmd削除, "cmd削除", "削除", "画面上の伝票を削除します。一度削除するともとに戻せません。", 1725,
            795 },
        { &cmdクリア, "cmdクリア", "クリア",
            "納品書情報を画面上から消去します。登録済みの伝票は無くなりません。", 2550, 840 },
        { &cmd一覧, "cmd一覧", "一覧", "売上一覧を表示します。", 3420, 800 },
        { &cmd自社, "cmd自社", "自社", "自社情報、機能設定画面を表示します", 4240, 830 },
        { &cmd顧客, "cmd顧客", "顧客", "顧客情報フォームを開きます", 5100, 735 },
        { &cmd商品, "cmd商品", "商品", "商品情報フォームを開きます", 5865, 735 },
        { &cmdコード, "cmdコード", "コード", "コード登録フォームを開きます", 6630, 765 },
    };
    // The text and hint are narrow char literals, so they are read as UTF-8 to turn them into
    // QString.
    for (const CommandButton& s : buttons) {
        *s.target = ui::Button(column, s.name, QString::fromUtf8(s.text), QString::fromUtf8(s.hint));
        PlaceTwips(*s.target, 60, s.top, 795, s.height);
    }
    // Clicking 閉じる leaves no field: a slip number being typed must not be read before the screen asks
    // about closing.
    cmd閉じる->setFocusPolicy(Qt::TabFocus);
}

// Builds a raised panel holding five buttons in two rows: register and print, and register, on
// top; preview, print and close below. The panel stays hidden until cmd登録_Click shows it and
// raises it.
void Zaziz::BuildRegisterPanel(QWidget* page)
{
    Cn登録選択 = ui::Named(new QFrame(page), "Cn登録選択");
    Cn登録選択->setFrameShape(QFrame::Panel);
    Cn登録選択->setFrameShadow(QFrame::Raised);
    // The panel overlaps the labels and the grid, so it has to paint its own background or the
    // widgets beneath would show through it.
    Cn登録選択->setAutoFillBackground(true);
    PlaceTwips(Cn登録選択, 6240, 1020, 2490, 1740);
    cmd登録印刷 = ui::Button(Cn登録選択, "cmd登録印刷", QStringLiteral("登録+印刷"),
        QStringLiteral("画面上の伝票を印刷し、登録します"));
    PlaceTwips(cmd登録印刷, 60, 60, 1635, 795);
    cmd登録サブ = ui::Button(
        Cn登録選択, "cmd登録サブ", QStringLiteral("登録"), QStringLiteral("画面上の伝票を登録します。"));
    PlaceTwips(cmd登録サブ, 1740, 60, 675, 795);
    cmdプレビュー = ui::Button(
        Cn登録選択, "cmdプレビュー", QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), QStringLiteral("印刷イメージを表示します"));
    PlaceTwips(cmdプレビュー, 60, 885, 915, 795);
    cmd印刷 = ui::Button(Cn登録選択, "cmd印刷", QStringLiteral("印刷"), QString());
    PlaceTwips(cmd印刷, 1020, 885, 675, 795);
    cmd登録閉じる = ui::Button(
        Cn登録選択, "cmd登録閉じる", QStringLiteral("閉じる"), QStringLiteral("登録選択を閉じます"));
    PlaceTwips(cmd登録閉じる, 1740, 885, 675, 795);
    // Hidden from the start; CloseRegisterPanel hides it again and re-enables cmd登録.
    Cn登録選択->hide();
}

void Zaziz::BuildTransferPage(QWidget* page)
{
    // The first caption heads the left half of the page. The second heads the receipt half, which
    // starts at about 6000 twips and repeats several values in its own labels, the ones whose
    // names end in 1.
    caption(page, QStringLiteral("払 込 取 扱 票"), 2400, 60, 2000);
    caption(page, QStringLiteral("払 込 金 受 領 証"), 6600, 60, 2200);
    caption(page, QStringLiteral("地域"), 240, 480, 480);
    txt地域 = ui::Named(new ui::TextBox(page), "txt地域");
    PlaceTwips(txt地域, 720, 450, 855, 315);
    caption(page, QStringLiteral("口座番号"), 280, 820, 1200);
    // The steps between left edges are uneven: 360 and 420 twips after the fifth and sixth boxes
    // against about 240 elsewhere. This splits the thirteen boxes into separate groups.
    const int lefts[13] = { 280, 540, 780, 1000, 1260, 1620, 2040, 2280, 2520, 2760, 3000, 3240, 3480 };
    for (int i = 0; i < 13; ++i) {
        txt口座番号[i] = new ui::TextBox(page);
        // Names run from "txt口座番号0" to "txt口座番号12", in the same index order as the left edges.
        txt口座番号[i]->setObjectName(QStringLiteral("txt口座番号%1").arg(i));
        // Each box takes a single character; AccountBoxes later joins the thirteen texts in index
        // order.
        txt口座番号[i]->setMaxLength(1);
        txt口座番号[i]->setAlignment(Qt::AlignCenter);
        // One digit per narrow box, as on the form: no room is lost to the field's inner margins.
        txt口座番号[i]->setStyleSheet(
            QStringLiteral("QLineEdit { padding: 0px; border: 1px solid #7a7a7a; }"));
        txt口座番号[i]->setTextMargins(0, 0, 0, 0);
        // Wider than the form's 165 twips: a digit must stay readable inside the field's fixed margins on
        // screen.
        PlaceTwips(txt口座番号[i], lefts[i], 1080, 210, 270);
        lbl口座番号[i] = new QLabel(page);
        lbl口座番号[i]->setObjectName(QStringLiteral("lbl口座番号%1").arg(i));
        lbl口座番号[i]->setAlignment(Qt::AlignCenter);
        // On the receipt half the labels step by 200 twips from 6000, so box 12 starts at 8400 and
        // the row ends at 8580.
        PlaceTwips(lbl口座番号[i], 6000 + i * 200, 780, 180, 255);
    }
    caption(page, QStringLiteral("加入者名"), 280, 1440, 1000);
    lbl加入者名 = mirror(page, "lbl加入者名", 1280, 1440, 3600, 300);
    lbl加入者名1 = mirror(page, "lbl加入者名1", 6000, 1380, 3600, 300);
    caption(page, QStringLiteral("金額"), 280, 1860, 600);
    lbl金額 = mirror(page, "lbl金額", 900, 1860, 2400, 300);
    lbl金額1 = mirror(page, "lbl金額1", 6600, 1860, 2400, 300);
    // Both amount labels are right-aligned so the digits line up at their right edge.
    for (QLabel* amount : { lbl金額, lbl金額1 })
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(page, QStringLiteral("特殊取扱"), 5040, 1260, 1035);
    txt特殊取扱 = ui::Named(new ui::MemoBox(page), "txt特殊取扱");
    PlaceTwips(txt特殊取扱, 5040, 1500, 1035, 675);
    lbl特殊取扱 = mirror(page, "lbl特殊取扱", 6600, 2280, 2400, 300);
    caption(page, QStringLiteral("　　通　信　欄"), 600, 2220, 2000);
    txt通信欄 = ui::Named(new ui::MemoBox(page), "txt通信欄");
    PlaceTwips(txt通信欄, 600, 2460, 5475, 2055);
    caption(page, QStringLiteral("ご依頼人"), 6000, 2700, 1200);
    caption(page, QStringLiteral("おところ"), 6000, 3000, 900);
    lbl顧客住所 = mirror(page, "lbl顧客住所", 6900, 3000, 2700, 600);
    lbl顧客住所->setWordWrap(true);
    caption(page, QStringLiteral("郵便番号"), 280, 4620, 1000);
    lbl顧客郵便番号 = mirror(page, "lbl顧客郵便番号", 1300, 4620, 1500, 300);
    caption(page, QStringLiteral("おなまえ"), 280, 4980, 1000);
    lbl顧客名 = mirror(page, "lbl顧客名", 1300, 4980, 4000, 300);
    lbl顧客名1 = mirror(page, "lbl顧客名1", 6900, 3660, 2700, 300);
    caption(page, QStringLiteral("電話番号"), 280, 5340, 1000);
    lbl顧客電話番号 = mirror(page, "lbl顧客電話番号", 1300, 5340, 2000, 300);
    caption(page, QStringLiteral("払込人電話番号"), 6000, 4020, 1700);
    caption(page, QStringLiteral("料金"), 6000, 4500, 600);
    caption(page, QStringLiteral("通常払込料金"), 6000, 4800, 1500);
    caption(page, QStringLiteral("加 入 者 負担"), 7600, 4800, 1500);
    caption(page, QStringLiteral("受付局日附印"), 6000, 5400, 1500);
    caption(page, QStringLiteral("私製承認番号"), 280, 7280, 1500);
    txt私製承認 = ui::Named(new ui::TextBox(page), "txt私製承認");
    PlaceTwips(txt私製承認, 1860, 7280, 915, 255);

    auto* clearFrame = new QFrame(page);
    clearFrame->setFrameShape(QFrame::StyledPanel);
    // The clear button gets its own framed box in the lower right corner, apart from the slip
    // page's command column.
    PlaceTwips(clearFrame, 8820, 6660, 855, 885);
    cmd取扱票クリア = ui::Button(clearFrame, "cmd取扱票クリア", QStringLiteral("クリア"),
        QStringLiteral("払込取扱票画面を消去します"));
    PlaceTwips(cmd取扱票クリア, 60, 60, 735, 765);
}

// Tab follows each page as it reads, top to bottom and left to right: the tab strip, the buttons above
// the header, the fields in the order the slip is filled in, then the command column at the right. The
// register panel's choices come right after the button that opens it.
void Zaziz::SetTabOrder()
{
    // The chain starts at the tab strip and covers both pages in one sequence. The slip page's
    // widgets come first, then the transfer page, starting at txt地域.
    std::vector<QWidget*> chain { tab->tabBar(), cmd前伝票, cmd次伝票, cmd郵便番号, dt日付, txtNo, cmb担当,
        txt郵便番号, txt顧客住所, txt顧客電話番号, cmb顧客名, cmb敬称, Grid明細, txtメモ, cmdマニュアル,
        cmd閉じる, cmd登録, cmd登録印刷, cmd登録サブ, cmdプレビュー, cmd印刷, cmd登録閉じる, cmd削除,
        cmdクリア, cmd一覧, cmd自社, cmd顧客, cmd商品, cmdコード, txt地域 };
    // The account boxes are appended in index order, so Tab walks the digits from left to right
    // before moving on to 特殊取扱.
    chain.insert(chain.end(), txt口座番号.begin(), txt口座番号.end());
    chain.insert(chain.end(), { txt特殊取扱, txt通信欄, txt私製承認, cmd取扱票クリア });
    ui::SetTabOrder(chain);
}

} // namespace slip
