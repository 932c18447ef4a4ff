#pragma once

#include "platform/report/Report.h"

#include <QDialog>
#include <QPrinter>
#include <vector>

class QCheckBox;
class QPrintPreviewWidget;
class QPushButton;

namespace report {

// Shows all pages of a report in one window, one under another. Printing and saving are asked of the
// owner through the two signals, so that the owner's dialogs and messages serve them. A document made for
// a pre-printed form may bring its pages for plain paper as well, with the form's frame drawn: a check box
// then chooses which of the two the window shows, prints and saves.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(std::vector<Page> pages, const QString& title, QWidget* parent = nullptr,
        std::vector<Page> framedPages = {});

    // The pages shown: those with the frame while the check box is ticked.
    const std::vector<Page>& pages() const;
    QPrintPreviewWidget* view() const { return view_; }

    QPushButton* printButton = nullptr;
    QPushButton* savePdfButton = nullptr;
    QPushButton* zoomInButton = nullptr;
    QPushButton* zoomOutButton = nullptr;
    QPushButton* closeButton = nullptr;
    QCheckBox* frameBox = nullptr; // only for a document with framed pages

signals:
    void printRequested();
    void savePdfRequested();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildCommands();
    // Asks the owner for a command; the owner's dialogs for it run inside, on this window's stack.
    void runCommand(void (PreviewWindow::*command)());
    void closeOwnDialogs();

    std::vector<Page> pages_;
    std::vector<Page> framedPages_;
    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    bool commandRunning_ = false;
    bool closeAfterCommand_ = false;
};

} // namespace report
