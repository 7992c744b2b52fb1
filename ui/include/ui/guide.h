#pragma once
// The user's guide in a window of its own: the text built into the program,
// read-only, with find (Ctrl+F); Escape closes it. One at a time.

class QWidget;

// Opens the guide beside parent, or brings the open one to the front.
void showGuide(QWidget* parent);
