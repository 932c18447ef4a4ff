#pragma once

class QLabel;

namespace ui {

// A label that shows data (a name, an amount) rather than a caption: assistive technology reads its
// accessible name as the caption and the text it shows, as it is at the moment, as its description.
void ShowsData(QLabel* label);

} // namespace ui
