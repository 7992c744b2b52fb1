// A real print queue of the test's own: a private CUPS scheduler, its
// configuration, socket, spool and logs in a folder made for it, with one
// cups-pdf queue that writes what it prints into a folder of the test's.
// This process and the tools it runs reach that scheduler alone (CUPS_SERVER).
// cups-pdf runs only as root, and reads its settings from /etc/cups alone:
// the scheduler runs in a mount namespace of its own, where /etc/cups is its
// folder. Started in its own process group, which is stopped on every path
// (and killed with this process, should it die).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QProcess;

struct QueuedJob {
    int id = 0;
    QString state;                  // IPP's keyword: "pending", "completed", …
    QMap<QString, QString> attributes; // every attribute the scheduler keeps, as text
};

class PrintQueue {
public:
    static constexpr const char* NAME = "Zarvelon-PDF";

    PrintQueue();
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    // Why there is no queue here (not root, a package or a namespace
    // missing), for QSKIP; empty once it takes jobs.
    QString unavailable() const { return why_; }
    // The folder cups-pdf writes its PDFs into.
    QString output() const { return output_; }

    // Every job the scheduler knows of, completed and cancelled ones too.
    QList<QueuedJob> jobs() const;
    // Waits for the job to be done with (completed, cancelled or aborted), up
    // to a minute, for cups-pdf runs Ghostscript on it; its last state.
    QueuedJob finished(int id) const;

    // The queue made (again, after `lpadmin -x`), taking jobs.
    bool add() const;
    // lpadmin's and the like's answer, with CUPS_SERVER set to this queue's.
    bool run(const QString& tool, const QStringList& arguments) const;

private:
    bool start();
    void stop();

    QTemporaryDir folder_;
    QString output_, why_;
    std::unique_ptr<QProcess> scheduler_; // the leader of its process group
};
