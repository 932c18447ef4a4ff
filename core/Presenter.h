#pragma once

#include "platform/report/Report.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace core {

enum class MsgIcon { Question, Information, Exclamation };
// RetryCancel: 「もう一度試す」 and 「やめる」, for an action that failed only because it waited too long.
enum class MsgButtons { YesNo, Ok, RetryCancel };
enum class MsgAnswer { Yes, No, Ok, Retry, Cancel };

struct MessageBoxRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
    // The 詳細 part, shown on request: the engine's words and the statement behind a failure.
    QString details = {};

    bool operator==(const MessageBoxRequest&) const = default;
};

// A question answered by one of several buttons, each named by what it does. Enter gives the default
// answer, Esc and the window's close button the cancelling one.
struct ChoiceRequest {
    QString title;
    QString text;
    QStringList choices;
    int defaultChoice = 0;
    int cancelChoice = 0;

    bool operator==(const ChoiceRequest&) const = default;
};

struct OpenFileRequest {
    QString title;
    QString folder;
    QString filter; // Qt form: "Text (*.txt);;All (*)"
    QString selectedFilter; // one entry of filter, or empty

    bool operator==(const OpenFileRequest&) const = default;
};

struct SaveFileRequest {
    QString title;
    QString path; // the folder and the name proposed
    QString filter; // Qt form, as for opening

    bool operator==(const SaveFileRequest&) const = default;
};

// A file to write and the entry of the filter the user left chosen (the file type, e.g. an encoding).
struct SavedFile {
    QString path;
    QString filter;
};

// The pages of a printed document, for the preview window and the printer.
struct PreviewRequest {
    QString title;
    std::vector<report::Page> pages;
    // Lays the document out again on the paper the printer dialog chose. Empty for a document that keeps
    // its own paper whatever the printer holds (the slip's pre-printed form).
    std::function<std::vector<report::Page>(const QPageSize&)> layOut = {};
    // The same pages for plain paper, with the frame and captions of the pre-printed form drawn; the
    // preview offers them when there are any.
    std::vector<report::Page> framedPages = {};
};

// What the printer dialog offers besides the printer: the pages to choose from (numbered as the preview
// numbers them), the number of copies, and the paper only for a document that follows the printer's.
struct PrinterRequest {
    QString title;
    int pageCount = 1;
    bool choosesPaper = false;

    bool operator==(const PrinterRequest&) const = default;
};

// Everything that asks the user something goes through here, so that tests can script the answers.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual MsgAnswer showMessage(QWidget* owner, const MessageBoxRequest& request) = 0;
    // The index of the answer chosen.
    virtual int choose(QWidget* owner, const ChoiceRequest& request) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
    virtual std::optional<QString> chooseOpenFile(QWidget* owner, const OpenFileRequest& request) = 0;
    virtual bool openDocument(const QString& path) = 0;
    // The file dialog for a file to write; it asks before replacing one.
    virtual std::optional<QString> chooseSaveFile(QWidget* owner, const SaveFileRequest& request) = 0;
    // The same dialog where the chosen file type matters as well as the name.
    virtual std::optional<SavedFile> chooseSaveFileAndType(QWidget* owner, const SaveFileRequest& request)
        = 0;
    // An existing folder, starting at folder; nothing when the user cancels.
    virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& title, const QString& folder)
        = 0;
    // The printer dialog: true when the user chose a printer, which is then set up in printer with the
    // pages, copies and paper chosen.
    virtual bool choosePrinter(QWidget* owner, QPrinter& printer, const PrinterRequest& request) = 0;
    // Shows all pages in a preview window, from which they can also be printed or saved as PDF.
    virtual void showPreview(QWidget* owner, const PreviewRequest& request) = 0;
};

// The real dialogs of the desktop.
class QtPresenter : public Presenter {
public:
    MsgAnswer showMessage(QWidget* owner, const MessageBoxRequest& request) override;
    int choose(QWidget* owner, const ChoiceRequest& request) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* owner, const OpenFileRequest& request) override;
    bool openDocument(const QString& path) override;
    std::optional<QString> chooseSaveFile(QWidget* owner, const SaveFileRequest& request) override;
    std::optional<SavedFile> chooseSaveFileAndType(QWidget* owner, const SaveFileRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* owner, const QString& title, const QString& folder) override;
    bool choosePrinter(QWidget* owner, QPrinter& printer, const PrinterRequest& request) override;
    void showPreview(QWidget* owner, const PreviewRequest& request) override;
};

Presenter& presenter();
// Replaces the presenter (tests); nullptr brings back the real dialogs. Not owned.
void setPresenter(Presenter* replacement);

} // namespace core
