/*
 * Checks that masters::LikeContains turns typed text into a LIKE pattern that matches it literally
 * anywhere in a name. Names holding *, ?, #, [, %, _ and quote characters are inserted next to
 * decoys such as axb, a1b, x and 500. A search must return only the name that holds the typed
 * character. The last case shows the match ignores ASCII case.
 */
#include "masters/MasterSearch.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// A search must find exactly the names that contain the typed text, whatever characters it holds.
TEST(MasterSearchTest, FindsOnlyNamesContainingTheTypedTextLiterally)
{
    testing_support::ProgramFolder folder;
    auto work = db::Database::open(folder.workDb());
    const QStringList names
        = { QStringLiteral("a*b"), QStringLiteral("axb"), QStringLiteral("a?b"), QStringLiteral("a#b"),
              QStringLiteral("a1b"), QStringLiteral("[x]"), QStringLiteral("x"), QStringLiteral("O'Neil"),
              QStringLiteral("50%"), QStringLiteral("500"), QStringLiteral("a_b"), QStringLiteral("\"q\"") };
    // db::quote makes a SQL literal of each name, so O'Neil and "q" go in unchanged.
    for (const QString& name : names)
        work->execute(
            QStringLiteral("insert into w単位参照商品情報 (sname) values (%1)").arg(db::quote(name)));
    const struct {
        QString typed;
        QStringList found;
    } cases[] = {
        { QStringLiteral("*"), { QStringLiteral("a*b") } },
        { QStringLiteral("?"), { QStringLiteral("a?b") } },
        { QStringLiteral("#"), { QStringLiteral("a#b") } },
        { QStringLiteral("[x"), { QStringLiteral("[x]") } },
        { QStringLiteral("'"), { QStringLiteral("O'Neil") } },
        { QStringLiteral("%"), { QStringLiteral("50%") } },
        { QStringLiteral("_"), { QStringLiteral("a_b") } },
        { QStringLiteral("\""), { QStringLiteral("\"q\"") } },
        { QStringLiteral("A*B"), { QStringLiteral("a*b") } },
    };
    for (const auto& c : cases) {
        // The pattern is put into the SQL with no quoting of its own, so LikeContains must return
        // a complete literal.
        auto rows = work->openRecordset(
            QStringLiteral("select sname from w単位参照商品情報 where sname like %1 order by sname")
                .arg(masters::LikeContains(c.typed)));
        QStringList found;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            found << rows->text(QStringLiteral("sname"));
        EXPECT_EQ(found, c.found) << c.typed.toStdString();
    }
}

} // namespace
