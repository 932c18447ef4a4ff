#include "SlipTestSupport.h"

namespace slip_testing {

void SlipScreenTest::SetUp()
{
    {
        auto database = db::Database::open(folder.dataDb());
        prepare(*database);
    }
    presenter = std::make_unique<test::ScriptedPresenter>();
    screen = std::make_unique<slip::Zaziz>();
    ASSERT_TRUE(screen->Load({ folder.path(), false }));
}

void SlipScreenTest::TearDown()
{
    screen->close();
    screen.reset();
    presenter.reset();
}

void SlipScreenTest::setLines(const std::vector<Line>& lines)
{
    int number = 1;
    for (const Line& line : lines) {
        auto rs = work().openRecordset(QStringLiteral("select * from w明細 where 行番号 = %1").arg(number++));
        rs->moveFirst();
        rs->edit();
        rs->setField(QStringLiteral("品名"), line.product.isEmpty() ? QVariant() : QVariant(line.product));
        rs->setField(QStringLiteral("数量"), line.quantity);
        rs->setField(QStringLiteral("単位"), line.unit.isEmpty() ? QVariant() : QVariant(line.unit));
        rs->setField(QStringLiteral("単価"), line.price);
        rs->setField(QStringLiteral("金額"), line.amount);
        rs->setField(QStringLiteral("非課税"), line.exempt);
        rs->update();
    }
    screen->Calc明細();
}

void SlipScreenTest::fillHeader(const QString& customer, const QDate& date)
{
    screen->cmb顧客名->setEditText(customer);
    screen->dt日付->setDate(date);
}

void SlipScreenTest::registerSlip(core::MsgAnswer answer)
{
    presenter->answers.push_back(answer);
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
}

int SlipScreenTest::count(const QString& sql)
{
    return data().scalar(sql).toInt();
}

} // namespace slip_testing
