#pragma once
// What main() sets up before the window opens: who the program is to the
// desktop, and Qt's own texts in Russian.

class QCoreApplication;

// The program's name, icon and the id of its menu entry, so that a desktop
// ties the window to the entry and shows the entry's icon.
void identifyApplication();

// Qt's own Russian texts on the standard buttons.
void installRussianTranslation(QCoreApplication& app);
