#include "core/Dialogs.h"

#include "core/Presenter.h"

#include <QColorDialog>
#include <QDir>
#include <QStringList>

namespace core {

namespace {

// The "|"-separated filter as the dialog's entries, "description (patterns)"; a piece without its partner
// (the one after the last "|") makes no entry.
QStringList DialogFilters(const QString& filter)
{
    const QStringList pieces = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QString patterns = pieces[i + 1];
        entries.append(pieces[i] + " (" + patterns.replace(u';', u' ') + ")");
    }
    return entries;
}

} // namespace

qint64 ShowColorDialog(QWidget* owner, qint64 /*colour*/)
{
    constexpr int customColours = 16;
    for (int i = 0; i < customColours; ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    // An invalid initial colour: the dialog starts without a preselection.
    const std::optional<QColor> chosen = presenter().chooseColor(owner, QColor());
    if (!chosen)
        return -1;
    return chosen->red() | chosen->green() << 8 | chosen->blue() << 16;
}

OpenFileResult ShowOpenDialog(
    QWidget* owner, const QString& filter, int filterIndex, const QString& title, const QString& folder)
{
    const QStringList entries = DialogFilters(filter);
    const OpenFileRequest request { title, folder, entries.join(";;"), entries.value(filterIndex - 1) };
    const std::optional<QString> path = presenter().chooseOpenFile(owner, request);
    if (!path)
        return {};
    return { true, QDir::toNativeSeparators(*path) };
}

} // namespace core
