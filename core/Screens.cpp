#include "core/Screens.h"

#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace core {

namespace {

std::vector<QPointer<QWidget>>& openScreens()
{
    static std::vector<QPointer<QWidget>> screens;
    return screens;
}

} // namespace

void RegisterScreen(QWidget* screen)
{
    auto& screens = openScreens();
    std::erase_if(screens, [screen](const QPointer<QWidget>& s) { return s.isNull() || s == screen; });
    screens.emplace_back(screen);
}

void CloseOtherScreens(QWidget* main)
{
    // Taken out first: a screen that closes may open or register another.
    const std::vector<QPointer<QWidget>> screens = std::exchange(openScreens(), {});
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (*it && *it != main) {
            FinishEditing(*it);
            if (*it)
                (*it)->close();
            QCoreApplication::processEvents();
        }
    }
}

void FinishEditing(QWidget* screen)
{
    if (QWidget* field = QApplication::focusWidget(); field && screen->isAncestorOf(field))
        field->clearFocus();
    // A screen that is not the active window keeps its open cell without a focus change.
    // ui::DataGrid has no meta-object of its own: Qt's cast would take any table, so C++'s decides.
    for (QTableView* table : screen->findChildren<QTableView*>())
        if (auto* grid = dynamic_cast<ui::DataGrid*>(table))
            grid->commitEditor();
}

} // namespace core
