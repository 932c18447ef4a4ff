/*
 * Keeps the user's screen zoom in an INI file in the data folder and applies it at start: ReadZoom
 * accepts only a value listed in ZoomChoices, StoreZoom writes one back, and ApplyStoredZoom sets
 * Qt's scaling and remembers the zoom for ZoomInForce. ApplyStoredZoom must run before the
 * QGuiApplication exists, as Qt takes the rounding policy and these environment variables only
 * when it starts.
 */
#include "core/ScreenZoom.h"

#include "core/ModZaziz.h"

#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <algorithm>

namespace core {

namespace {

const QString ZoomKey = QStringLiteral("screen/zoom");
const QString AutoValue = QStringLiteral("auto");

QString SettingsFile(const DataLocations& paths)
{
    return QDir(paths.dataFolder).filePath(QStringLiteral("ZazizScreen.ini"));
}

int zoomInForce = AutoZoom;

} // namespace

const std::vector<int>& ZoomChoices()
{
    static const std::vector<int> choices = { AutoZoom, 100, 125, 150, 200 };
    return choices;
}

QString ZoomCaption(int zoom)
{
    return zoom == AutoZoom ? QStringLiteral("自動") : QStringLiteral("%1 %").arg(zoom);
}

int ReadZoom(const DataLocations& paths)
{
    const QSettings file(SettingsFile(paths), QSettings::IniFormat);
    bool number = false;
    // A missing or unparsable value, "auto" among them, fails toInt and gives AutoZoom; so does a
    // number such as 175 that is not a choice.
    const int zoom = file.value(ZoomKey).toString().toInt(&number);
    const std::vector<int>& choices = ZoomChoices();
    return number && std::find(choices.begin(), choices.end(), zoom) != choices.end() ? zoom : AutoZoom;
}

bool StoreZoom(const DataLocations& paths, int zoom)
{
    QSettings file(SettingsFile(paths), QSettings::IniFormat);
    file.setValue(ZoomKey, zoom == AutoZoom ? AutoValue : QString::number(zoom));
    file.sync();
    // False when the file could not be written.
    return file.status() == QSettings::NoError;
}

void ApplyStoredZoom(const DataLocations& paths)
{
    const int zoom = ReadZoom(paths);
    zoomInForce = zoom;
    if (zoom == AutoZoom) {
        // The display's own factor as it is (150 % stays 150 %), not rounded to a whole number.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        return;
    }
    // A chosen zoom replaces the display's own factor instead of multiplying it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(zoom / 100.0));
}

int ZoomInForce()
{
    return zoomInForce;
}

} // namespace core
