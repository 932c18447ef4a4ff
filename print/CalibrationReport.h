#pragma once

#include "platform/report/Report.h"

#include <vector>

namespace print {

// The sheet the user holds against a real transfer form to correct the margins: on JIS B5, the outlines
// of the form's boxes with sample digits and captions in them, placed as the slip page places them at
// the given margin settings (twips), a millimetre ruler along the sheet's top and left edges, and a note
// of the margins used.
std::vector<report::Page> Prepare試し印刷(double topMargin, double leftMargin);

} // namespace print
