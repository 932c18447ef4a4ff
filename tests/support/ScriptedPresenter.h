#pragma once

#include "core/Presenter.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <iosfwd>
#include <vector>

namespace test {

// One thing the code under test asked the user, and the window it asked from.
template <typename Request> struct Asked {
    QWidget* owner = nullptr;
    Request request;
};

// Stands in for the real dialogs while it lives: records what is asked and answers from scripts.
// When a script runs out, a message gets its default button and a colour or file dialog is cancelled.
class ScriptedPresenter : public core::Presenter {
public:
    ScriptedPresenter();
    ~ScriptedPresenter() override;
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    core::MsgAnswer showMessage(QWidget* owner, const core::MessageBoxRequest& request) override;
    // Answers with the choice named first in choiceAnswers, or the default one.
    int choose(QWidget* owner, const core::ChoiceRequest& request) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* owner, const core::OpenFileRequest& request) override;
    bool openDocument(const QString& path) override;
    std::optional<QString> chooseSaveFile(QWidget* owner, const core::SaveFileRequest& request) override;
    // Answers from saveFiles, with the file type from saveFilters (the filter's first entry when empty).
    std::optional<core::SavedFile> chooseSaveFileAndType(
        QWidget* owner, const core::SaveFileRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* owner, const QString& title, const QString& folder) override;
    bool choosePrinter(QWidget* owner, QPrinter& printer, const core::PrinterRequest& request) override;
    void showPreview(QWidget* owner, const core::PreviewRequest& request) override;

    // The texts of the messages shown so far, in order.
    QStringList texts() const;

    std::deque<core::MsgAnswer> answers;
    std::deque<QString> choiceAnswers; // button texts
    // Runs as each message is shown, before it is answered: what changes in the world while the user reads.
    std::function<void(const core::MessageBoxRequest&)> whileShown;
    std::deque<std::optional<QColor>> colours;
    std::deque<std::optional<QString>> files;
    bool documentsOpen = true;
    std::deque<std::optional<QString>> saveFiles;
    std::deque<QString> saveFilters;
    std::deque<std::optional<QString>> folders;
    // Each answer of the printer dialog: the PDF file that stands in for the chosen printer, or nullopt
    // for Cancel.
    std::deque<std::optional<QString>> printers;
    // What the user sets in each accepted printer dialog besides the printer: pages, copies, paper.
    std::deque<std::function<void(QPrinter&)>> printerChoices;

    std::vector<Asked<core::MessageBoxRequest>> messages;
    std::vector<Asked<core::ChoiceRequest>> choices;
    std::vector<Asked<QColor>> colourRequests; // the initial colour of each dialog
    std::vector<Asked<core::OpenFileRequest>> fileRequests;
    QStringList openedDocuments;
    std::vector<Asked<core::SaveFileRequest>> saveFileRequests;
    std::vector<Asked<core::PrinterRequest>> printerRequests;
    std::vector<Asked<core::PreviewRequest>> previews;

private:
    core::Presenter* previous_;
};

} // namespace test

namespace core {
// Readable failures when tests compare requests.
void PrintTo(const MessageBoxRequest& request, std::ostream* out);
void PrintTo(const OpenFileRequest& request, std::ostream* out);
void PrintTo(const SaveFileRequest& request, std::ostream* out);
void PrintTo(const PrinterRequest& request, std::ostream* out);
} // namespace core
