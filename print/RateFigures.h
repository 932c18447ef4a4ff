#pragma once

#include "core/Tax.h"

#include <QString>

namespace print {

// A rate as printed: 0.1 is "10%", 0.08 is "8%".
QString RateText(double rate);

// One rate's figures, "10%対象 ¥12,000 消費税 ¥1,200", headed by the caption given for the rate.
QString RateFiguresText(const QString& caption, const core::RateTotal& total);

} // namespace print
