#include "platform/db/ForeignDatabase.h"
#include "support/PrivatePostgres.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The private server, if a test started one, stops with the test program, before the application object.
class PrivatePostgresEnvironment : public ::testing::Environment {
public:
    void TearDown() override { testing_support::PrivatePostgres::stopShared(); }
};

} // namespace

// Widgets need an application object; tests run on the offscreen platform.
int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The tests run from their own folder; the Jet reader lies in the laid-out program folder.
    db::setJetReaderProgram(QStringLiteral(ZAZIZ_PROGRAM_DIR "/ZazizJetRead"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivatePostgresEnvironment);
    return RUN_ALL_TESTS();
}
