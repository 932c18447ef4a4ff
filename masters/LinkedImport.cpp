#include "masters/LinkedImport.h"

#include "core/LinkedApps.h"
#include "core/ScreenParts.h"

namespace masters {

std::unique_ptr<db::Database> ImportLinked(const LinkedImport& import, QWidget* owner)
{
    auto linked = core::OpenLinked(import.path, import.tables, owner);
    if (!linked)
        return nullptr;
    core::Skippable([&] { core::WorkDb().execute(QStringLiteral("delete * from ") + import.workTable); });
    core::Skippable([&] {
        auto from = linked->openRecordset(import.query);
        if (from->eof())
            return;
        // One transaction: a list of thousands of rows is written at once, not row by row to the disk.
        db::Transaction transaction(core::WorkDb());
        auto to = core::WorkDb().openRecordset(QStringLiteral("select * from ") + import.workTable);
        for (from->moveFirst(); !from->eof(); from->moveNext()) {
            to->addNew();
            import.fill(*from, *to);
            to->update();
        }
        transaction.commit();
    });
    return linked;
}

} // namespace masters
