#pragma once

#include "platform/report/Report.h"

#include <QDialog>
#include <QPrinter>
#include <vector>

class QPrintPreviewWidget;
class QPushButton;

namespace report {

// Shows all pages of a report in one window, one under another. Printing and saving are asked of the
// owner through the two signals, so that the owner's dialogs and messages serve them.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(std::vector<Page> pages, const QString& title, QWidget* parent = nullptr);

    const std::vector<Page>& pages() const { return pages_; }
    QPrintPreviewWidget* view() const { return view_; }

    QPushButton* printButton = nullptr;
    QPushButton* savePdfButton = nullptr;
    QPushButton* zoomInButton = nullptr;
    QPushButton* zoomOutButton = nullptr;
    QPushButton* closeButton = nullptr;

signals:
    void printRequested();
    void savePdfRequested();

private:
    QWidget* buildCommands();

    std::vector<Page> pages_;
    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
};

} // namespace report
