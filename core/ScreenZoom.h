#pragma once

#include <QString>
#include <vector>

namespace core {

struct DataLocations;

// How large every screen is drawn, in percent; AutoZoom follows the display's own DPI.
inline constexpr int AutoZoom = 0;

// The zooms the user can choose, in the order offered.
const std::vector<int>& ZoomChoices();
// "自動", "100 %", "125 %", ...
QString ZoomCaption(int zoom);

// Kept beside the data in a file of its own, not in the data database: the zoom belongs to this PC's
// display, and restoring a copy of the data never changes it. A missing or unknown value is AutoZoom.
int ReadZoom(const DataLocations& paths);
// False when the file cannot be written.
bool StoreZoom(const DataLocations& paths, int zoom);

// Hands the stored zoom to Qt. Must run before the application object is made: Qt fixes the scale of
// every screen then, so a change applies at the next start.
void ApplyStoredZoom(const DataLocations& paths);
// The zoom that ApplyStoredZoom gave this run; AutoZoom when it has not run.
int ZoomInForce();

} // namespace core
