#include "postal/ClsZovazu.h"

#include "platform/db/Database.h"
#include "postal/FmZovazu.h"
#include "postal/ModZovazu.h"

namespace postal {

ClsZovazu::ClsZovazu(ModZovazu& component)
    : component_(component)
{
}

bool ClsZovazu::FormShow()
{
    component_.pcYubin = pcYubin_;
    component_.pcData = pcData_;
    component_.pcColorSet = pcColorSet_;
    // A screen that fails to load must not hand back the result of an earlier look-up.
    component_.ClearResult();
    if (!component_.form)
        component_.form = std::make_unique<FmZovazu>(component_);
    try {
        component_.form->ShowModal();
        return true;
    } catch (const db::Error& error) {
        TellDatabaseFailure(nullptr, QStringLiteral("郵便番号検索の画面を開けませんでした。"),
            QStringLiteral("データベースを開けないか、読めませんでした。内容は「詳細」にあります。"), error);
        return false;
    }
}

void ClsZovazu::SetRetVal()
{
    pc郵便番号_ = component_.gRet郵便番号;
    pc住所_ = component_.gRet住所;
}

} // namespace postal
