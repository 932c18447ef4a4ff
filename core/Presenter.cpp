/*
 * Implements the Presenter interface with the desktop's real dialogs and holds the presenter that
 * presenter() hands out. The ToQt and FromQt functions translate the message enums into
 * QMessageBox icons, buttons and answers and back again. current starts at the built-in
 * QtPresenter, and setPresenter swaps it without taking ownership. showPreview creates a preview
 * window that deletes itself on close and wires its print and PDF requests to the printing
 * functions.
 */
#include "core/Presenter.h"

#include "core/Msg.h"
#include "core/Printing.h"
#include "platform/report/PreviewWindow.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

namespace core {

namespace {

// realPresenter lives for the whole program. current only points at a presenter and never owns it.
QtPresenter realPresenter;
Presenter* current = &realPresenter;

QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQt(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// Each set of buttons with the one that Esc and the window's close button stand for: never consent.
struct Buttons {
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton escape;
};

// Ok falls through to the shared return, so Esc on an Ok box also gives Ok.
Buttons ToQt(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
        return { QMessageBox::Yes | QMessageBox::No, QMessageBox::No };
    case MsgButtons::RetryCancel:
        return { QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel };
    case MsgButtons::Ok:
        break;
    }
    return { QMessageBox::Ok, QMessageBox::Ok };
}

// Any code not listed here, Ok included, maps to MsgAnswer::Ok.
MsgAnswer FromQt(int clicked)
{
    switch (clicked) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        return MsgAnswer::Ok;
    }
}

} // namespace

MsgAnswer QtPresenter::showMessage(QWidget* owner, const MessageBoxRequest& request)
{
    const Buttons buttons = ToQt(request.buttons);
    QMessageBox box(ToQt(request.icon), request.title, request.text, buttons.shown, owner);
    box.setDefaultButton(ToQt(request.defaultButton));
    box.setDetailedText(request.details);
    // With this escape button, Esc and the close button give No or Cancel rather than consent.
    box.setEscapeButton(buttons.escape);
    // Retry and Cancel exist only for RetryCancel, so button() finds both here.
    if (request.buttons == MsgButtons::RetryCancel) {
        box.button(QMessageBox::Retry)->setText(QStringLiteral("もう一度試す"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("やめる"));
    }
    return FromQt(box.exec());
}

int QtPresenter::choose(QWidget* owner, const ChoiceRequest& request)
{
    // at() throws std::out_of_range when defaultChoice or cancelChoice is not a valid index into
    // choices, empty choices included.
    QMessageBox box(QMessageBox::Question, request.title, request.text, QMessageBox::NoButton, owner);
    std::vector<QPushButton*> buttons;
    for (const QString& choice : request.choices)
        buttons.push_back(box.addButton(choice, QMessageBox::ActionRole));
    box.setDefaultButton(buttons.at(request.defaultChoice));
    box.setEscapeButton(buttons.at(request.cancelChoice));
    box.exec();
    const auto clicked = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // A box closed without any of its buttons clicked gives cancelChoice.
    return clicked == buttons.end() ? request.cancelChoice : static_cast<int>(clicked - buttons.begin());
}

std::optional<QColor> QtPresenter::chooseColor(QWidget* owner, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, owner);
    // The dialog returns an invalid color when it is cancelled, which becomes nullopt.
    return chosen.isValid() ? std::optional(chosen) : std::nullopt;
}

std::optional<QString> QtPresenter::chooseOpenFile(QWidget* owner, const OpenFileRequest& request)
{
    // A local copy is made because the call takes a non-const pointer and writes the chosen filter
    // back into it.
    QString selectedFilter = request.selectedFilter;
    // getOpenFileName only returns files that exist.
    const QString path
        = QFileDialog::getOpenFileName(owner, request.title, request.folder, request.filter, &selectedFilter);
    // An empty path means the user cancelled.
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

bool QtPresenter::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QString> QtPresenter::chooseSaveFile(QWidget* owner, const SaveFileRequest& request)
{
    const QString path = QFileDialog::getSaveFileName(owner, request.title, request.path, request.filter);
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<SavedFile> QtPresenter::chooseSaveFileAndType(QWidget* owner, const SaveFileRequest& request)
{
    // Starts empty and is filled by the dialog with the filter entry the user left chosen.
    QString selectedFilter;
    const QString path
        = QFileDialog::getSaveFileName(owner, request.title, request.path, request.filter, &selectedFilter);
    return path.isEmpty() ? std::nullopt : std::optional(SavedFile { path, selectedFilter });
}

std::optional<QString> QtPresenter::chooseFolder(QWidget* owner, const QString& title, const QString& folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, folder);
    return chosen.isEmpty() ? std::nullopt : std::optional(chosen);
}

bool QtPresenter::choosePrinter(QWidget* owner, QPrinter& printer, const PrinterRequest& request)
{
    QPrintDialog dialog(&printer, owner);
    // Offered is what the print honours: a range of the document's pages and the copies, and the paper
    // only where the document is laid out on it.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
        | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, request.choosesPaper);
    // Pages can be chosen from 1 to pageCount.
    dialog.setMinMax(1, request.pageCount);
    return dialog.exec() == QDialog::Accepted;
}

void QtPresenter::showPreview(QWidget* owner, const PreviewRequest& request)
{
    // The window is parented to owner and deleted when it closes, so nothing else owns it.
    auto* window = new report::PreviewWindow(request.pages, request.title, owner, request.framedPages);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A copy of the title for the PDF lambda. The print lambda captures the whole request by
    // value, so layOut stays usable after showPreview returns.
    const QString title = request.title;
    QObject::connect(window, &report::PreviewWindow::printRequested, window, [window, request] {
        try {
            // The pages as the window shows them, framed or not.
            PrintReport(window, { request.title, window->pages(), request.layOut });
        } catch (const report::Error& e) {
            // Only a report::Error is caught and shown, over the preview window. Any other
            // exception leaves the lambda.
            ShowFailure(QStringLiteral("印刷できませんでした。プリンターの電源と接続を確かめてください。"), e,
                window);
        }
    });
    QObject::connect(window, &report::PreviewWindow::savePdfRequested, window,
        [window, title] { SaveReportAsPdf(window, window->pages(), title); });
    window->show();
}

Presenter& presenter()
{
    return *current;
}

void setPresenter(Presenter* replacement)
{
    // nullptr brings back the built-in QtPresenter.
    current = replacement ? replacement : &realPresenter;
}

} // namespace core
