/*
 * Builds the program's standard questions on the presenter's dialogs: AskQNo and Offer share one
 * Yes/No request that differs only in the preselected button, Choose passes its last choice as
 * both the cancel and the default answer, and Tell shows an information notice whose answer is
 * dropped.
 */
#include "core/Questions.h"

#include "core/Presenter.h"

namespace core {

namespace {

bool AskYesNo(const QString& text, MsgAnswer defaultAnswer, QWidget* owner)
{
    MessageBoxRequest request;
    request.title = QStringLiteral("確認");
    request.text = text;
    request.icon = MsgIcon::Question;
    request.buttons = MsgButtons::YesNo;
    request.defaultButton = defaultAnswer;
    return presenter().showMessage(owner, request) == MsgAnswer::Yes;
}

} // namespace

bool AskQNo(const QString& text, QWidget* owner)
{
    return AskYesNo(text, MsgAnswer::No, owner);
}

bool Offer(const QString& text, QWidget* owner)
{
    return AskYesNo(text, MsgAnswer::Yes, owner);
}

int Choose(const QString& text, const QStringList& choices, QWidget* owner)
{
    // Three choices give 2 for both roles; an empty list gives -1.
    const int cancel = static_cast<int>(choices.size()) - 1;
    return presenter().choose(owner, { QStringLiteral("確認"), text, choices, cancel, cancel });
}

void Tell(const QString& text, QWidget* owner)
{
    MessageBoxRequest request;
    request.title = QStringLiteral("お知らせ");
    request.text = text;
    request.icon = MsgIcon::Information;
    presenter().showMessage(owner, request);
}

} // namespace core
