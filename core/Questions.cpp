#include "core/Questions.h"

#include "core/Presenter.h"

namespace core {

bool AskQNo(const QString& text, QWidget* owner)
{
    MessageBoxRequest request;
    request.title = QStringLiteral("確認");
    request.text = text;
    request.icon = MsgIcon::Question;
    request.buttons = MsgButtons::YesNo;
    request.defaultButton = MsgAnswer::No;
    return presenter().showMessage(owner, request) == MsgAnswer::Yes;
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
