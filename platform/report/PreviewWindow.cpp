#include "platform/report/PreviewWindow.h"

#include "platform/report/Painter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double ZoomStep = 1.25;

// Room for a readable page where the screen has it; on a small screen, or one drawn at a large zoom, the
// window stays within the free area so that its buttons and its lower edge can be reached.
QSize FirstSize(const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize wanted(900, 1000);
    return screen ? wanted.boundedTo(screen->availableSize() * 0.9) : wanted;
}

} // namespace

PreviewWindow::PreviewWindow(
    std::vector<Page> pages, const QString& title, QWidget* parent, std::vector<Page> framedPages)
    : QDialog(parent)
    , pages_(std::move(pages))
    , framedPages_(std::move(framedPages))
    , printer_(QPrinter::HighResolution)
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    printer_.setFullPage(true);
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter* printer) { PaintPages(this->pages(), *printer); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCommands());
    layout->addWidget(view_, 1);
    resize(FirstSize(parent));
    view_->fitToWidth();
}

const std::vector<Page>& PreviewWindow::pages() const
{
    return frameBox && frameBox->isChecked() ? framedPages_ : pages_;
}

QWidget* PreviewWindow::buildCommands()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    printButton = new QPushButton(QStringLiteral("印刷"), bar);
    savePdfButton = new QPushButton(QStringLiteral("PDF保存"), bar);
    zoomInButton = new QPushButton(QStringLiteral("拡大"), bar);
    zoomOutButton = new QPushButton(QStringLiteral("縮小"), bar);
    closeButton = new QPushButton(QStringLiteral("閉じる"), bar);
    for (QPushButton* button : { printButton, savePdfButton, zoomInButton, zoomOutButton })
        row->addWidget(button);
    if (!framedPages_.empty()) {
        frameBox = new QCheckBox(QStringLiteral("帳票の枠を印刷"), bar);
        frameBox->setAccessibleName(frameBox->text());
        row->addWidget(frameBox);
        connect(frameBox, &QCheckBox::toggled, view_, &QPrintPreviewWidget::updatePreview);
    }
    row->addStretch(1);
    row->addWidget(closeButton);
    connect(printButton, &QPushButton::clicked, this, [this] { runCommand(&PreviewWindow::printRequested); });
    connect(
        savePdfButton, &QPushButton::clicked, this, [this] { runCommand(&PreviewWindow::savePdfRequested); });
    connect(zoomInButton, &QPushButton::clicked, this, [this] { view_->zoomIn(ZoomStep); });
    connect(zoomOutButton, &QPushButton::clicked, this, [this] { view_->zoomOut(ZoomStep); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    return bar;
}

void PreviewWindow::runCommand(void (PreviewWindow::*command)())
{
    commandRunning_ = true;
    emit(this->*command)();
    commandRunning_ = false;
    if (closeAfterCommand_)
        close();
}

void PreviewWindow::closeOwnDialogs()
{
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible())
            dialog->reject();
}

void PreviewWindow::done(int result)
{
    // A command's dialog lives on the stack of the handler that opened it: deleting this window under it
    // would delete the dialog a second time. The dialogs are closed instead, and the window goes once the
    // command has returned.
    if (commandRunning_) {
        closeAfterCommand_ = true;
        closeOwnDialogs();
        hide();
        return;
    }
    QDialog::done(result);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    if (commandRunning_) {
        done(Rejected);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace report
