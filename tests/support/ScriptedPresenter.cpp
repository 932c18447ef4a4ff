/*
 * Replaces the application's presenter while a test object lives. The constructor installs it with
 * core::setPresenter and the destructor reinstalls the previous one, so nested instances must end
 * in reverse order. Each dialog method appends the owner and request to a public record, then
 * takes its answer from the front of a matching public deque, falling back to a default once that
 * deque is empty. The PrintTo overloads give googletest readable request structs in failure
 * messages.
 */
#include "ScriptedPresenter.h"

#include <QPrinter>
#include <ostream>

namespace test {

namespace {

// The next scripted answer, or the given one when the script has run out.
template <typename T> T TakeFirst(std::deque<T>& script, T answer)
{
    // The answer parameter doubles as the fallback; the front is moved out before it is removed.
    if (!script.empty()) {
        answer = std::move(script.front());
        script.pop_front();
    }
    return answer;
}

} // namespace

ScriptedPresenter::ScriptedPresenter()
    : previous_(&core::presenter())
{
    core::setPresenter(this);
}

ScriptedPresenter::~ScriptedPresenter()
{
    core::setPresenter(previous_);
}

core::MsgAnswer ScriptedPresenter::showMessage(QWidget* owner, const core::MessageBoxRequest& request)
{
    messages.push_back({ owner, request });
    // whileShown runs after the request is recorded and before an answer is taken, so it can
    // inspect messages.
    if (whileShown)
        whileShown(request);
    return TakeFirst(answers, request.defaultButton);
}

int ScriptedPresenter::choose(QWidget* owner, const core::ChoiceRequest& request)
{
    choices.push_back({ owner, request });
    // Answers are matched by text. With no script the default is used: choices {Save, Discard}
    // with defaultChoice 1 give Discard and return 1. An out-of-range default becomes an empty
    // text, which throws unless an empty choice exists.
    const QString answer = TakeFirst(choiceAnswers, request.choices.value(request.defaultChoice));
    const qsizetype index = request.choices.indexOf(answer);
    if (index < 0)
        throw std::logic_error("no choice " + answer.toStdString() + " in " + request.text.toStdString());
    return static_cast<int>(index);
}

std::optional<QColor> ScriptedPresenter::chooseColor(QWidget* owner, const QColor& initial)
{
    colourRequests.push_back({ owner, initial });
    // The template argument is given explicitly because std::nullopt alone cannot deduce T.
    return TakeFirst<std::optional<QColor>>(colours, std::nullopt);
}

std::optional<QString> ScriptedPresenter::chooseOpenFile(QWidget* owner, const core::OpenFileRequest& request)
{
    fileRequests.push_back({ owner, request });
    return TakeFirst<std::optional<QString>>(files, std::nullopt);
}

bool ScriptedPresenter::openDocument(const QString& path)
{
    openedDocuments.append(path);
    // documentsOpen decides every result; paths are recorded either way.
    return documentsOpen;
}

std::optional<QString> ScriptedPresenter::chooseSaveFile(QWidget* owner, const core::SaveFileRequest& request)
{
    saveFileRequests.push_back({ owner, request });
    return TakeFirst<std::optional<QString>>(saveFiles, std::nullopt);
}

std::optional<core::SavedFile> ScriptedPresenter::chooseSaveFileAndType(
    QWidget* owner, const core::SaveFileRequest& request)
{
    // Going through chooseSaveFile records the request and consumes saveFiles. saveFilters is
    // consumed even on cancel, so both scripts stay in step.
    const std::optional<QString> path = chooseSaveFile(owner, request);
    const QString filter
        = TakeFirst<QString>(saveFilters, request.filter.section(QStringLiteral(";;"), 0, 0));
    if (!path)
        return std::nullopt;
    return core::SavedFile { *path, filter };
}

std::optional<QString> ScriptedPresenter::chooseFolder(QWidget*, const QString&, const QString&)
{
    // Folder requests are not recorded; only the script is consumed.
    return TakeFirst<std::optional<QString>>(folders, std::nullopt);
}

bool ScriptedPresenter::choosePrinter(QWidget* owner, QPrinter& printer, const core::PrinterRequest& request)
{
    printerRequests.push_back({ owner, request });
    // The scripted file receives the printer's output. nullopt or an empty script means Cancel,
    // and printerChoices is then left untouched.
    const std::optional<QString> file = TakeFirst<std::optional<QString>>(printers, std::nullopt);
    if (!file)
        return false;
    printer.setOutputFileName(*file);
    // An empty function, from the script or the fallback, means nothing else was changed in the
    // dialog.
    if (const auto choose = TakeFirst<std::function<void(QPrinter&)>>(printerChoices, {}))
        choose(printer);
    return true;
}

void ScriptedPresenter::showPreview(QWidget* owner, const core::PreviewRequest& request)
{
    previews.push_back({ owner, request });
}

QStringList ScriptedPresenter::texts() const
{
    QStringList result;
    for (const auto& message : messages)
        result.append(message.request.text);
    return result;
}

} // namespace test

namespace core {

namespace {

// Names for PrintTo output; "?" for a value outside the listed cases.
const char* Name(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Question:
        return "Question";
    case MsgIcon::Information:
        return "Information";
    case MsgIcon::Exclamation:
        return "Exclamation";
    }
    return "?";
}

const char* Name(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Yes:
        return "Yes";
    case MsgAnswer::No:
        return "No";
    case MsgAnswer::Ok:
        return "Ok";
    case MsgAnswer::Retry:
        return "Retry";
    case MsgAnswer::Cancel:
        return "Cancel";
    }
    return "?";
}

const char* Name(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
        return "YesNo";
    case MsgButtons::Ok:
        return "Ok";
    case MsgButtons::RetryCancel:
        return "RetryCancel";
    }
    return "?";
}

} // namespace

// googletest finds these by argument-dependent lookup in namespace core when an assertion on a
// request fails.
void PrintTo(const MessageBoxRequest& request, std::ostream* out)
{
    *out << "{title \"" << request.title.toStdString() << "\", text \"" << request.text.toStdString()
         << "\", " << Name(request.icon) << ", " << Name(request.buttons) << ", default "
         << Name(request.defaultButton) << ", details \"" << request.details.toStdString() << "\"}";
}

void PrintTo(const OpenFileRequest& request, std::ostream* out)
{
    *out << "{title \"" << request.title.toStdString() << "\", folder \"" << request.folder.toStdString()
         << "\", filter \"" << request.filter.toStdString() << "\", selected \""
         << request.selectedFilter.toStdString() << "\"}";
}

void PrintTo(const SaveFileRequest& request, std::ostream* out)
{
    *out << "{title \"" << request.title.toStdString() << "\", path \"" << request.path.toStdString()
         << "\", filter \"" << request.filter.toStdString() << "\"}";
}

void PrintTo(const PrinterRequest& request, std::ostream* out)
{
    *out << "{title \"" << request.title.toStdString() << "\", pages " << request.pageCount << ", "
         << (request.choosesPaper ? "paper" : "own paper") << "}";
}

} // namespace core
