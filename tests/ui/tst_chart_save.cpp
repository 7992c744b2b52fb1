// Saving the chart from the real window: the menu, the file dialog, the PNG
// read back pixel for pixel, failures that leave nothing behind, and the
// dialogs on small and scaled screens.
#include <QtTest>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "chart_export_support.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/form1.h"
#include "ui/guide.h"

class TestChartSave : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
private slots:
    void initTestCase() { startChartTests(configHome); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void menuOffersCopySaveAndPrint();
    void ctrlSOpensTheFileDialogOnce();
    void dialogWritesTheChosenFormat_data();
    void dialogWritesTheChosenFormat();
    void replacingAFileAsksFirst();
    void dialogReopensInTheFolderLastSavedTo();
    void pngIsTheCanvasPixelForPixel();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void typedNameIsOneName_data();
    void typedNameIsOneName();
    void specialNameIsRefusedBeforeAnyQuestion();
    void linkThroughLinksReachesTheFileAtItsEnd_data();
    void linkThroughLinksReachesTheFileAtItsEnd();
    void messageShowsTheNameAsTyped_data();
    void messageShowsTheNameAsTyped();
    void dialogsFitTheScreen_data();
    void dialogsFitTheScreen();
};

void TestChartSave::menuOffersCopySaveAndPrint()
{
    Form1 w;
    QStringList texts;
    for (QAction* a : w.canvas()->actions())
        texts << a->text();
    QCOMPARE(texts, QStringList({"Копировать график", "Сохранить график…", "Печать графика…"}));
    QCOMPARE(w.canvas()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(actionNamed(w, "Сохранить график…")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(actionNamed(w, "Печать графика…")->shortcut(), QKeySequence(QKeySequence::Print));
}

// Ctrl+S in a field (not only on the canvas) opens one file dialog, in
// Russian, in the Pictures folder, with the PNG and PDF filters; Cancel
// writes nothing.
void TestChartSave::ctrlSOpensTheFileDialogOnce()
{
    Form1 w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.field(0)->setFocus();
    ModalAnswerer answerer;
    QString title, folder, name;
    QStringList filters;
    answerer.handle([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        name = dialog->selectedFiles().value(0);
        dialog->reject();
        return true;
    });
    QTest::keyClick(w.field(0), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allAnswered());
    // And no second dialog: none opened by the key's own handling, nor by
    // anything it posted.
    QCoreApplication::sendPostedEvents();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(title, QString("Сохранить график"));
    QCOMPARE(filters, QStringList({"Рисунок PNG (*.png)", "Документ PDF (*.pdf)", "Таблица точек CSV (*.csv)",
                                   "Таблица точек XLSX (*.xlsx)"}));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QCOMPARE(folder, QFileInfo(pictures).isDir() ? QDir(pictures).absolutePath() : QDir::home().absolutePath());
    QCOMPARE(QFileInfo(name).fileName(), QString("траектория.png"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Through the dialog: the filter chosen sets the ending, and the ending the format.
void TestChartSave::dialogWritesTheChosenFormat_data()
{
    QTest::addColumn<int>("filter"); // -1: the type box left as it opens
    QTest::addColumn<QString>("retyped"); // the name typed after choosing the type; empty: the offered one
    QTest::addColumn<QString>("expected"); // the file written
    QTest::addColumn<QByteArray>("magic");
    const QByteArray png("\x89PNG"), pdf("%PDF"), csv("\xEF\xBB\xBF"), xlsx("PK\x03\x04");
    QTest::newRow("PNG filter") << 0 << "" << "траектория.png" << png;
    QTest::newRow("PDF filter changes the ending") << 1 << "" << "траектория.pdf" << pdf;
    QTest::newRow("CSV filter changes the ending") << 2 << "" << "траектория.csv" << csv;
    QTest::newRow("the typed ending wins over the type") << 0 << "путь.CSV" << "путь.CSV" << csv;
    QTest::newRow("no ending gets the type's") << 2 << "путь" << "путь.csv" << csv;
    QTest::newRow("XLSX filter changes the ending") << 3 << "" << "траектория.xlsx" << xlsx;
    QTest::newRow("an unknown ending gets the type's after it") << 1 << "отчёт.txt" << "отчёт.txt.pdf" << pdf;
    QTest::newRow("an unknown ending with the type as it opens") << -1 << "отчёт.2026" << "отчёт.2026.png" << png;
}

void TestChartSave::dialogWritesTheChosenFormat()
{
    QFETCH(int, filter);
    QFETCH(QString, retyped);
    QFETCH(QString, expected);
    QFETCH(QByteArray, magic);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    answerSaveDialog(answerer, folder.path(), filter, retyped);
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(entries(folder.path()), QStringList{expected});
    QVERIFY(contents(folder.filePath(expected)).startsWith(magic));
}

// The dialog's own question comes first; No keeps the old file as it was.
void TestChartSave::replacingAFileAsksFirst()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("траектория.png");
    QVERIFY(writeFile(path, "old"));
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    answerSaveDialog(answerer, folder.path());
    answerer.handle([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(QMessageBox::No))
            return false;
        box->button(QMessageBox::No)->click();
        return true;
    });
    // Back in the file dialog after No: the user gives up.
    answerer.handle([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    });
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(contents(path), QByteArray("old"));
    QCOMPARE(entries(folder.path()), QStringList{"траектория.png"});
}

// Kept in the program's own settings file; Qt's dialog history goes beside
// it, not into the shared QtProject.conf.
void TestChartSave::dialogReopensInTheFolderLastSavedTo()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    answerSaveDialog(answerer, folder.path());
    QString reopenedIn;
    answerer.handle([&reopenedIn](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        reopenedIn = dialog->directory().absolutePath();
        dialog->reject();
        return true;
    });
    actionNamed(w, "Сохранить график…")->trigger();
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(reopenedIn, QDir(folder.path()).absolutePath());
    const QString own = configHome.filePath("zarvelon/zarvelon.conf");
    QVERIFY2(contents(own).contains(QFile::encodeName(folder.path())), qPrintable(QString(contents(own))));
    QVERIFY(!QFile::exists(configHome.filePath("QtProject.conf")));
    QVERIFY(QFile::exists(configHome.filePath("zarvelon/QtProject.conf")));
}

// Run at scale factors 1 and 2 (a second ctest entry): the file holds the
// device pixels, the same image the clipboard gets.
void TestChartSave::pngIsTheCanvasPixelForPixel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    plotExample(w);
    const QString path = folder.filePath("траектория.png");
    QVERIFY(saveChart(*w.canvas(), path, ChartFormat::Png));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage& drawn = w.canvas()->image();
    QCOMPARE(saved.size(), w.canvas()->contentsRect().size() * int(std::lround(w.canvas()->devicePixelRatioF())));
    QCOMPARE(saved, drawn);
    QVERIFY(saved.pixel(0, saved.height() / 2) == 0xFF000000); // the y axis: not a blank image
    QCOMPARE(entries(folder.path()), QStringList{"траектория.png"}); // no temporary file beside it
}

void TestChartSave::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("target");  // inside the temporary folder, unless absolute
    QTest::addColumn<QString>("reason");  // in the message
    QTest::addColumn<bool>("readOnly");   // the folder made read-only
    QTest::newRow("folder that is a file") << "file/траектория.png" << "это файл, а не папка" << false;
    QTest::newRow("folder missing") << "missing/траектория.png" << "папки «" << false;
    QTest::newRow("name taken by a folder") << "folder" << "под этим именем уже есть папка" << false;
    QTest::newRow("read-only folder keeps the old file") << "траектория.png" << "нельзя записывать" << true;
    // No one, root included, creates a file there.
    QTest::newRow("folder of a read-only file system") << "/proc/траектория.png" << "нельзя записывать" << false;
    // Refused before writing, each with its own reason.
    QTest::newRow("a FIFO") << "fifo" << "под этим именем уже есть именованный канал (FIFO)" << false;
    QTest::newRow("a link to a FIFO") << "tofifo.png" << "это символическая ссылка на «" << false;
    QTest::newRow("a dangling link names its folder") << "dangling.png" << "такого файла в папке «" << false;
    QTest::newRow("a link into a read-only folder names it")
        << "toversion.png" << "это символическая ссылка на «/proc/version»; в папку «/proc» нельзя записывать" << false;
    QTest::newRow("130 Cyrillic letters are 260 bytes") << QString(130, QChar(0x436)) + ".png"
                                                        << "имя файла слишком длинное для файловой системы: байтов в нём — 264, а в папке «" << false;
}

void TestChartSave::failedSaveLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, readOnly);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A regular file (where a folder is wanted), a folder with a file in it,
    // and a file that already has the name.
    for (const QString& name : {QString("file"), QString("folder/inside"), QString("траектория.png")}) {
        QVERIFY(QDir(folder.path()).mkpath(QFileInfo(folder.filePath(name)).path()));
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    }
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("fifo")).constData(), 0600) == 0);
    QVERIFY(QFile::link("fifo", folder.filePath("tofifo.png")));
    QVERIFY(QFile::link("nowhere.png", folder.filePath("dangling.png")));
    QVERIFY(QFile::link("/proc/version", folder.filePath("toversion.png")));
    const QFile::Permissions writable = QFile(folder.path()).permissions();
    // Root writes into a read-only folder: its row runs as nobody, the folder and the old file nobody's.
    if (readOnly)
        QVERIFY(giveToUnprivileged(folder.path()) && giveToUnprivileged(folder.filePath("траектория.png")) &&
                QFile(folder.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const QStringList before = entries(folder.path());

    Form1 w;
    w.show();
    plotExample(w);
    const QImage drawn = w.canvas()->image();
    const QStringList fields = [&] {
        QStringList texts;
        for (int i = 0; i < 9; ++i)
            texts << w.field(i)->text();
        return texts;
    }();
    ModalAnswerer answerer;
    answerer.acknowledge();
    const QString path = QDir::isAbsolutePath(target) ? target : folder.filePath(target);
    std::optional<Unprivileged> asNobody;
    if (readOnly)
        asNobody.emplace();
    const QString cannotSwitch = asNobody ? asNobody->unavailable() : QString();
    const bool saved = cannotSwitch.isEmpty() && saveChart(*w.canvas(), path, ChartFormat::Png);
    asNobody.reset();
    if (readOnly)
        QFile(folder.path()).setPermissions(writable);
    if (!cannotSwitch.isEmpty())
        QSKIP(qPrintable(cannotSwitch));

    QVERIFY(!saved);
    QVERIFY(answerer.allAnswered());
    const SeenDialog& message = answerer.seen().at(0);
    QCOMPARE(message.title, FAILURE_TITLE);
    QCOMPARE(message.icon, int(QMessageBox::Critical));
    const QString text = shownText(message.text);
    QVERIFY2(text.startsWith("Не удалось сохранить график в файл «" + QDir::toNativeSeparators(path) + "»: "),
             qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // Nothing left beside, nothing touched, nothing changed in the window.
    QCOMPARE(entries(folder.path()), before);
    QCOMPARE(entries(folder.filePath("folder")), QStringList{"inside"});
    QCOMPARE(contents(folder.filePath("траектория.png")), QByteArray("old"));
    QCOMPARE(contents(folder.filePath("file")), QByteArray("old"));
    QCOMPARE(w.canvas()->image(), drawn);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(w.field(i)->text(), fields[i]);
}

// A write that fails only once the data leaves the file's buffer: the old
// file stays byte for byte, the failure is said, nothing new is left.
void TestChartSave::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    for (const auto& [disk, diskName] : {std::pair{FailingDisk::SizeLimit, "file size limit"},
                                         std::pair{FailingDisk::FullTmpfs, "full tmpfs"}}) {
        for (const auto& [format, formatName] : {std::pair{ChartFormat::Png, "PNG"}, std::pair{ChartFormat::Pdf, "PDF"}}) {
            const QString old = QString("old.") + QString(formatName).toLower();
            QTest::newRow(qPrintable(QString("%1, %2, onto an old file").arg(diskName, formatName)))
                << int(disk) << int(format) << old;
            QTest::newRow(qPrintable(QString("%1, %2, a new name").arg(diskName, formatName)))
                << int(disk) << int(format) << "new." + QString(formatName).toLower();
        }
    }
}

void TestChartSave::fullDiskKeepsTheOldFile()
{
    QFETCH(int, disk);
    QFETCH(int, format);
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    FailingDisk failing(FailingDisk::Kind(disk), folder.path());
    if (!failing.unavailable().isEmpty())
        QSKIP(qPrintable(failing.unavailable()));
    const QByteArray oldBytes = QByteArray("old contents ") + QByteArray(100, '*');
    for (const QString& old : {QString("old.png"), QString("old.pdf")}) {
        QFile f(folder.filePath(old));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(oldBytes) == oldBytes.size());
    }
    failing.fill();
    const QStringList before = entries(folder.path());
    ModalAnswerer answerer;
    answerer.acknowledge();
    const bool saved = saveChart(*w.canvas(), folder.filePath(name), ChartFormat(format));
    QVERIFY(!saved);
    QVERIFY(answerer.allAnswered());
    const QString text = shownText(answerer.seen().at(0).text);
    QVERIFY2(text.contains("данные не удалось записать до конца"), qPrintable(text));
    QCOMPARE(entries(folder.path()), before);
    QCOMPARE(contents(folder.filePath("old.png")), oldBytes);
    QCOMPARE(contents(folder.filePath("old.pdf")), oldBytes);
}

// Qt's dialog reads quotes as a list of names; here the typed text is one
// name in the folder shown, and nothing elsewhere is written or replaced.
void TestChartSave::typedNameIsOneName_data()
{
    QTest::addColumn<QString>("typed"); // OTHER stands for the other folder
    QTest::addColumn<QString>("written"); // in the folder shown; empty: none, and a message
    QTest::newRow("quotes inside a name") << "my \"best\" chart.png" << "my \"best\" chart.png";
    QTest::newRow("a quoted path of another folder") << "zzz \"OTHER/victim.png\" yyy.png" << "";
    QTest::newRow("quotes and no ending get the filter's") << "\"quoted\"" << "\"quoted\".png";
}

void TestChartSave::typedNameIsOneName()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir shown, other;
    QVERIFY(shown.isValid() && other.isValid());
    QFile victim(other.filePath("victim.png"));
    QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("old") == 3);
    victim.close();
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    typeInSaveDialog(answerer, shown.path(), QString(typed).replace("OTHER", other.path()));
    if (written.isEmpty())
        answerer.acknowledge(); // and no question about replacing
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    if (written.isEmpty()) {
        QCOMPARE(answerer.seen().at(0).title, FAILURE_TITLE);
        QCOMPARE(entries(shown.path()), QStringList());
    } else {
        QCOMPARE(entries(shown.path()), QStringList{written});
        QVERIFY(contents(shown.filePath(written)).startsWith("\x89PNG"));
    }
    QCOMPARE(entries(other.path()), QStringList{"victim.png"});
    QCOMPARE(contents(other.filePath("victim.png")), QByteArray("old"));
}

// A FIFO chosen in the dialog: the refusal comes first, with no question
// about replacing it, and the FIFO stays a FIFO.
void TestChartSave::specialNameIsRefusedBeforeAnyQuestion()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray fifo = QFile::encodeName(folder.filePath("pipe.png"));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    typeInSaveDialog(answerer, folder.path(), "pipe.png");
    answerer.acknowledge();
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    QCOMPARE(answerer.seen().at(0).title, FAILURE_TITLE);
    QVERIFY2(shownText(answerer.seen().at(0).text).contains("именованный канал"), qPrintable(answerer.seen().at(0).text));
    struct stat status {};
    QVERIFY(::stat(fifo.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    QCOMPARE(entries(folder.path()), QStringList{"pipe.png"});
}

// A link is followed through other links to the regular file at the end,
// which is written and the links kept; links that lead round in a circle
// are refused.
void TestChartSave::linkThroughLinksReachesTheFileAtItsEnd_data()
{
    QTest::addColumn<QStringList>("links"); // each "name>target", made in turn
    QTest::addColumn<bool>("written");      // траектория.png replaced, else a refusal
    QTest::newRow("a link to a link to a file") << QStringList{"near.png>траектория.png", "far.png>near.png"} << true;
    QTest::newRow("five links in a chain")
        << QStringList{"1.png>траектория.png", "2.png>1.png", "3.png>2.png", "4.png>3.png", "far.png>4.png"} << true;
    QTest::newRow("links in a circle") << QStringList{"near.png>far.png", "far.png>near.png"} << false;
}

void TestChartSave::linkThroughLinksReachesTheFileAtItsEnd()
{
    QFETCH(QStringList, links);
    QFETCH(bool, written);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("траектория.png"), "old"));
    for (const QString& link : links)
        QVERIFY(QFile::link(link.section('>', 1), folder.filePath(link.section('>', 0, 0))));
    const QStringList before = entries(folder.path());
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    if (!written)
        answerer.acknowledge();
    QCOMPARE(saveChart(*w.canvas(), folder.filePath("far.png"), ChartFormat::Png), written);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(entries(folder.path()), before);
    for (const QString& link : links)
        QVERIFY(QFileInfo(folder.filePath(link.section('>', 0, 0))).isSymLink());
    if (written) {
        QCOMPARE(QImage(folder.filePath("траектория.png")).convertToFormat(QImage::Format_RGB32), w.canvas()->image());
    } else {
        QVERIFY2(shownText(answerer.seen().at(0).text).contains("ведёт по кругу"), qPrintable(answerer.seen().at(0).text));
        QCOMPARE(contents(folder.filePath("траектория.png")), QByteArray("old"));
    }
}

// Markup in a name is shown as typed, in the failure message and in the
// replace question alike; a long name wraps inside the screen.
void TestChartSave::messageShowsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists"); // the replace question, else a failure
    QTest::newRow("markup, failure") << "missing/<h1>BIG</h1>.png" << false;
    QTest::newRow("markup, replace question") << "<h1>BIG.png" << true;
    QTest::newRow("a long unbroken name") << QString(120, QChar(0x436)) + ".png/x.png" << false;
}

void TestChartSave::messageShowsTheNameAsTyped()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (exists) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    }
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    typeInSaveDialog(answerer, folder.path(), name);
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    bool fits = false;
    answerer.handle([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        format = box->textFormat();
        text = shownText(box->text());
        fits = box->screen()->availableGeometry().contains(box->frameGeometry());
        box->button(exists ? QMessageBox::No : QMessageBox::Ok)->click();
        return true;
    });
    if (exists) // back in the dialog after No
        answerer.handle([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog)
                dialog->reject();
            return dialog != nullptr;
        });
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(text.contains(QFileInfo(name).fileName()), qPrintable(text));
    QVERIFY2(fits, qPrintable(text));
    if (exists)
        QCOMPARE(contents(folder.filePath(name)), QByteArray("old"));
}

// Run also at scale factor 3 on a 1280 × 1024 screen and at 2 on a 640 × 480
// one (ctest entries of their own): each dialog lies on the screen, the save
// dialog's name field and buttons with it.
void TestChartSave::dialogsFitTheScreen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("save") << "save";
    QTest::newRow("print preview") << "print";
    QTest::newRow("guide") << "guide";
}

void TestChartSave::dialogsFitTheScreen()
{
    QFETCH(QString, dialog);
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    QStringList outside;
    const auto check = [&](QWidget* shown) {
        if (!screen.contains(shown->frameGeometry()))
            outside << QString("%1 at %2,%3 %4x%5 on %6x%7")
                           .arg(shown->metaObject()->className())
                           .arg(shown->frameGeometry().x())
                           .arg(shown->frameGeometry().y())
                           .arg(shown->frameGeometry().width())
                           .arg(shown->frameGeometry().height())
                           .arg(screen.width())
                           .arg(screen.height());
        QList<QWidget*> parts;
        if (auto* name = nameFieldOf(shown))
            parts << name;
        if (auto* box = shown->findChild<QDialogButtonBox*>("buttonBox"))
            parts << box->buttons().value(0) << box->buttons().value(1);
        for (QWidget* part : parts) {
            const QRect global(part->mapToGlobal(QPoint(0, 0)), part->size());
            if (!part || part->width() < 8 || !screen.contains(global))
                outside << QString("%1 %2").arg(part->metaObject()->className(), part->objectName());
        }
    };
    if (dialog == "guide") {
        showGuide(&w);
        QWidget* guide = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "guide")
                guide = top;
        QVERIFY(guide);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        check(guide);
        guide->close();
    } else {
        ModalAnswerer answerer;
        answerer.handle([&](QWidget* modal) {
            if (!qobject_cast<QDialog*>(modal))
                return false;
            check(modal);
            static_cast<QDialog*>(modal)->reject();
            return true;
        });
        actionNamed(w, dialog == "save" ? "Сохранить график…" : "Печать графика…")->trigger();
        QVERIFY(answerer.allAnswered());
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join("; ")));
}

QTEST_MAIN(TestChartSave)
#include "tst_chart_save.moc"
