/*
 * Moves code lists between two databases. The work table wコードマスタ holds thirty positions coded 01
 * to 30 for the kind being edited, while コードマスタ in the data database holds every kind's stored
 * list. Reading and storing copy names between the two by code. Deleting goes through the scratch
 * table wコードマスタソート to close the gaps that checked rows leave. Database failures are thrown and not
 * caught here.
 */
#include "masters/CodeStore.h"

#include "platform/db/Database.h"

namespace masters {

namespace {

const QString SortTable = QStringLiteral("wコードマスタソート");

// Two digits, zero-padded: 1 gives 01 and 30 gives 30, so ordering by code as text keeps the
// positions in number order.
QString PositionCode(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Begins with a space so it can follow WHERE directly; the kind goes through db::quote and is not
// pasted in as it stands.
QString KindIs(const QString& kind)
{
    return QStringLiteral(" kcode = %1").arg(db::quote(kind));
}

// The unchecked positions, named or empty, in their order into the scratch positions from "01" on.
void FillSortTable(db::Database& work)
{
    work.execute(QStringLiteral("delete * from wコードマスタソート"));
    auto sorted = work.openRecordset(SortTable);
    // The scratch table gets thirty empty positions, ready to take the names in turn.
    for (int i = 0; i < CodePositions; ++i) {
        sorted->addNew();
        sorted->setField(QStringLiteral("code"), PositionCode(i + 1));
        sorted->update();
    }
    // Checked rows leave the work table before the rest are copied, so only unchecked positions
    // move.
    work.execute(QStringLiteral("delete * from wコードマスタ where チェック = True"));
    auto remaining = work.openRecordset(QStringLiteral("select * from wコードマスタ order by code"));
    sorted = work.openRecordset(QStringLiteral("select * from wコードマスタソート order by code"));
    // Pairs the rows in code order. With 01 A, 02 empty, 03 B checked and 04 C, the scratch gets
    // 01 A, 02 empty, 03 C, and empty from 04 on.
    for (remaining->moveFirst(), sorted->moveFirst(); !remaining->eof() && !sorted->eof();
         remaining->moveNext(), sorted->moveNext()) {
        sorted->edit();
        sorted->setField(QStringLiteral("sname"), remaining->field(QStringLiteral("sname")));
        sorted->update();
    }
}

// The stored rows keep their codes and take the scratch names in turn.
void StoreSortedNames(db::Database& data, db::Database& work, const QString& kind)
{
    // The loop stops at the shorter list, so only as many stored rows as exist are renamed.
    auto sorted = work.openRecordset(QStringLiteral("select * from wコードマスタソート order by code"));
    auto list = data.openRecordset(
        QStringLiteral("select * from コードマスタ WHERE") + KindIs(kind) + QStringLiteral(" order by code"));
    for (list->moveFirst(), sorted->moveFirst(); !list->eof() && !sorted->eof();
         list->moveNext(), sorted->moveNext()) {
        list->edit();
        list->setField(QStringLiteral("sname"), sorted->field(QStringLiteral("sname")));
        list->update();
    }
}

void ShowSortedList(db::Database& work)
{
    work.execute(QStringLiteral("delete * from wコードマスタ"));
    work.execute(QStringLiteral("insert into wコードマスタ select * from wコードマスタソート"));
}

} // namespace

void ClearCodePositions(db::Database& work)
{
    // Every position gets its code and an unchecked box; the name is left unset.
    work.execute(QStringLiteral("delete * from wコードマスタ"));
    auto rows = work.openRecordset(QStringLiteral("select * from wコードマスタ"));
    for (int i = 0; i < CodePositions; ++i) {
        rows->addNew();
        rows->setField(QStringLiteral("code"), PositionCode(i + 1));
        rows->setField(QStringLiteral("チェック"), false);
        rows->update();
    }
}

int ReadCodeList(db::Database& work, db::Database& data, const QString& kind)
{
    int stored = 0;
    auto list = data.openRecordset(
        QStringLiteral("SELECT * FROM コードマスタ WHERE") + KindIs(kind) + QStringLiteral(" order by code"));
    // The increment runs on continue as well, so stored counts every stored code of the kind.
    for (list->moveFirst(); !list->eof(); list->moveNext(), ++stored) {
        auto position = work.openRecordset(
            QStringLiteral("SELECT * FROM wコードマスタ where code = %1").arg(db::quote(list->text("code"))));
        if (position->eof())
            continue; // a code outside the 30 positions has no place on screen
        position->edit();
        position->setField(QStringLiteral("code"), list->field(QStringLiteral("code")));
        position->setField(QStringLiteral("sname"), list->field(QStringLiteral("sname")));
        position->update();
    }
    return stored;
}

void StoreCodeList(db::Database& data, db::Database& work, const QString& kind)
{
    // The old list is replaced as a whole or not at all: a half-written list would lose names.
    db::Transaction transaction(data);
    data.execute(QStringLiteral("delete * from コードマスタ where") + KindIs(kind));
    auto positions = work.openRecordset(QStringLiteral("select * from wコードマスタ order by code;"));
    auto list = data.openRecordset(QStringLiteral("select * from コードマスタ where ") + KindIs(kind));
    int number = 1;
    // Every position is stored, empty ones included, renumbered from 01 in code order.
    for (positions->moveFirst(); !positions->eof(); positions->moveNext(), ++number) {
        list->addNew();
        list->setField(QStringLiteral("kcode"), kind);
        list->setField(QStringLiteral("code"), PositionCode(number));
        list->setField(QStringLiteral("sname"), positions->field(QStringLiteral("sname")));
        list->update();
    }
    transaction.commit();
}

void DeleteCheckedCodes(db::Database& data, db::Database& work, const QString& kind)
{
    // Both changes are committed only after every step has run; an exception before then leaves
    // neither one committed.
    db::Transaction workChange(work);
    FillSortTable(work);
    db::Transaction dataChange(data);
    StoreSortedNames(data, work, kind);
    ShowSortedList(work);
    dataChange.commit();
    workChange.commit();
}

} // namespace masters
