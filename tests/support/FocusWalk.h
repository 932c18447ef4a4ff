#pragma once

#include <string>

namespace testing_support {

// Presses Tab (or Shift+Tab) on the focused widget until the focus comes back to where it started, and
// returns the widgets it visited by their accessible names (a grid walked cell by cell once), the start
// first, joined by " > " so that a
// failing walk reads as one line. A widget without a name shows as its class, so that a stray stop is
// easy to recognise.
std::string TabWalk(bool backward = false);

// What Shift+Tab visits from the start of a Tab walk: the same chain backwards.
std::string Backwards(const std::string& chain);

} // namespace testing_support
