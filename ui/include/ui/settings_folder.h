#pragma once
// The program's settings folder, ~/.config/zarvelon/: the one setting it
// keeps (the folder last saved to, in zarvelon.conf) and the history Qt's
// file dialog keeps on its own (QtProject.conf), which would otherwise land
// beside every other program's. A settings file, or its lock, that is there
// but is not a regular file is neither read nor written: opening a FIFO or a
// device would hold the window for good.

#include <QSettings>
#include <memory>

QString settingsFolder();

// The program's own settings; none where zarvelon.conf is odd.
std::unique_ptr<QSettings> programSettings();

// Points QSettings of the user's scope, which Qt's file dialog reads when it
// opens and writes when it closes, at the settings folder; or, where
// QtProject.conf is odd, at a place where nothing can be read or written.
// Called before each file dialog.
void guardFileDialogHistory();
