#include "slip/Zaziz.h"

#include "core/ModZaziz.h"
#include "core/Presenter.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/Upgrade.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace slip {

namespace {

const QString Title = QStringLiteral("Zaziz払込取扱票");
constexpr int DefaultCompanyNameSize = 15;

template <typename Step> void Skippable(Step step)
{
    try {
        step();
    } catch (const db::Error&) {
        // Screen preparation goes on past a failing step; what failed keeps its plain look.
    }
}

} // namespace

Zaziz::Zaziz(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(Title);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lbl自社名 = new QLabel(central);
    lbl自社名->setObjectName(QStringLiteral("lbl自社名"));
    lbl自社情報 = new QLabel(central);
    lbl自社情報->setObjectName(QStringLiteral("lbl自社情報"));
    layout->addWidget(lbl自社名);
    layout->addWidget(lbl自社情報);
    layout->addStretch();
    setCentralWidget(central);
    resize(960, 640);
}

Zaziz::~Zaziz() = default;

bool Zaziz::Load(const StartupInputs& inputs)
{
    showNormal();
    core::ModZaziz& app = core::app();
    app.paths = core::DecideLocations(inputs.programFolder, inputs.developmentRun);
    if (!OpenDatabases())
        return false;
    core::Read自社情報(*app.dbData, app.settings);
    core::CreateNewTable(*app.dbData, *app.dbWork);
    FormInit();
    return true;
}

bool Zaziz::OpenDatabases()
{
    core::ModZaziz& app = core::app();
    QString failedPath;
    try {
        failedPath = app.paths.dataDbPath;
        app.dbData = db::Database::open(failedPath);
        failedPath = app.paths.workDbPath;
        app.dbWork = db::Database::open(failedPath);
        return true;
    } catch (const db::Error& e) {
        CloseDatabases();
        core::presenter().showMessage(this,
            { Title, QStringLiteral("データベースを開けません。\n%1\n\n%2").arg(failedPath, e.message()),
                core::MsgIcon::Exclamation, core::MsgButtons::Ok, core::MsgAnswer::Ok });
        return false;
    }
}

void Zaziz::FormInit()
{
    const core::Settings& settings = core::app().settings;
    Skippable([&] {
        lbl自社名->setText(settings.自社名);
        lbl自社情報->setText(settings.自社情報);
        QFont font = lbl自社名->font();
        if (!settings.画面自社名フォント.isEmpty())
            font.setFamily(settings.画面自社名フォント);
        font.setPointSize(settings.画面自社名サイズ > 0 ? settings.画面自社名サイズ : DefaultCompanyNameSize);
        lbl自社名->setFont(font);
    });
}

void Zaziz::CloseDatabases()
{
    core::ModZaziz& app = core::app();
    app.dbData.reset();
    app.dbWork.reset();
}

void Zaziz::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Zaziz::closeEvent(QCloseEvent* event)
{
    CloseDatabases();
    core::CloseOtherScreens(this);
    event->accept();
}

} // namespace slip
