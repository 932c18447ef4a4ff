#include "core/Screens.h"

#include <QCoreApplication>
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
            (*it)->close();
            QCoreApplication::processEvents();
        }
    }
}

} // namespace core
