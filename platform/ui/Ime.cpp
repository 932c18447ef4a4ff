#include "platform/ui/Ime.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>

#include <imm.h>
#endif

namespace ui {

#ifdef Q_OS_WIN

// Only the open state changes, so the user can still switch the input method with its own key.
void SetIme(QWidget* window, bool open)
{
    if (!window)
        return;
    // The native window that holds the widget; asking for the widget's own would make it native.
    const auto handle = reinterpret_cast<HWND>(window->effectiveWinId());
    if (HIMC context = ImmGetContext(handle)) {
        ImmSetOpenStatus(context, open);
        ImmReleaseContext(handle, context);
    }
}

#else

// Other platforms cannot set the open state: the widget stops or starts talking to the input method,
// and Qt tells the input method at once when the widget has the focus.
void SetIme(QWidget* window, bool open)
{
    if (window)
        window->setAttribute(Qt::WA_InputMethodEnabled, open);
}

#endif

} // namespace ui
