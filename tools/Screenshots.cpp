// Starts the slip screen on a sample program folder, writes a slip the way a user would, and saves
// pictures of its pages, so that the screens can be looked at after every change.
//   zaziz_screenshots <shippedFolder> <builtProgramFolder> <outputFolder>

#include "conversion/DataConversion.h"
#include "core/ModZaziz.h"
#include "core/Presenter.h"
#include "core/Translations.h"
#include "masters/CustomerMaster.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignDatabase.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Fonts.h"
#include "saleslist/SalesList.h"
#include "settings/CompanySettings.h"
#include "slip/Zaziz.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// The sample folder borrows the built program's dictionary and postal component.
void LayOutSampleFolder(const QString& folder, const QString& shipped, const QString& program)
{
    // The program path is made absolute so that the links still resolve from inside the temporary
    // folder.
    const QString built = QFileInfo(program).absoluteFilePath();
    // The plugins folder and the postal dictionary are linked to the built program; the two
    // databases are copied, because rows in them are changed below and while the slip is typed.
    QFile::link(built + QStringLiteral("/plugins"), folder + QStringLiteral("/plugins"));
    QDir().mkpath(folder + QStringLiteral("/data"));
    for (const char* name : { "ZazizData2K.mdb", "ZazizWork2K.mdb" })
        QFile::copy(shipped + QLatin1Char('/') + QLatin1String(name),
            folder + QStringLiteral("/data/") + QLatin1String(name));
    QFile::link(
        built + QStringLiteral("/data/yubin2000.mdb"), folder + QStringLiteral("/data/yubin2000.mdb"));
    // The rows are written straight into the copied data database before any screen opens it; the
    // existing company rows are deleted first so that only this one remains.
    auto data = db::Database::open(folder + QStringLiteral("/data/ZazizData2K.mdb"));
    data->execute(QStringLiteral("delete * from 自社情報")); // the sample company's row replaces the defaults
    data->execute(QStringLiteral("insert into 自社情報 (自社名, 自社情報, 口座番号, 加入者名, 地域, "
                                 "最大売伝番号, 税区分, 年号, 小数, Version) values "
                                 "('梅田文具店', '〒530-0001 大阪市北区梅田1-1-1\nTEL 06-1234-5678  FAX "
                                 "06-1234-5679', '0012340000567', "
                                 "'ウメダブングテン', '大阪', 41, '外税', '和暦', '使用しない', '2.02')"));
    data->execute(QStringLiteral(
        "insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
        "('山田商会', '530-0001', '大阪府大阪市北区梅田2-4-9', '06-6341-0000', 'ﾔﾏﾀﾞｼｮｳｶｲ', '御中'), "
        "('秋山工務店', '556-0011', '大阪府大阪市浪速区難波中1-1', '06-6633-1111', 'ｱｷﾔﾏ', '様')"));
    data->execute(QStringLiteral(
        "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values "
        "('ボールペン 黒 0.5mm', '本', 120, 0, 'ﾎﾞｰﾙﾍﾟﾝ'), ('大学ノート A4', '冊', 180, 0, 'ﾉｰﾄ'), "
        "('収入印紙 200円', '枚', 200, 1, 'ｼｭｳﾆｭｳｲﾝｼ')"));
    // These statements update existing code rows rather than insert new ones, so if no row has
    // that kcode and code '01', nothing changes.
    data->execute(
        QStringLiteral("update コードマスタ set sname = '田中' where kcode = '担当' and code = '01'"));
    data->execute(
        QStringLiteral("update コードマスタ set sname = '本' where kcode = '単位' and code = '01'"));
}

void TypeSampleSlip(slip::Zaziz& screen)
{
    screen.Put顧客(QStringLiteral("山田商会"), QStringLiteral("大阪府大阪市北区梅田2-4-9"),
        QStringLiteral("530-0001"), QStringLiteral("06-6341-0000"));
    // The leave handler is called by hand after Put顧客, since no real focus change happens here.
    screen.cmb顧客名_Leave();
    screen.cmb担当->setText(QStringLiteral("田中"));
    screen.dt日付->setDate(QDate(2004, 4, 10));
    screen.txtメモ->setPlainText(QStringLiteral("いつもありがとうございます。4月分の納品です。"));
    screen.txt通信欄->setPlainText(QStringLiteral("4月分のご請求です。\n期日までにお振込みください。"));
    db::Database& work = *core::app().dbWork;
    // Lines are written into w明細 by line number, so rows 1 to 3 must already exist there; the
    // amounts are given precomputed: 24 × 120 = 2880, 10 × 180 = 1800 and 2 × 200 = 400.
    work.execute(QStringLiteral("update w明細 set 品名 = 'ボールペン 黒 0.5mm', 数量 = 24, 単位 = '本', 単価 "
                                "= 120, 金額 = 2880 where 行番号 = 1"));
    work.execute(QStringLiteral("update w明細 set 品名 = '大学ノート A4', 数量 = 10, 単位 = '冊', 単価 = "
                                "180, 金額 = 1800 where 行番号 = 2"));
    work.execute(QStringLiteral("update w明細 set 品名 = '収入印紙 200円', 数量 = 2, 単位 = '枚', 単価 = "
                                "200, 金額 = 400, 非課税 = 1, "
                                "ふりがな = 'ｼｭｳﾆｭｳｲﾝｼ' where 行番号 = 3"));
    // The grid shows the new rows only after refresh, and Calc明細 runs after that.
    screen.Grid明細->refresh();
    screen.Calc明細();
}

// The sample slip dated today's way, with a reduced-rate line and a registration number: the figures per rate
// show under the totals.
void TypeSplitSlip(slip::Zaziz& screen)
{
    // The registration number is set in the shared settings before the date changes.
    core::app().settings.登録番号 = QStringLiteral("T7123456789012");
    screen.dt日付->setDate(QDate(2024, 5, 10));
    core::app().dbWork->execute(
        QStringLiteral("update w明細 set 品名 = '緑茶 500ml', 数量 = 24, 単位 = '本', "
                       "単価 = 125, 金額 = 3000, 軽減税率 = 1, ふりがな = 'ﾘｮｸﾁｬ' "
                       "where 行番号 = 4"));
    screen.Grid明細->refresh();
    screen.Calc明細();
}

// No one is there to answer: every question is answered Yes, so the pictures go on.
class AnsweringPresenter : public core::QtPresenter {
public:
    core::MsgAnswer showMessage(QWidget*, const core::MessageBoxRequest& request) override
    {
        // YesNo questions get Yes, and every other kind of message gets Ok, whatever buttons it
        // offers.
        return request.buttons == core::MsgButtons::YesNo ? core::MsgAnswer::Yes : core::MsgAnswer::Ok;
    }
};

// The visible window of that screen class.
template <typename Screen> Screen* Opened()
{
    // Pending events are processed first so that a window shown by the click just before is
    // visible; the first visible match is returned, or nullptr when there is none.
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* screen = dynamic_cast<Screen*>(window); screen && screen->isVisible())
            return screen;
    return nullptr;
}

bool Save(QWidget& widget, const QString& path)
{
    // grab renders the widget into a pixmap, and the image format follows the file's extension.
    const bool saved = widget.grab().save(path);
    // Each result is printed, so a failure names its file even though the run only returns 1 at
    // the end.
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// A modeless screen opened by one of the slip screen's buttons: the window that the click brings up.
bool SaveOpenedScreen(QPushButton* button, const QString& path)
{
    button->click();
    QApplication::processEvents();
    QWidget* opened = QApplication::activeWindow();
    // The active window is the fallback; any visible, titled window other than the slip screen
    // overrides it, the last one listed winning, so only one such window should be open at a time.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() != QStringLiteral("Zaziz払込取扱票")
            && !window->windowTitle().isEmpty())
            opened = window;
    const bool saved = opened && Save(*opened, path);
    if (opened)
        opened->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the next click opens it afresh
    return saved;
}

// The postal search screen is modal: it is pictured and closed from the event loop it runs.
bool SavePostalSearch(slip::Zaziz& screen, const QString& path)
{
    bool saved = false;
    // The timer is set before the click because cmd郵便番号_Click does not return until the modal
    // screen closes; the lambda runs inside that modal loop 1.5 seconds later, so capturing saved
    // by reference is valid, and saved stays false if no modal widget is up then.
    QTimer::singleShot(1500, [&] {
        if (QWidget* search = QApplication::activeModalWidget()) {
            saved = Save(*search, path);
            search->close();
        }
    });
    screen.txt郵便番号->clear();
    screen.txt顧客住所->clear();
    screen.cmd郵便番号_Click();
    return saved;
}

// The slip's print preview, as the preview button of the register panel opens it (it closes the panel).
bool SavePreview(slip::Zaziz& screen, const QString& path)
{
    screen.cmd登録->click();
    screen.cmdプレビュー->click();
    // If no preview window appears, nothing is saved and false is returned.
    auto* preview = Opened<report::PreviewWindow>();
    const bool saved = preview && Save(*preview, path);
    if (preview)
        preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}

// Every page of the settings screen and the about box that its 情報 button opens.
bool SaveSettingsScreens(slip::Zaziz& screen, const QString& output)
{
    screen.cmd自社->click();
    auto* settings = Opened<settings::Frm自社情報>();
    // Save comes before && saved in each step, so every picture is taken even after an earlier one
    // failed.
    bool saved = Save(*settings, output + QStringLiteral("/settings.png"));
    // Switching the current page is enough, since grab renders whatever page is on top.
    settings->tabs->setCurrentWidget(settings->page2);
    saved = Save(*settings, output + QStringLiteral("/settings-page2.png")) && saved;
    settings->tabs->setCurrentWidget(settings->page3);
    saved = Save(*settings, output + QStringLiteral("/settings-backup.png")) && saved;
    settings->tabs->setCurrentWidget(settings->page4);
    saved = Save(*settings, output + QStringLiteral("/settings-screen.png")) && saved;
    // The first page is selected again before the about box is opened.
    settings->tabs->setCurrentIndex(0);
    settings->cmd情報->click();
    QApplication::processEvents();
    // The about box is looked up by object name among the settings screen's descendants, and not
    // finding it counts as a failure.
    if (QWidget* about = settings->findChild<QWidget*>(QStringLiteral("AboutBox")))
        saved = Save(*about, output + QStringLiteral("/about.png")) && saved;
    else
        saved = false;
    settings->close();
    return saved;
}

// The screens that read another program's file, on the sales program sample that the tests use.
bool SaveLinkedScreens(slip::Zaziz& screen, const QString& output)
{
    core::Settings& settings = core::app().settings;
    // The customer link and the slip link both point at the same application name and sample path,
    // in the shared settings.
    settings.顧客リンクアプリ = settings.伝票リンクアプリ = QStringLiteral("Orbi販売管理");
    settings.顧客リンクパス = settings.伝票リンクパス = QStringLiteral(ZAZIZ_LINKED_SAMPLE);

    screen.cmd顧客->click();
    auto* customers = Opened<masters::顧客情報>();
    // Read顧客リンク is called directly once the screen is open, before the picture is taken.
    customers->Read顧客リンク();
    bool saved = Save(*customers, output + QStringLiteral("/customer-master-linked.png"));
    customers->close();

    screen.cmd一覧->click();
    auto* list = Opened<saleslist::Fr売上一覧>();
    // The customer name box is emptied before Read伝票リンク runs.
    list->cmb顧客名->setText(QString());
    list->Read伝票リンク();
    saved = Save(*list, output + QStringLiteral("/sales-list-linked.png")) && saved;
    // The cell at row 0, column 2 is selected before cmd伝票リンク is clicked; the slip screen is
    // pictured only after the list closes and its deletion is flushed.
    list->Grid売上一覧->setCurrentCell(0, 2);
    list->cmd伝票リンク->click();
    list->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    saved = Save(screen, output + QStringLiteral("/slip-linked.png")) && saved;

    // Open is given the slip screen and returns the window it shows, which is pictured and then
    // closed.
    auto* conversion = conversion::Frmデータ変換::Open(&screen);
    saved = Save(*conversion, output + QStringLiteral("/data-conversion.png")) && saved;
    conversion->close();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // A wrong argument count exits with 2 and a failed load with 1; otherwise the result is 1 if
    // any picture failed.
    if (argc != 4) {
        std::fprintf(
            stderr, "usage: zaziz_screenshots <shippedFolder> <builtProgramFolder> <outputFolder>\n");
        return 2;
    }
    // Translations, font substitutions and the application font are all set before any screen is
    // created.
    core::InstallJapaneseTranslations(application);
    ui::InstallFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 10));
    const QString output = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(output);
    // The sample folder is a fresh temporary directory, removed when folder goes out of scope at
    // the end of main.
    QTemporaryDir folder;
    AnsweringPresenter presenter;
    // The presenter is installed before the slip screen loads, so every message box from then on
    // is answered without waiting.
    core::setPresenter(&presenter);
    // The Jet reader is taken from the built program folder given as the second argument.
    db::setJetReaderProgram(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/ZazizJetRead"));
    LayOutSampleFolder(folder.path(), QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));

    slip::Zaziz screen;
    // If Load fails, no pictures are taken.
    if (!screen.Load({ folder.path(), false }))
        return 1;
    TypeSampleSlip(screen);
    bool saved = Save(screen, output + QStringLiteral("/slip.png"));
    TypeSplitSlip(screen);
    saved = Save(screen, output + QStringLiteral("/slip-tax-split.png")) && saved;
    // The register panel is opened for its picture and closed again before the tab changes.
    screen.cmd登録->click();
    saved = Save(screen, output + QStringLiteral("/slip-register-panel.png")) && saved;
    screen.cmd登録閉じる->click();
    // Tab index 1 is pictured, then index 0 is selected again before the preview.
    screen.tab->setCurrentIndex(1);
    saved = Save(screen, output + QStringLiteral("/transfer-form.png")) && saved;
    screen.tab->setCurrentIndex(0);
    saved = SavePreview(screen, output + QStringLiteral("/preview.png")) && saved;
    saved = SavePostalSearch(screen, output + QStringLiteral("/postal-search.png")) && saved;
    saved = SaveOpenedScreen(screen.cmdコード, output + QStringLiteral("/code-master.png")) && saved;
    saved = SaveOpenedScreen(screen.cmd商品, output + QStringLiteral("/product-master.png")) && saved;
    saved = SaveOpenedScreen(screen.cmd顧客, output + QStringLiteral("/customer-master.png")) && saved;
    saved = SaveOpenedScreen(screen.cmd一覧, output + QStringLiteral("/sales-list.png")) && saved;
    saved = SaveSettingsScreens(screen, output) && saved;
    saved = SaveLinkedScreens(screen, output) && saved;
    // The Western form of the dates, on the widest date of a year.
    core::app().settings.年号 = QStringLiteral("西暦");
    // FormInit is called after 年号 changes, and the date is set again afterwards.
    screen.FormInit();
    screen.dt日付->setDate(QDate(2026, 12, 12));
    saved = Save(screen, output + QStringLiteral("/slip-western.png")) && saved;
    // The sales list is opened once more to picture it with Western dates.
    saved = SaveOpenedScreen(screen.cmd一覧, output + QStringLiteral("/sales-list-western.png")) && saved;
    screen.close();
    // Returns 0 only if every picture was saved.
    return saved ? 0 : 1;
}
