/*
 * Tests the master-list storage functions with no screen, once per database engine through the
 * parameterised DataOnEngine fixture. list() refills the work table as the screen's list would
 * hold it. stored() reads the master back through ReadMasterTable, and the tests drive StoreRows,
 * DeleteCheckedRows, StoreImport and DeleteRow between those two. One test uses the 変更回数 version
 * column and a second connection from otherPc() to show that a stale list is refused with
 * ChangedElsewhere. A SQLite-only test adds triggers that abort part of a multi-row write and
 * checks that the whole write is undone.
 */
#include "masters/MasterListStore.h"
#include "core/StoreResult.h"
#include "masters/MasterStore.h"
#include "support/EngineData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testing_support::Engine;

// Builds a QString from a UTF-8 literal so Japanese table and field names pass to Qt as written.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Master table, its work table, and the key field that rows are matched by.
const masters::MasterList Products { T("商品マスタ"), T("w商品マスタ"), T("品名") };

// The master lists' storage on either engine, with no screen.
class MasterListStore : public testing_support::DataOnEngine {
protected:
    void SetUp() override
    {
        // The base setup may skip an engine that is not available or fail; returning then keeps
        // data and work from being used.
        DataOnEngine::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        data->execute(T("delete * from 商品マスタ"));
        work->execute(T("delete * from w商品マスタ"));
    }

    // The list on screen: name (empty for a row without one), price, checked.
    void list(const std::vector<std::tuple<const char*, double, bool>>& rows)
    {
        // Each call replaces the whole list, so a test states the full list it wants.
        work->execute(T("delete * from w商品マスタ"));
        auto rs = work->openRecordset(T("select * from w商品マスタ"));
        for (const auto& [name, price, checked] : rows) {
            rs->addNew();
            // An empty name goes in as NULL, the state StoreRows treats as no entry.
            rs->setField(T("品名"), *name ? QVariant(T(name)) : QVariant());
            rs->setField(T("単価"), price);
            rs->setField(T("チェック"), checked);
            rs->update();
        }
    }

    QStringList stored()
    {
        QStringList rows;
        // Columns are found by heading name, so the order of the table's columns does not matter;
        // row.value gives an empty string for a missing column.
        const core::CsvTable table = masters::ReadMasterTable(*data, Products.master, T("品名"));
        const qsizetype name = table.heading.indexOf(T("品名"));
        const qsizetype price = table.heading.indexOf(T("単価"));
        for (const QStringList& row : table.rows)
            rows << row.value(name) + T(" ") + row.value(price);
        return rows;
    }
};

TEST_P(MasterListStore, StoresReplacesImportsAndDeletesRowsByKey)
{
    // Three rows, of which the nameless one must be skipped: the master ends with みかん 80 and りんご
    // 100.
    list({ { "りんご", 100, false }, { "", 5, false }, { "みかん", 80, false } });
    masters::StoreRows(*data, *work, Products, { "品名", "単価" });
    EXPECT_EQ(stored(), (QStringList { T("みかん 80"), T("りんご 100") }))
        << "a row without a name is no entry";

    // りんご is repriced to 120 and checked; StoreRows writes it, then DeleteCheckedRows removes it
    // from master and list, so only みかん 80 is left in either.
    list({ { "りんご", 120, true }, { "みかん", 80, false } });
    masters::StoreRows(*data, *work, Products, { "品名", "単価" });
    masters::DeleteCheckedRows(*data, *work, Products);
    EXPECT_EQ(stored(), (QStringList { T("みかん 80") }));
    EXPECT_EQ(work->scalar(T("select count(*) from w商品マスタ")).toInt(), 1) << "gone from the list too";

    // Rows are keyed by name: みかん already exists and counts as updated to 90, ぶどう is new and
    // counts as added.
    const masters::ImportCounts counts = masters::StoreImport(*data, Products,
        { { T("みかん"), { { T("品名"), T("みかん") }, { T("単価"), 90 } } },
            { T("ぶどう"), { { T("品名"), T("ぶどう") }, { T("単価"), 300 } } } });
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.updated, 1);
    // Removes by key alone, leaving ぶどう 300.
    masters::DeleteRow(*data, Products, T("みかん"));
    EXPECT_EQ(stored(), (QStringList { T("ぶどう 300") }));
}

// A list stores over the versions it read, and again over those it stored; never over another PC's change.
TEST_P(MasterListStore, AListNeverStoresOverAChangeAnotherPcMadeSinceItWasRead)
{
    // The first store leaves みかん at version 1 in the master, which the inserted list row below
    // carries back.
    list({ { "みかん", 80, false } });
    masters::StoreRows(*data, *work, Products, { "品名", "単価" });
    list({}); // read back as the screen reads it: with the versions
    work->execute(T("insert into w商品マスタ (品名, 単価, 変更回数) values ('みかん', 85, 1)"));
    // Storing twice checks that a list keeps the version it just wrote, so its own second store is
    // not taken for another PC's change; the price stays 85.
    masters::StoreRows(*data, *work, Products, { "品名", "単価" });
    masters::StoreRows(*data, *work, Products, { "品名", "単価" });
    EXPECT_EQ(stored(), QStringList { T("みかん 85") });

    // A second connection stores みかん at 90, moving its version past the one the list holds.
    masters::StoreProduct(*otherPc(), { T("みかん"), {}, {}, false, false, 90.0 });
    work->execute(T("update w商品マスタ set 単価 = 70"));
    try {
        // The list's 70 must be refused with ChangedElsewhere naming the key, and the master keeps
        // the other PC's 90.
        masters::StoreRows(*data, *work, Products, { "品名", "単価" });
        ADD_FAILURE() << "stored over the other PC's change";
    } catch (const core::ChangedElsewhere& conflict) {
        EXPECT_EQ(conflict.key, T("みかん"));
    }
    EXPECT_EQ(stored(), QStringList { T("みかん 90") });
}

// Runs every TEST_P above once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, MasterListStore, testing_support::BothEngines, testing_support::engineName);

// A write of several rows that fails half-way stores none of them, and the list stays as it was.
TEST(MasterListStoreFailures, AFailedWriteOfSeveralRowsStoresNone)
{
    testing_support::ProgramFolder folder;
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    data->execute(T("delete * from 商品マスタ"));
    data->execute(T("insert into 商品マスタ (品名, 単価) values ('みかん', 80)"));
    work->execute(T("delete * from w商品マスタ"));
    work->execute(T("insert into w商品マスタ (品名, 単価, チェック) values ('りんご', 100, True)"));
    work->execute(T("insert into w商品マスタ (品名, 単価, チェック) values ('みかん', 90, True)"));
    // Two triggers: any update of the master aborts, and so does deleting みかん; other inserts and
    // deletes still go through.
    sqlite3_exec(data->handle(),
        "create trigger refuse before update on 商品マスタ begin select raise(abort, 'disk I/O error'); end; "
        "create trigger keep before delete on 商品マスタ when old.品名 = 'みかん' "
        "begin select raise(abort, 'disk I/O error'); end",
        nullptr, nullptr, nullptr);

    // りんご would be inserted but the update of みかん aborts, so the insert must be undone and the
    // count stays at 1.
    EXPECT_THROW(masters::StoreRows(*data, *work, Products, { "品名", "単価" }), db::Error);
    EXPECT_EQ(data->scalar(T("select count(*) from 商品マスタ")).toInt(), 1) << "りんご is not stored alone";

    data->execute(T("insert into 商品マスタ (品名, 単価) values ('りんご', 100)"));
    // Both rows are checked: deleting りんご succeeds but deleting みかん aborts, so both stay in the
    // master and in the list.
    EXPECT_THROW(masters::DeleteCheckedRows(*data, *work, Products), db::Error);
    EXPECT_EQ(data->scalar(T("select count(*) from 商品マスタ")).toInt(), 2);
    EXPECT_EQ(work->scalar(T("select count(*) from w商品マスタ")).toInt(), 2);
}

} // namespace
