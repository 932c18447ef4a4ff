/*
 * Gives each test a private, writable copy of the postal dictionary inside its program folder, and
 * writes the home-area setting into the data database's settings table before a screen reads it.
 */
#include "PostalTestSupport.h"

#include "platform/db/Database.h"

#include <QFile>
#include <stdexcept>

namespace postal_test {

QString CopyDictionary(const testing_support::ProgramFolder& folder)
{
    const QString copy = folder.dataFolder() + QStringLiteral("yubin2000.mdb");
    if (!QFile::copy(testing_support::realDictionary(), copy))
        throw std::runtime_error("cannot copy the postal dictionary");
    // QFile::copy keeps the source file's permissions, so the copy is made owner-writable for the
    // screen's scratch tables and the tests' drops.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void SetHomeArea(const QString& dataDb, const QString& area, bool on)
{
    const auto data = db::Database::open(dataDb);
    auto rs = data->openRecordset(QStringLiteral("select * from 自社情報"));
    rs->editFirstOrAddNew();
    rs->setField(QStringLiteral("YubinLocalEria"), area);
    rs->setField(QStringLiteral("YubinLocalEriaSw"), on);
    rs->update();
}

} // namespace postal_test
