#pragma once
// Fitting the workbench screens to the screen they run on. Every screen is laid out for a design
// area of 630 x 470 pixels at 15 twips per pixel (9450 x 7050 twips) and stretched from there.

#include <cstdint>

#include "torve/forms/Form.h"

namespace torve::screens {

inline constexpr double kDesignWidthTwips = 9450;
inline constexpr double kDesignHeightTwips = 7050;
inline constexpr double kSmallScreenTwips = 12500;

// Set by FitFormToScreen: whether the screen is small, how much the last fitted window was
// stretched against the design area, and its twips per pixel. Screens size their grids with the
// two factors. The workbench is single-threaded; these are its screen-wide settings.
inline bool SmallScreen = false;
inline float ScreenScaleX = 1;
inline float ScreenScaleY = 1;
inline float TwipsPerPixel = 15;
// How many times a print command prints its window.
inline std::int16_t PrintCopies = 1;

// True for a screen 12500 twips wide or less.
bool IsSmallScreen(double screenWidthTwips);

// Makes the window as large as the screen, centred, and stretches every control by the window's
// inner size against the design area (picture boxes are only moved; folder pickers keep their
// place and size). Sets SmallScreen, ScreenScaleX, ScreenScaleY and TwipsPerPixel.
void FitFormToScreen(forms::Form& form);

// Shrinks the window and its controls so that it fits a printed page (14760 x 10800 twips), and
// puts it at the top left corner of the screen.
void ScaleFormForPrint(forms::Form& form);

}  // namespace torve::screens
