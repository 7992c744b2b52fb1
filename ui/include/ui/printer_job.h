#pragma once
// A page sent to a printer only once it is whole. Qt's own printer on CUPS
// submits whatever was painted on it when its painter ends, and cannot take
// it back (QPrinter::abort does nothing there), so it is never painted on:
// the page is a complete PDF first, then one job on the CUPS queue the
// printer names, with the options Qt's print dialog left on the printer.
// Every printer Qt lists on this platform is such a queue: its print support
// here is CUPS alone.

class QPrinter;
class QString;
class QWidget;
struct ChartPage;

// The page, laid out and at the resolution the printer is set to, painted
// by the painting job (its progress over `over`, titled `title`) into a
// temporary PDF, then handed to the queue `printer` names as one job titled
// with the printer's document name: its copies and their collation, its
// sides, its colour or grey scale, its paper and orientation, and the
// dialog's own job and printer options. Cancel at any moment of the painting
// sends nothing and says nothing. Where the page cannot be written whole, or
// the queue does not take the whole of it, a message names the printer and
// the reason (CUPS's own words for the queue's), and a job begun is
// cancelled, so that nothing of it prints. The temporary PDF goes whatever
// the end.
void printOnPrinter(const ChartPage& page, const QPrinter& printer, QWidget* over, const QString& title);
