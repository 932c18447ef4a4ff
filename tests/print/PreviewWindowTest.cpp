/*
 * Drives the preview window that core::QtPresenter opens, using real QTest clicks, and checks what
 * the window saves and prints. The presenter member is given the answers for file dialogs
 * (saveFiles) and printers (printers). Afterwards its saveFileRequests, printerRequests and
 * messages show what the window asked. One test switches to the real presenter so that real
 * dialogs come up. TearDown closes the window and flushes deferred deletes.
 */
#include "PrintTestSupport.h"

#include "core/Presenter.h"
#include "platform/report/PreviewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs pdfinfo and parses its "Pages:" line; without such a line the result is -1, which fails any
// page-count check.
int PdfPages(const QString& path)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))"))
                                              .match(RunTool(QStringLiteral("pdfinfo"), { path }));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The preview window the real presenter opens, driven with real clicks; the dialogs it asks for are
// scripted.
class PreviewWindow : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Twenty-five lines make three pages at ten lines per page.
        setNumberedLines(25);
        open({ U("納品書 123"), pages() });
    }

    // The local presenter opens the window, and the window is found among the top-level widgets;
    // if none is found, window stays null and each test's first assertion stops it.
    void open(const core::PreviewRequest& request)
    {
        core::QtPresenter real;
        real.showPreview(nullptr, request);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<report::PreviewWindow*>(widget))
                window = found;
    }

    void TearDown() override
    {
        if (window)
            window->close();
        // Flushes deferred deletes so a window that deletes itself on close is gone before the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrintTest::TearDown();
    }

    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    report::PreviewWindow* window = nullptr;
};

TEST_F(PreviewWindow, ShowsAllPagesInOneWindow)
{
    ASSERT_NE(window, nullptr);
    // Lays the preview out so that pageCount reflects the pages.
    window->view()->updatePreview();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), U("納品書 123"));
    EXPECT_EQ(window->view()->pageCount(), 3);
    EXPECT_EQ(window->savePdfButton->text(), U("PDF保存"));
    // The request holds no plain-paper pages, so there is no frame box.
    EXPECT_EQ(window->frameBox, nullptr) << "a document without a frame to draw offers none";
}

TEST_F(PreviewWindow, SavesTheSlipAsPdfInTheChosenFile)
{
    ASSERT_NE(window, nullptr);
    presenter.saveFiles = { pdf };

    QTest::mouseClick(window->savePdfButton, Qt::LeftButton);

    ASSERT_EQ(presenter.saveFileRequests.size(), 1u);
    EXPECT_EQ(presenter.saveFileRequests[0].owner, window);
    EXPECT_EQ(presenter.saveFileRequests[0].request.title, U("PDF保存"));
    EXPECT_TRUE(presenter.saveFileRequests[0].request.path.endsWith(U("/納品書 123.pdf")));
    EXPECT_EQ(presenter.saveFileRequests[0].request.filter, U("PDF (*.pdf)"));
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(PreviewWindow, CancellingTheFileDialogSavesNothing)
{
    ASSERT_NE(window, nullptr);
    // nullopt answers the dialog as if it were cancelled, so the directory must stay empty.
    presenter.saveFiles = { std::nullopt };

    QTest::mouseClick(window->savePdfButton, Qt::LeftButton);

    EXPECT_EQ(presenter.saveFileRequests.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(presenter.messages.empty());
}

// Closed from outside (the window manager, an assistive tool) while its save dialog asks whether to
// replace a file: the dialogs close, the window goes, and the file stays as it was.
TEST_F(PreviewWindow, ClosingItWhileItsSaveDialogAsksClosesEverythingAndWritesNothing)
{
    ASSERT_NE(window, nullptr);
    core::QtPresenter real;
    // The real presenter brings up a real QFileDialog and its replace question; the test presenter
    // is set back at the end.
    core::setPresenter(&real);
    {
        QFile existing(pdf);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
    }
    // The QPointer turns null once the window is deleted; clearing window keeps TearDown from
    // closing it again.
    QPointer<report::PreviewWindow> preview = window;
    window = nullptr;
    bool asked = false;
    // One timer each: a timer does not fire again inside its own handler, where the question waits.
    QTimer chooseFile;
    QObject::connect(&chooseFile, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // The name typed as the user does, then the dialog's Save.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
            // The file already exists, so accepting brings up the replace question that the other
            // timer waits for.
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    QTimer closePreview;
    QObject::connect(&closePreview, &QTimer::timeout, [&] {
        if (preview && qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            preview->closeButton->click();
        }
    });
    chooseFile.start(20);
    closePreview.start(20);

    // The click returns only after the nested dialog loops have ended.
    QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
    chooseFile.stop();
    closePreview.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(asked) << "the file dialog asked whether to replace the file";
    EXPECT_TRUE(preview.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QFile existing(pdf);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));
    core::setPresenter(&presenter);
}

TEST_F(PreviewWindow, AFileThatCannotBeWrittenIsToldToTheUser)
{
    ASSERT_NE(window, nullptr);
    // Its directory does not exist, so writing fails and the message names the path.
    const QString unwritable = dir.filePath(QStringLiteral("missing/slip.pdf"));
    presenter.saveFiles = { unwritable };

    QTest::mouseClick(window->savePdfButton, Qt::LeftButton);

    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].owner, window);
    EXPECT_EQ(presenter.messages[0].request.text,
        U("PDF を保存できませんでした。保存する場所か名前を変えて、もう一度保存してください。\n"
          "原因: ファイル %1 に書き込めません。")
            .arg(unwritable));
}

TEST_F(PreviewWindow, PrintsAllPagesAsOneJob)
{
    ASSERT_NE(window, nullptr);
    // The scripted printer sends the job to pdf, which must then hold all three pages.
    presenter.printers = { pdf };

    QTest::mouseClick(window->printButton, Qt::LeftButton);

    ASSERT_EQ(presenter.printerRequests.size(), 1u);
    EXPECT_EQ(presenter.printerRequests[0].owner, window);
    EXPECT_EQ(PdfPages(pdf), 3);
}

// The preview of a slip, which also offers its pages for plain paper.
class FramedPreviewWindow : public PreviewWindow {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        setNumberedLines(3);
        // The fourth field holds the plain-paper pages, and only then does the window offer the
        // frame box.
        open({ U("納品書 123"), pages(), {}, pages(slip(), print::Paper::Plain) });
    }

    // Clicks the centre of the check indicator so that the click toggles the box.
    void clickFrameBox()
    {
        QStyleOptionButton option;
        option.initFrom(window->frameBox);
        const QRect indicator = window->frameBox->style()->subElementRect(
            QStyle::SE_CheckBoxIndicator, &option, window->frameBox);
        QTest::mouseClick(window->frameBox, Qt::LeftButton, {}, indicator.center());
    }

    // Whether a PDF carries the frame: its transfer form's place says that the form needs its own paper.
    static bool Framed(const QString& pdf)
    {
        // pdftotext writes the text to standard output with "-".
        return RunTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
            .contains(U("払込取扱票は専用の用紙に印刷してください"));
    }
};

TEST_F(FramedPreviewWindow, TheFrameBoxChoosesThePagesShownSavedAndPrinted)
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->frameBox, nullptr);
    EXPECT_EQ(window->frameBox->text(), U("帳票の枠を印刷"));
    EXPECT_EQ(window->frameBox->accessibleName(), U("帳票の枠を印刷"));
    int repaints = 0;
    QObject::connect(window->view(), &QPrintPreviewWidget::paintRequested, [&repaints] { ++repaints; });

    struct Step {
        bool click;
        bool framed;
    };
    // Off at first: the pre-printed form's print.
    const Step steps[] = { { false, false }, { true, true }, { true, false } };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const int before = repaints;
        if (steps[i].click)
            clickFrameBox();
        EXPECT_EQ(window->frameBox->isChecked(), steps[i].framed) << i;
        // paintRequested fires only when a click changed the box.
        EXPECT_EQ(repaints > before, steps[i].click) << i << ": the pages are drawn again";
        const QString saved = dir.filePath(QStringLiteral("saved%1.pdf").arg(i));
        const QString printed = dir.filePath(QStringLiteral("printed%1.pdf").arg(i));
        presenter.saveFiles = { saved };
        presenter.printers = { printed };

        QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
        QTest::mouseClick(window->printButton, Qt::LeftButton);

        EXPECT_EQ(Framed(saved), steps[i].framed) << i;
        EXPECT_EQ(Framed(printed), steps[i].framed) << i;
    }
    EXPECT_TRUE(presenter.messages.empty());
}

} // namespace
