#include "FocusWalk.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace testing_support {

namespace {

// More stops than any screen has, a grid that walks its cells by Tab included: a walk that never comes
// back ends here.
constexpr int MaxStops = 1000;
const QString Separator = QStringLiteral(" > ");

QString NameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(no focus)");
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className());
}

} // namespace

std::string TabWalk(bool backward)
{
    QWidget* const start = QApplication::focusWidget();
    QStringList names { NameOf(start) };
    for (int stop = 0; stop < MaxStops && start; ++stop) {
        QTest::keyClick(QApplication::focusWidget(), backward ? Qt::Key_Backtab : Qt::Key_Tab);
        QWidget* const reached = QApplication::focusWidget();
        if (reached == start || !reached)
            break;
        if (NameOf(reached) != names.back()) // a grid's cells are one stop
            names << NameOf(reached);
    }
    return names.join(Separator).toStdString();
}

std::string Backwards(const std::string& chain)
{
    QStringList names = QString::fromStdString(chain).split(Separator);
    std::reverse(names.begin() + 1, names.end());
    return names.join(Separator).toStdString();
}

} // namespace testing_support
