/*
 * Sets up a private scheduler in the constructor through start(), and ends it in stop() when a
 * step fails or the object goes. start() writes the settings, points CUPS_SERVER at the socket,
 * launches the scheduler, waits until it answers and then has add() make the queue; a failing step
 * leaves its reason in why_. jobs() and finished() build IPP requests for ask(), which opens a
 * connection for each and reads the reply through jobsIn().
 */
#include "print_queue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cups/cups.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString CUPSD = "/usr/sbin/cupsd";
const QString BACKEND = "/usr/lib/cups/backend/cups-pdf";
const QString PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// cups-pdf's own printer has one side only and no grey scale; the queue's
// has both, so that Qt's print dialog offers them as it offers a school's
// printer: the sides in the dialog, grey in the printer's properties. Grey
// is the filters' to make (print-color-mode): its choice sends no
// PostScript of its own, which would set the page device anew.
const QByteArray SIDES_AND_GREY = R"(
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: ""
*ColorModel Gray/Grayscale: ""
*CloseUI: *ColorModel
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)";

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The added newline ends the last directive too: "User lp" and "Group lp" become two complete
// lines.
QByteArray lines(const QStringList& list) { return list.join('\n').toUtf8() + '\n'; }

// The caller closes the connection; null means none was made within 30 s. CUPS_SERVER holds a
// socket's path, so the port plays no part.
http_t* connectToScheduler()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
}

// The scheduler takes requests once it answers one.
bool answering()
{
    http_t* http = connectToScheduler();
    if (!http)
        return false;
    // cupsDoRequest() frees the request itself, so only the response is deleted here.
    ippDelete(cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/"));
    // None are there yet: "not found" is its answer.
    const ipp_status_t status = cupsLastError();
    // Successful statuses sort below the redirections, so 0 (ok) passes, while a server error is
    // higher and means not yet.
    const bool answered = status < IPP_STATUS_REDIRECTION_OTHER_SITE || status == IPP_STATUS_ERROR_NOT_FOUND;
    httpClose(http);
    return answered;
}

} // namespace

PrintQueue::PrintQueue()
{
    // A start that fails late can leave a scheduler running, which ends here; the destructor's
    // stop() then finds none.
    if (!start())
        stop();
}

PrintQueue::~PrintQueue() { stop(); }

bool PrintQueue::start()
{
    if (::geteuid() != 0) {
        why_ = "a cups-pdf queue needs root: its backend runs as root only";
        return false;
    }
    for (const QString& needed : {CUPSD, BACKEND, PPD})
        if (!QFileInfo::exists(needed)) {
            why_ = needed + " is missing (scripts/install-deps test installs cups, cups-client and "
                            "printer-driver-cups-pdf)";
            return false;
        }
    if (!folder_.isValid()) {
        why_ = "no folder for the scheduler: " + folder_.errorString();
        return false;
    }
    const QDir root(folder_.path());
    output_ = root.filePath("out");
    for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log", "out", "pdf-spool", "gs-tmp"})
        root.mkpath(sub);
    // The scheduler's filters run as lp, which must reach its folders.
    QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ExeGroup | QFile::ReadGroup
                                           | QFile::ExeOther | QFile::ReadOther);
    const QString etc = root.filePath("etc"), socket = root.filePath("cups.sock");
    QFile ppd(PPD);
    // The chain stops at the first file that fails. PreserveJobHistory keeps finished jobs there
    // to be asked about, and JobPrivateValues none keeps their attributes from being withheld.
    // cups-pdf.conf goes into etc because the mount below shows that folder as /etc/cups.
    const bool written =
        ppd.open(QIODevice::ReadOnly) && writeText(root.filePath("queue.ppd"), ppd.readAll() + SIDES_AND_GREY)
        && writeText(etc + "/cups-files.conf",
                     lines({"ServerRoot " + etc, "RequestRoot " + root.filePath("spool"),
                            "TempDir " + root.filePath("spool/tmp"), "CacheDir " + root.filePath("cache"),
                            "StateDir " + root.filePath("state"), "ServerBin /usr/lib/cups", "DataDir /usr/share/cups",
                            "ErrorLog " + root.filePath("log/error_log"), "AccessLog " + root.filePath("log/access_log"),
                            "PageLog " + root.filePath("log/page_log"), "Printcap " + root.filePath("printcap"),
                            "User lp", "Group lp", "SystemGroup root", "FileDevice No"}))
        && writeText(etc + "/cupsd.conf",
                     lines({"Listen " + socket, "Browsing No", "BrowseLocalProtocols none", "WebInterface No",
                            "LogLevel warn", "DefaultAuthType None", "PreserveJobHistory Yes",
                            "<Location />", "Order allow,deny", "Allow all", "</Location>",
                            "<Policy default>", "JobPrivateAccess all", "JobPrivateValues none",
                            "SubscriptionPrivateAccess all", "SubscriptionPrivateValues none",
                            "<Limit All>", "Order deny,allow", "</Limit>", "</Policy>"}))
        && writeText(etc + "/cups-pdf.conf",
                     lines({"Out " + output_, "AnonDirName " + output_, "Spool " + root.filePath("pdf-spool"),
                            "Log " + root.filePath("log"), "GSTmp " + root.filePath("gs-tmp"), "Grp lp"}));
    if (!written) {
        why_ = "the scheduler's settings could not be written in " + root.path();
        return false;
    }
    // Must come before the first connection and before lpadmin: the library reads it in this
    // process, and the tools inherit it.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));

    scheduler_ = std::make_unique<QProcess>();
    scheduler_->setProgram("unshare");
    // The arguments after the script become its $0 (etc) and $1 (cupsd), so the paths need no
    // quoting of their own. Private propagation keeps the bind mount out of the rest of the
    // system. Through exec and -f the scheduler keeps the process id that QProcess knows.
    scheduler_->setArguments({"--mount", "--propagation", "private", "sh", "-c",
                              R"(mount --bind "$0" /etc/cups && exec "$1" -f -c "$0/cupsd.conf" -s "$0/cups-files.conf")",
                              etc, CUPSD});
    scheduler_->setProcessChannelMode(QProcess::ForwardedChannels);
    // setsid() makes the child's process id its group's id as well, which stop() relies on when it
    // signals -group. The death signal stays in force across the execs.
    scheduler_->setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    scheduler_->start();
    // This vouches for unshare alone; a mount or scheduler that fails afterwards is caught by the
    // loop below.
    if (!scheduler_->waitForStarted()) {
        why_ = "unshare could not be started: " + scheduler_->errorString();
        return false;
    }

    // The deadline is looked at only after a failed try, so a late answer still counts.
    const QDeadlineTimer deadline(30000);
    while (!answering()) {
        if (scheduler_->state() == QProcess::NotRunning || deadline.hasExpired()) {
            why_ = "the scheduler did not start (a mount namespace needs CAP_SYS_ADMIN); see "
                   + root.filePath("log/error_log");
            return false;
        }
        QThread::msleep(20);
    }
    if (!add()) {
        why_ = "lpadmin could not make the queue";
        return false;
    }
    return true;
}

void PrintQueue::stop()
{
    if (!scheduler_)
        return;
    // The scheduler stops its jobs' filters as it ends; whatever is left of
    // its group then goes too.
    const auto group = pid_t(scheduler_->processId());
    // The id is 0 when the process is not running, and kill() with 0 would signal the test's own
    // group.
    if (group > 0) {
        ::kill(-group, SIGTERM);
        if (!scheduler_->waitForFinished(10000))
            ::kill(-group, SIGKILL);
        scheduler_->waitForFinished();
        // Signal 0 sends nothing: it only tells whether the group still has a member, such as a
        // filter that outlived the scheduler.
        if (::kill(-group, 0) == 0)
            ::kill(-group, SIGKILL);
    }
    scheduler_.reset();
}

bool PrintQueue::add() const
{
    // After -p, -E enables the queue and has it accept jobs; placed before, it would ask for
    // encryption instead. The PPD is the one start() wrote.
    return run("lpadmin", {"-p", NAME, "-v", "cups-pdf:/", "-P", QDir(folder_.path()).filePath("queue.ppd"), "-E"});
}

bool PrintQueue::run(const QString& tool, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    // False after 30 s, and also when the tool could not be started. The second wait below
    // collects a killed process before QProcess is destroyed.
    const bool done = process.waitForFinished(30000);
    if (!done)
        process.kill();
    process.waitForFinished();
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

// The jobs in a response, each after a separator, with their attributes.
QList<QueuedJob> jobsIn(ipp_t* response)
{
    QList<QueuedJob> found;
    bool inJob = false;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (!name || ippGetGroupTag(a) != IPP_TAG_JOB) {
            inJob = false;
            continue;
        }
        // A separator has no name and clears inJob, so the next job attribute opens a new entry:
        // id, state, separator, id gives two jobs.
        if (!inJob)
            found.append(QueuedJob());
        inJob = true;
        QueuedJob& job = found.back();
        QByteArray text(1024, '\0');
        text.resize(qsizetype(ippAttributeString(a, text.data(), size_t(text.size()))));
        job.attributes.insert(QString::fromUtf8(name), QString::fromUtf8(text));
        // job-state is an enum that ippAttributeString() has turned into its keyword, so 9 reads
        // "completed", the form finished() compares.
        if (qstrcmp(name, "job-id") == 0)
            job.id = ippGetInteger(a, 0);
        else if (qstrcmp(name, "job-state") == 0)
            job.state = QString::fromUtf8(text);
    }
    return found;
}

// Takes over the request: cupsDoRequest() frees it, or the branch without a connection does.
// Callers add the target URI first, as IPP wants it right after the charset and language from
// ippNewRequest(). A failed request gives an empty list, just as having no jobs does.
QList<QueuedJob> ask(ipp_t* request)
{
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    http_t* http = connectToScheduler();
    if (!http) {
        ippDelete(request);
        return {};
    }
    ipp_t* response = cupsDoRequest(http, request, "/");
    QList<QueuedJob> found = jobsIn(response);
    ippDelete(response);
    httpClose(http);
    return found;
}

} // namespace

QList<QueuedJob> PrintQueue::jobs() const
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // This URI names the scheduler and no single queue, so jobs of every queue are listed. The
    // connection still goes to CUPS_SERVER, whatever host stands here. Without which-jobs,
    // finished jobs would be left out.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    return ask(request);
}

// Each job's own attributes, which a list of jobs may give only in part.
QueuedJob PrintQueue::finished(int id) const
{
    const QStringList done = {"completed", "canceled", "aborted"};
    const QDeadlineTimer deadline(60000);
    for (;;) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                     qPrintable(QString("ipp://localhost/jobs/%1").arg(id)));
        const QList<QueuedJob> found = ask(request);
        // A job still "processing" is asked about again every 50 ms, and once the minute is over
        // it is returned as it stands. If no job came back by then, the result is a default
        // QueuedJob with id 0.
        if (found.size() == 1 && (done.contains(found.front().state) || deadline.hasExpired()))
            return found.front();
        if (deadline.hasExpired())
            return {};
        QThread::msleep(50);
    }
}
