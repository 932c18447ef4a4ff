#include "SlipTestSupport.h"

#include "settings/CompanySettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using slip_testing::SlipScreenTest;

// The device pixel ratio that the next start of the program gives its slip screen on this folder.
double RatioAtNextStart(const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Only the stored zoom may decide, not one that the tests themselves run at.
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZAZIZ_STARTUP_PROBE), { folder, QStringLiteral("--ratio") });
    if (!process.waitForFinished(60000))
        return -1;
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype at = output.lastIndexOf(QStringLiteral("ratio: "));
    return at < 0 ? -1 : output.mid(at + 7).trimmed().toDouble();
}

class ScreenZoom : public SlipScreenTest {
protected:
    // The settings screen from the slip screen's button, on its page 画面 chosen by its tab.
    settings::ScreenPage& openPage()
    {
        QTest::mouseClick(screen->cmd自社, Qt::LeftButton);
        settingsScreen = testing_support::ShownWindow<settings::Frm自社情報>();
        QTabBar* tabs = settingsScreen->tabs->tabBar();
        const int tab = settingsScreen->tabs->indexOf(settingsScreen->page4);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        return *settingsScreen->page4;
    }

    // Moves through the closed list with the arrow keys, as a user picks from it by keyboard.
    static void choose(QComboBox* list, const QString& caption)
    {
        list->setFocus();
        const int target = list->findText(caption);
        for (int step = 0; step < list->count() && list->currentIndex() != target; ++step)
            QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

    void closeSettings()
    {
        settingsScreen->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the next opening reads afresh
    }

    QPointer<settings::Frm自社情報> settingsScreen;
};

TEST_F(ScreenZoom, TheChosenZoomIsKeptAndTheNextStartDrawsEveryScreenAtIt)
{
    {
        settings::ScreenPage& page = openPage();
        EXPECT_TRUE(page.isVisible());
        EXPECT_EQ(page.cmb画面倍率->currentText(), QStringLiteral("自動"));
        QStringList offered;
        for (int i = 0; i < page.cmb画面倍率->count(); ++i)
            offered << page.cmb画面倍率->itemText(i);
        EXPECT_EQ(offered,
            (QStringList { QStringLiteral("自動"), QStringLiteral("100 %"), QStringLiteral("125 %"),
                QStringLiteral("150 %"), QStringLiteral("200 %") }));
        closeSettings();
    }
    EXPECT_DOUBLE_EQ(RatioAtNextStart(folder.path()), 1.0) << "自動 on a display of 96 dpi";

    const struct {
        const char* choice;
        double ratio;
        const char* told;
    } cases[] = {
        { "200 %", 2.0, "次の起動から「200 %」で表示します。" },
        { "125 %", 1.25, "次の起動から「125 %」で表示します。" },
        { "100 %", 1.0, "次の起動から「100 %」で表示します。" },
        // This run started on 自動: back to it, nothing changes at the next start.
        { "自動", 1.0, "変更は次の起動から反映されます。" },
    };
    for (const auto& c : cases) {
        const QString choice = QString::fromUtf8(c.choice);
        SCOPED_TRACE(c.choice);
        choose(openPage().cmb画面倍率, choice);
        EXPECT_EQ(settingsScreen->page4->lbl次回起動->text(), QString::fromUtf8(c.told));
        closeSettings();

        EXPECT_EQ(openPage().cmb画面倍率->currentText(), choice) << "shown again when the screen reopens";
        closeSettings();
        EXPECT_DOUBLE_EQ(RatioAtNextStart(folder.path()), c.ratio);
    }
    EXPECT_TRUE(presenter->messages.empty());
}

} // namespace
