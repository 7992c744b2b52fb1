#pragma once
// Why the chart cannot be written under a name, in words a user can act on:
// the checks made before anything is written, and the reason a write that
// was tried failed. No dialog: each answer is a sentence for the message.

#include <QString>

class WholeFile;

struct WriteTarget {
    // The file to write: the name itself, or where a link under it leads.
    QString file;
    // Why nothing may be written there; empty when writing may start.
    QString refusal;
};

// What the name stands for, and whether it fits the file system: a folder,
// FIFO, device or socket is refused, and so is a link that does not lead to
// a regular file that is there, or a name longer than the file system
// allows.
WriteTarget checkBeforeWriting(const QString& fileName);

// Why writing `target` failed, from the step of `file` that failed; where the
// name was a link, said as being about the file it leads to.
QString failureReason(const QString& fileName, const QString& target, const WholeFile& file);

// The whole message: the file, by its name as given, and the reason.
QString notSavedText(const QString& fileName, const QString& reason);
