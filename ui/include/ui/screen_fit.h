#pragma once
// The program's dialogs on the screen they open on, at any scale factor.

class QWidget;

// Where the dialog's size would not fit the free part of the screen that
// `over` stands on, makes it smaller, its contents squeezed below their
// preferred sizes, so that its fields and buttons stay on the screen.
void fitToScreen(QWidget& dialog, const QWidget* over);

// A dialog that shows a page (the print preview) as large as the free part
// of that screen allows: its own size is asked for before the page exists,
// which leaves a strip with the page as a thumbnail.
void fillRoom(QWidget& dialog, const QWidget* over);
