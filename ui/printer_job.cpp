#include "ui/printer_job.h"

#include <QDir>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cups/cups.h>

#include "services/services.h"
#include "ui/chart_page.h"
#include "ui/page_pdf.h"

namespace {

// The page's PDF, in the temporary folder: made without a name where the
// file system allows (O_TMPFILE), so that nothing of it is left whatever
// ends the program. It keeps the first write that fell short, and why: Qt's
// PDF writer goes on past one, and the file's own error does not last.
class PageFile : public QTemporaryFile {
public:
    PageFile() : QTemporaryFile(QDir::tempPath() + QStringLiteral("/zarvelon-print-XXXXXX.pdf")) {}
    // Empty once everything written has reached the file.
    QString failure()
    {
        if (failure_.isEmpty() && !flush())
            failure_ = errorString();
        return failure_;
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 written = QTemporaryFile::writeData(data, size);
        // A short write sets no error of the file's: the system's is the reason.
        const int reason = errno;
        if (written != size && failure_.isEmpty())
            failure_ = error() != QFileDevice::NoError ? errorString() : qt_error_string(reason);
        return written;
    }

private:
    QString failure_;
};

// Where Qt's CUPS printer keeps what its print dialog's other tabs set (job
// priority and hold, banner pages, pages a sheet, the printer's own
// settings), name and value in turn: Qt's print support calls it
// PPK_CupsOptions and keeps it private.
constexpr auto DIALOG_CUPS_OPTIONS = QPrintEngine::PrintEnginePropertyKey(0xfe00);

class JobOptions {
public:
    JobOptions() = default;
    ~JobOptions() { cupsFreeOptions(count_, list_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    void set(const QByteArray& name, const QByteArray& value)
    {
        count_ = cupsAddOption(name.constData(), value.constData(), count_, &list_);
    }
    int count() const { return count_; }
    cups_option_t* list() const { return list_; }

private:
    int count_ = 0;
    cups_option_t* list_ = nullptr;
};

// As Qt's own CUPS printer says the sides: an automatic choice binds a
// portrait page on its long edge, a landscape one on its short edge.
QByteArray sidesOf(const QPrinter& printer)
{
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        break;
    case QPrinter::DuplexAuto:
        return portrait ? "two-sided-long-edge" : "two-sided-short-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

void setOptionsOf(const QPrinter& printer, JobOptions& options)
{
    const QStringList dialog = printer.printEngine()->property(DIALOG_CUPS_OPTIONS).toStringList();
    for (qsizetype i = 0; i + 1 < dialog.size(); i += 2)
        options.set(dialog[i].toUtf8(), dialog[i + 1].toUtf8());
    const QPageLayout layout = printer.pageLayout();
    options.set("media", layout.pageSize().key().toUtf8());
    options.set("orientation-requested", layout.orientation() == QPageLayout::Landscape ? "4" : "3");
    options.set("sides", sidesOf(printer));
    if (printer.copyCount() > 1) {
        options.set("copies", QByteArray::number(printer.copyCount()));
        options.set("multiple-document-handling", printer.collateCopies() ? "separate-documents-collated-copies"
                                                                          : "separate-documents-uncollated-copies");
    }
    // The page is painted in colour: a grey-scale printout is the queue's to make.
    if (printer.colorMode() == QPrinter::GrayScale)
        options.set("print-color-mode", "monochrome");
    else if (QPrinterInfo(printer).supportedColorModes().contains(QPrinter::Color))
        options.set("print-color-mode", "color");
}

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

// A job whose document cannot be read to its end is cancelled before the
// document ends, so that none of it prints, on a connection of its own: the
// usual one is in the middle of the document.
void cancelUnfinished(const QByteArray& queue, int job)
{
    if (http_t* other = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr)) {
        cupsCancelJob2(other, queue.constData(), job, 0);
        httpClose(other);
    }
}

bool failed(ipp_status_t status) { return status >= IPP_STATUS_REDIRECTION_OTHER_SITE; }

// Empty once the queue has taken the whole PDF, otherwise why not.
QString sendToPrinter(QIODevice& file, const QPrinter& printer)
{
    if (!file.seek(0))
        return file.errorString();
    // Qt names an instance of a queue "queue/instance"; its job goes to the
    // queue. No name would be CUPS's default printer, which was not chosen.
    const QByteArray queue = printer.printerName().section(u'/', 0, 0).toUtf8();
    if (queue.isEmpty())
        return QStringLiteral("принтер не выбран.");
    const QByteArray title = printer.docName().toUtf8();
    JobOptions options;
    setOptionsOf(printer, options);

    // Asked first, for a queue that is gone is then said as such; the job's
    // own request would say only "No such file or directory".
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return lastCupsError();
    cupsFreeDests(1, dest);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), options.count(),
                                  options.list());
    if (job == 0)
        return lastCupsError();
    http_status_t status =
        cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1);
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 read = 0;
    while (status == HTTP_STATUS_CONTINUE && (read = file.read(piece.data(), piece.size())) > 0)
        status = cupsWriteRequestData(CUPS_HTTP_DEFAULT, piece.constData(), size_t(read));
    if (status == HTTP_STATUS_CONTINUE && read < 0) {
        cancelUnfinished(queue, job);
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        return file.errorString();
    }
    if (status == HTTP_STATUS_CONTINUE && !failed(cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData())))
        return {};
    const QString reason = lastCupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    return reason;
}

// A failure of the page's PDF, and the system's reason where it gave one.
QString inTemporaryFolder(const QString& what, const QString& why)
{
    const QString where = QStringLiteral("%1 во временной папке «%2»").arg(what, QDir::toNativeSeparators(QDir::tempPath()));
    return why.isEmpty() ? where + u'.' : QStringLiteral("%1 (%2).").arg(where, why);
}

} // namespace

void printOnPrinter(const ChartPage& page, const QPrinter& printer, QWidget* over, const QString& title)
{
    PageFile pdf;
    QString reason;
    if (!pdf.open()) {
        reason = inTemporaryFolder(QStringLiteral("страницу негде нарисовать"), pdf.errorString());
    } else {
        const JobEnd end = paintPdfPage(pdf, page, printer.pageLayout(), printer.resolution(), over, title);
        if (end == JobEnd::Cancelled)
            return;
        if (const QString failure = pdf.failure(); !failure.isEmpty() || end == JobEnd::Failed)
            reason = inTemporaryFolder(QStringLiteral("страницу не удалось записать до конца"), failure);
        else
            reason = sendToPrinter(pdf, printer);
    }
    if (reason.isEmpty())
        return;
    const QString text =
        QStringLiteral("Не удалось напечатать график на принтере «%1»: %2").arg(printer.printerName(), reason);
    zarvelon::showMessage(text.toStdString(), title.toStdString(), zarvelon::MessageIcon::Error);
}
