#pragma once

namespace ui {

// The program names its fonts the way Japanese Windows does ("ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝").
// These names are mapped onto the installed IPA faces, and "OCRB" onto the OCR B face, so the same
// names work everywhere.
void InstallFontSubstitutions();

} // namespace ui
