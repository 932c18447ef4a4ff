#include "platform/ui/Accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace ui {

namespace {

const char* const ShowsDataProperty = "zazizShowsData";

// Reads the label's text when asked, so every later change of the shown data reaches the screen reader.
class DataLabelInterface : public QAccessibleWidget {
public:
    explicit DataLabelInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* DataLabelFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(ShowsDataProperty).toBool())
        return new DataLabelInterface(label);
    return nullptr;
}

} // namespace

void ShowsData(QLabel* label)
{
    // Installed after the toolkit's own factories, so it is asked first.
    static const bool installed = [] {
        QAccessible::installFactory(DataLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(ShowsDataProperty, true);
    // An interface made earlier (a change of name makes one while a reader listens) would not read the text.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && !dynamic_cast<DataLabelInterface*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace ui
