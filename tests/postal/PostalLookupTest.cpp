// The main program's side of the postal look-up: the component loaded from the program folder, one
// instance per look-up, and the result put only into empty boxes.
#include "core/PostalLookup.h"
#include "PostalTestSupport.h"
#include "core/ModZaziz.h"
#include "core/ServerJobs.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "postal/ClsZovazu.h"
#include "postal/ModZovazu.h"
#include "postal/PrjZovazu.h"
#include "support/PrivatePostgres.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString ProgramFolder = QStringLiteral(ZAZIZ_PROGRAM_DIR);
const QString PluginPath = ProgramFolder + QStringLiteral("/plugins/PrjZovazu");

bool ComponentLoaded()
{
    return QPluginLoader(PluginPath).isLoaded();
}

// Acts on the component's modal search screen as soon as it is up, the way a user would.
void WhenShown(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        if (QWidget* screen = QApplication::activeModalWidget())
            act(screen);
        else
            WhenShown(act);
    });
}

void Choose(QWidget* screen, const QString& code, const QString& street)
{
    auto* box = screen->findChild<QLineEdit*>(QStringLiteral("TXT郵便番号"));
    box->setFocus();
    box->setText(code);
    QTest::keyClick(box, Qt::Key_Return);
    screen->findChild<QLineEdit*>(QStringLiteral("TXT番地"))->setText(street);
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmd選択")), Qt::LeftButton);
}

void Cancel(QWidget* screen)
{
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmd閉じる")), Qt::LeftButton);
}

void CloseWithEscape(QWidget* shown)
{
    QTest::keyClick(shown, Qt::Key_Escape);
}

class PostalLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::app().paths = core::DecideLocations(folder.path(), false);
        window.resize(400, 200);
        codeBox = new ui::TextBox(&window);
        addressBox = new ui::TextBox(&window);
        other = new ui::TextBox(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
    }

    void Lookup()
    {
        core::Lookup郵便番号({ codeBox, addressBox, [this] { ++codeFilled; }, [this] { ++addressFilled; } },
            &window, ProgramFolder);
    }

    test::ScriptedPresenter presenter;
    testing_support::ProgramFolder folder;
    QWidget window;
    ui::TextBox* codeBox = nullptr;
    ui::TextBox* addressBox = nullptr;
    ui::TextBox* other = nullptr;
    int codeFilled = 0;
    int addressFilled = 0;
};

TEST_F(PostalLookup, MissingDictionaryIsToldAndNoComponentIsLoaded)
{
    Lookup();
    EXPECT_EQ(
        presenter.texts(), QStringList { QStringLiteral("郵便番号辞書がありません。確認してください。") });
    EXPECT_FALSE(ComponentLoaded());
    EXPECT_EQ(codeBox->text(), QString());
    EXPECT_EQ(window.focusWidget(), other);
}

TEST_F(PostalLookup, ChosenResultFillsOnlyEmptyBoxesAndTheAddressGetsTheFocus)
{
    struct Case {
        const char* typed;
        const char* codeBefore;
        const char* addressBefore;
        const char* codeAfter;
        const char* addressAfter;
    };
    const Case cases[] = {
        { "5300001", "", "", "530-0001", "大阪府大阪市北区梅田1-1" },
        { "5300001", "", "東京都千代田区", "530-0001", "東京都千代田区" },
        { "5300001", "100-0001", "", "100-0001", "大阪府大阪市北区梅田1-1" },
        // Hyphenated or of another length, the code arrives unchanged.
        { "530-0001", "", "", "530-0001", "1-1" },
        { "53000", "", "", "53000", "大阪府大阪市北区1-1" },
    };
    postal_test::CopyDictionary(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        codeBox->setText(QString::fromUtf8(c.codeBefore));
        addressBox->setText(QString::fromUtf8(c.addressBefore));
        other->setFocus();
        codeFilled = addressFilled = 0;
        WhenShown(
            [&c](QWidget* screen) { Choose(screen, QString::fromUtf8(c.typed), QStringLiteral("1-1")); });
        Lookup();
        EXPECT_EQ(codeBox->text(), QString::fromUtf8(c.codeAfter));
        EXPECT_EQ(addressBox->text(), QString::fromUtf8(c.addressAfter));
        EXPECT_EQ(codeFilled, *c.codeBefore ? 0 : 1);
        EXPECT_EQ(addressFilled, *c.addressBefore ? 0 : 1);
        EXPECT_EQ(window.focusWidget(), addressBox);
        EXPECT_FALSE(ComponentLoaded());
    }
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(PostalLookup, CancellingChangesNothing)
{
    postal_test::CopyDictionary(folder);
    WhenShown(Cancel);
    Lookup();
    EXPECT_EQ(codeBox->text(), QString());
    EXPECT_EQ(addressBox->text(), QString());
    EXPECT_EQ(codeFilled + addressFilled, 0);
    EXPECT_EQ(window.focusWidget(), other);
    EXPECT_FALSE(ComponentLoaded());
}

TEST_F(PostalLookup, AProgramFolderWithoutTheComponentGivesNoResult)
{
    const QString dictionary = postal_test::CopyDictionary(folder);
    const core::PostalResult result = core::ShowPostalComponent(folder.dataDb(), dictionary, folder.path());
    EXPECT_EQ(result.code, QString());
    EXPECT_EQ(result.address, QString());
}

// While the library stays loaded its storage outlives each instance: a later look-up must still hand
// back only what its own screen left.
TEST_F(PostalLookup, ALaterLookupInTheSameLoadedLibraryNeverHandsBackAnEarlierResult)
{
    const QString dictionary = postal_test::CopyDictionary(folder);
    QPluginLoader loader(PluginPath);
    auto* factory = qobject_cast<postal::ClsZovazuFactory*>(loader.instance());
    ASSERT_NE(factory, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(
        loader.metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("FileVersion")),
        QStringLiteral("1.00"));

    auto lookUp = [&](const QString& dataDb, const std::function<void(QWidget*)>& act) {
        const auto zovazu = factory->CreateInstance();
        zovazu->setPcData(dataDb);
        zovazu->setPcYubin(dictionary);
        if (act)
            WhenShown(act);
        const bool shown = zovazu->FormShow();
        zovazu->SetRetVal();
        return std::tuple { shown, zovazu->pc郵便番号(), zovazu->pc住所() };
    };
    EXPECT_EQ(lookUp(folder.dataDb(), [](QWidget* s) { Choose(s, QStringLiteral("5300001"), QString()); }),
        std::tuple(true, QStringLiteral("5300001"), QStringLiteral("大阪府大阪市北区梅田")));
    EXPECT_EQ(lookUp(folder.dataDb(), Cancel), std::tuple(true, QString(), QString()));

    lookUp(folder.dataDb(), [](QWidget* s) { Choose(s, QStringLiteral("5300001"), QString()); });
    // A data database that cannot be opened: the screen never appears, the failure is told and the call
    // fails.
    EXPECT_EQ(lookUp(folder.path() + QStringLiteral("/missing.mdb"), CloseWithEscape),
        std::tuple(false, QString(), QString()));
    EXPECT_TRUE(loader.unload());
}

// A screen that cannot load, whether its data database will not open or a list on it cannot be read, is
// told with its cause, and nothing is handed back.
TEST_F(PostalLookup, AScreenThatCannotLoadIsToldAndHandsBackNothing)
{
    const QString dictionary = postal_test::CopyDictionary(folder);
    const QString withoutPrefectures = folder.dataFolder() + QStringLiteral("withoutPrefectures.mdb");
    ASSERT_TRUE(QFile::copy(folder.dataDb(), withoutPrefectures));
    db::Database::open(withoutPrefectures)->execute(QStringLiteral("drop table 都道府県"));
    for (const QString& dataDb : { folder.path() + QStringLiteral("/missing.mdb"), withoutPrefectures }) {
        SCOPED_TRACE(dataDb.toStdString());
        postal::ModZovazu component;
        postal::ClsZovazu zovazu(component);
        zovazu.setPcData(dataDb);
        zovazu.setPcYubin(dictionary);
        QString told;
        WhenShown([&told](QWidget* shown) {
            if (const auto* box = qobject_cast<QMessageBox*>(shown))
                told = box->text();
            CloseWithEscape(shown);
        });
        EXPECT_FALSE(zovazu.FormShow());
        zovazu.SetRetVal();
        EXPECT_EQ(zovazu.pc郵便番号(), QString());
        EXPECT_TRUE(told.startsWith(QStringLiteral("郵便番号検索の画面を開けませんでした。")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("原因: "))) << told.toStdString();
    }
}

// With the data on a server the component is handed the server and reads the settings and prefectures
// there; no data file is needed on the PC.
TEST_F(PostalLookup, WithTheDataOnAServerTheComponentReadsItThere)
{
    ZAZIZ_REQUIRE_POSTGRES(server);
    const QString url = server->freshDatabase();
    ASSERT_TRUE(core::CreateServer(url, false).done);
    db::Database::connect(url)->execute(
        QStringLiteral("update 自社情報 set YubinLocalEria = '大阪府大阪市北区', YubinLocalEriaSw = True"));
    ASSERT_TRUE(QFile::remove(folder.dataDb()));
    core::app().paths.server = url;
    postal_test::CopyDictionary(folder);
    QString prefecture, city;
    int prefectures = 0;
    WhenShown([&](QWidget* screen) {
        const auto* prefectureList = screen->findChild<QComboBox*>(QStringLiteral("cmb都道府県"));
        prefecture = prefectureList->currentText();
        prefectures = prefectureList->count();
        city = screen->findChild<QComboBox*>(QStringLiteral("cmb市町村"))->currentText();
        Choose(screen, QStringLiteral("5300001"), QString());
    });
    Lookup();
    core::app().paths.server.clear();
    EXPECT_EQ(prefecture, QStringLiteral("大阪府"));
    EXPECT_EQ(city, QStringLiteral("大阪市北区"));
    EXPECT_EQ(prefectures, 47);
    EXPECT_EQ(codeBox->text(), QStringLiteral("530-0001"));
}

} // namespace
