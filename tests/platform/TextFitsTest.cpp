// The measure that the screen tests rely on: it must see a clipped text, and only a clipped one.
#include "support/TextFits.h"
#include "platform/ui/Fields.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using testing_support::ClippedTexts;

TEST(TextFits, FindsTheTextsThatTheirControlsCutOffAndNoOthers)
{
    testing_support::ProgramFont font;
    QWidget window;
    auto* label = new QLabel(QStringLiteral("株式会社 山田商会"), &window);
    auto* button = new QPushButton(QStringLiteral("伝票参照"), &window);
    auto* date = new ui::DateBox(&window);
    date->setText(QStringLiteral("2026/12/12"));
    auto* grid = new QTableWidget(1, 1, &window);
    grid->setHorizontalHeaderLabels({ QStringLiteral("行番号") });
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("ボールペン 黒 0.5mm")));
    label->setObjectName(QStringLiteral("label"));
    button->setObjectName(QStringLiteral("button"));
    date->setObjectName(QStringLiteral("date"));
    grid->setObjectName(QStringLiteral("grid"));

    const auto place = [&](bool narrow) {
        label->setGeometry(0, 0, narrow ? 60 : 240, 20);
        button->setGeometry(0, 30, narrow ? 40 : 120, 30);
        date->setGeometry(0, 70, narrow ? 90 : 160, 22);
        grid->setGeometry(0, 100, 300, 100);
        grid->setColumnWidth(0, narrow ? 30 : 200);
    };
    place(false);
    window.show();
    EXPECT_EQ(ClippedTexts(&window), QStringList());
    place(true);
    EXPECT_EQ(ClippedTexts(&window),
        (QStringList { QStringLiteral("label: 株式会社 山田商会"), QStringLiteral("button: 伝票参照"),
            QStringLiteral("date: 2026/12/12"), QStringLiteral("grid: 行番号"),
            QStringLiteral("grid: ボールペン 黒 0.5mm") }));
}

} // namespace
