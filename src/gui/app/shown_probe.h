#pragma once

class QWidget;

// For the start-up benchmark: when HALVION_EXIT_WHEN_SHOWN is set, the first time `window` is
// exposed on the screen prints "shown" on standard output and ends the event loop, so a start
// can be timed from the outside to the moment the user sees the window. Does nothing otherwise.
// Call it after the window was shown.
void exitWhenShownIfAsked(QWidget *window);
