#pragma once
// The window the Qt services act on: one at a time.

class Form1;
class QCoreApplication;

void bindServicesTo(Form1* window);
void unbindServicesFrom(Form1* window);

// Qt's own Russian texts on the standard buttons ("ОК", "Отмена").
void installRussianTranslation(QCoreApplication& app);
