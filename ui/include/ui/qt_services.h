#pragma once
// The Qt implementation of the port: it acts on the one window bound to it.
// Beside it, the application's identity and Qt's Russian texts, which main()
// sets up before the window opens.

class Form1;
class QCoreApplication;

void bindServicesTo(Form1* window);
void unbindServicesFrom(Form1* window);

// The program's name, icon and the id of its menu entry, so that a desktop
// ties the window to the entry and shows the entry's icon; and the program's
// own settings folder, for QSettings in the user's scope.
void identifyApplication();

// Qt's own Russian texts on the standard buttons ("ОК", "Отмена").
void installRussianTranslation(QCoreApplication& app);
