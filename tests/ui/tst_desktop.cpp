// What the window offers beyond its buttons, on the offscreen platform: Enter
// in a field, Enter and Escape in a prompt, F1 and the guide, copying the chart, the coordinate
// tooltip, the names a screen reader reads out, what ties the window to
// its menu entry, and Qt's own texts in Russian.
#include <QtTest>
#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>

#include "app/identity.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/form1.h"

namespace {

const QString SOUGHT_TITLE = QStringLiteral("Выбор неизвестной переменной");
const QString COPY_TEXT = QStringLiteral("Копировать график");

void typeWorkedExample(Form1& w)
{
    // V, A, h, S, t, F, B, m, C
    const QStringList values{"10", "30", "", "", "1", "2", "60", "1", ""};
    for (int i = 0; i < values.size(); ++i)
        w.field(i)->setText(values[i]);
}

void showActive(Form1& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The tooltip label is shared and fades out on a timer; removing it makes
// each case start with no tooltip at all.
void removeToolTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            delete w;
}

// Cyrillic, one key event a character (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* into, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QList<QWidget*> openGuides()
{
    QList<QWidget*> guides;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "guide" && w->isVisible())
            guides << w;
    return guides;
}

// What a screen reader asks the widget for.
QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

bool hasCyrillic(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void init() { removeToolTip(); }
    void cleanup() { removeToolTip(); }

    void enterInAFieldRunsCalculate_data();
    void enterInAFieldRunsCalculate();
    void promptTakesEnterAndEscape_data();
    void promptTakesEnterAndEscape();

    void copyingTheChart_data();
    void copyingTheChart();

    void tooltipReadsCoordinates_data();
    void tooltipReadsCoordinates();
    void noTooltipWithoutCoordinates_data();
    void noTooltipWithoutCoordinates();
    void tooltipFollowsThePointer();

    void fieldNamesSayCaptionMeaningAndUnit_data();
    void fieldNamesSayCaptionMeaningAndUnit();
    void buttonNamesHoldTheirCaption_data();
    void buttonNamesHoldTheirCaption();
    void everyControlHasADistinctNameAndADescription();
    void theWindowIsAWindowToAScreenReader();

    void f1OpensOneGuideAndEscapeClosesIt();
    void findInTheGuide_data();
    void findInTheGuide();
    void helpButtonPointsToF1();
    void helpsMessageOpensTheGuide();

    void windowShowsTheProgramIcon();
    void applicationNamesItsMenuEntry();
    void qtsOwnButtonsSpeakRussian();
};

void TestDesktop::enterInAFieldRunsCalculate_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    const char* const names[] = {"V", "A", "h", "S", "t", "F", "B", "m", "C"};
    for (int i = 0; i < 9; ++i)
        QTest::addRow("Return in txt%d (%s)", i + 1, names[i]) << i << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in txt5 (t)") << 4 << int(Qt::Key_Enter);
}

void TestDesktop::enterInAFieldRunsCalculate()
{
    QFETCH(int, field);
    QFETCH(int, key);
    Form1 w;
    showActive(w);
    typeWorkedExample(w);
    QSignalSpy clicks(w.findChild<QPushButton*>("Command1"), &QPushButton::clicked);
    w.field(field)->setFocus();

    ModalAnswerer prompt;
    prompt.answer("s");
    QTest::keyClick(w.field(field), Qt::Key(key));

    QVERIFY(prompt.allAnswered());
    QCOMPARE(prompt.seen().at(0).title, SOUGHT_TITLE);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(w.field(3)->text(), QStringLiteral("9.16"));
}

void TestDesktop::promptTakesEnterAndEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("fieldS");
    QTest::newRow("Return takes the typed letter as OK") << int(Qt::Key_Return) << "9.16";
    QTest::newRow("keypad Enter takes the typed letter as OK") << int(Qt::Key_Enter) << "9.16";
    QTest::newRow("Escape cancels, nothing is written") << int(Qt::Key_Escape) << "";
}

void TestDesktop::promptTakesEnterAndEscape()
{
    QFETCH(int, key);
    QFETCH(QString, fieldS);
    Form1 w;
    showActive(w);
    typeWorkedExample(w);

    // Real keys into the prompt's own line, as the user types them.
    ModalAnswerer prompt;
    prompt.handle([key](QWidget* open) {
        auto* dialog = qobject_cast<QInputDialog*>(open);
        if (!dialog || dialog->windowTitle() != SOUGHT_TITLE)
            return false;
        auto* line = dialog->findChild<QLineEdit*>();
        if (!line)
            return false;
        QTest::keyClicks(line, "s");
        QTest::keyClick(line, Qt::Key(key));
        return true;
    });
    QTest::mouseClick(w.findChild<QPushButton*>("Command1"), Qt::LeftButton);

    QVERIFY(prompt.allAnswered());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(w.field(3)->text(), fieldS);
}

void TestDesktop::copyingTheChart_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboardText"); // empty: the chart's image is there
    QTest::newRow("Ctrl+C with the focus on the canvas copies the chart") << "ctrl+c on canvas" << "";
    QTest::newRow("the context menu item copies the chart") << "context menu" << "";
    QTest::newRow("Ctrl+C in a field copies the field's text, not the chart") << "ctrl+c in field" << "10";
    QTest::newRow("Ctrl+C on a button leaves the clipboard alone") << "ctrl+c on button" << "before";
}

void TestDesktop::copyingTheChart()
{
    QFETCH(QString, how);
    QFETCH(QString, clipboardText);
    Form1 w;
    showActive(w);
    Canvas* canvas = w.canvas();
    canvas->setScale(0, 10, 20, -1);
    canvas->drawLine(0, 0, 20, 0);
    for (float x = 0; x < 10; x += 0.01f)
        canvas->plotPoint(x, x * (10 - x) / 3);
    w.field(0)->setText("10");

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");

    auto pressCopy = [](QWidget* target) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    };
    if (how == "ctrl+c on canvas") {
        pressCopy(canvas);
    } else if (how == "ctrl+c in field") {
        w.field(0)->selectAll();
        pressCopy(w.field(0));
    } else if (how == "ctrl+c on button") {
        pressCopy(w.findChild<QPushButton*>("Command4"));
    } else {
        QStringList offered;
        ModalAnswerer menu;
        menu.handle([&offered](QWidget* open) {
            auto* popup = qobject_cast<QMenu*>(open);
            if (!popup)
                return false;
            for (QAction* a : popup->actions())
                offered << a->text();
            for (QAction* a : popup->actions())
                if (a->text() == COPY_TEXT) {
                    popup->setActiveAction(a);
                    QTest::keyClick(popup, Qt::Key_Return);
                    return true;
                }
            popup->close();
            return true;
        });
        const QPoint at = canvas->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
        QApplication::sendEvent(canvas, &event);
        QVERIFY(menu.allAnswered());
        QVERIFY2(offered.contains(COPY_TEXT), qPrintable(offered.join(", ")));
    }

    const QImage copied = clipboard->image();
    if (clipboardText.isEmpty()) {
        QVERIFY(!copied.isNull());
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), canvas->image().convertToFormat(QImage::Format_RGB32));
    } else {
        QVERIFY(copied.isNull());
        QCOMPARE(clipboard->text(), clipboardText);
    }
}

// A bare canvas with 400 × 200 pixels inside its one-pixel frame, so user
// coordinates fall on round numbers; (dx, dy) is a pixel of the drawing.
void TestDesktop::tooltipReadsCoordinates_data()
{
    QTest::addColumn<QRectF>("scale"); // x1, y1 at top-left; x2, y2 at bottom-right
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a pixel is 1/20: two decimals")
        << QRectF(QPointF(0, 10), QPointF(20, 0)) << QPoint(65, 170) << "x = 3.25; y = 1.5";
    QTest::newRow("below the x axis the value is negative and rounded")
        << QRectF(QPointF(0, 10), QPointF(20, -2.5)) << QPoint(65, 190) << "x = 3.25; y = -1.88";
    QTest::newRow("a pixel is 5 units: whole numbers")
        << QRectF(QPointF(0, 1000), QPointF(2000, 0)) << QPoint(65, 170) << "x = 325; y = 150";
    QTest::newRow("each axis to its own pixel's size: 5 units across, 1/20 down")
        << QRectF(QPointF(0, 10), QPointF(2000, 0)) << QPoint(65, 170) << "x = 325; y = 1.5";
    QTest::newRow("a pixel is 1/2000: four decimals")
        << QRectF(QPointF(0, 0.1), QPointF(0.2, 0)) << QPoint(65, 170) << "x = 0.0325; y = 0.015";
    QTest::newRow("the top-left pixel is the scale's corner")
        << QRectF(QPointF(0, 10), QPointF(20, -2.5)) << QPoint(0, 0) << "x = 0; y = 10";
    QTest::newRow("a value that rounds to zero reads 0")
        << QRectF(QPointF(0, 9.99), QPointF(20, -10.01)) << QPoint(0, 100) << "x = 0; y = 0";
}

void TestDesktop::tooltipReadsCoordinates()
{
    QFETCH(QRectF, scale);
    QFETCH(QPoint, pixel);
    QFETCH(QString, tip);
    Canvas canvas;
    canvas.resize(402, 202);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.setScale(scale.left(), scale.top(), scale.right(), scale.bottom());

    const QPoint at = pixel + QPoint(1, 1);
    QHelpEvent event(QEvent::ToolTip, at, canvas.mapToGlobal(at));
    QApplication::sendEvent(&canvas, &event);

    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
}

void TestDesktop::noTooltipWithoutCoordinates_data()
{
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("before a scale is set") << false << QPoint(100, 100);
    QTest::newRow("on the frame, outside the drawing") << true << QPoint(0, 0);
}

void TestDesktop::noTooltipWithoutCoordinates()
{
    QFETCH(bool, scaled);
    QFETCH(QPoint, at);
    Form1 w;
    showActive(w);
    if (scaled)
        w.canvas()->setScale(0, 10, 20, -1);

    QHelpEvent event(QEvent::ToolTip, at, w.canvas()->mapToGlobal(at));
    QApplication::sendEvent(w.canvas(), &event);

    QVERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text().isEmpty());
}

void TestDesktop::tooltipFollowsThePointer()
{
    Canvas canvas;
    canvas.resize(402, 202);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.setScale(0, 10, 20, 0);

    const QPoint first(1 + 20, 1 + 180);
    QHelpEvent event(QEvent::ToolTip, first, canvas.mapToGlobal(first));
    QApplication::sendEvent(&canvas, &event);
    QCOMPARE(QToolTip::text(), QStringLiteral("x = 1; y = 1"));

    QTest::mouseMove(&canvas, QPoint(1 + 65, 1 + 170));
    QCOMPARE(QToolTip::text(), QStringLiteral("x = 3.25; y = 1.5"));
}

void TestDesktop::fieldNamesSayCaptionMeaningAndUnit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");
    for (int i = 0; i < 9; ++i)
        QTest::addRow("txt%d", i + 1) << QString("txt%1").arg(i + 1) << QString("Label%1").arg(i + 1)
                                      << QString("Label%1").arg(i + 10);
}

// A screen reader user hears what a sighted user sees beside the field (its
// letter and unit), with the quantity's meaning between them.
void TestDesktop::fieldNamesSayCaptionMeaningAndUnit()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    Form1 w;
    QAccessibleInterface* iface = accessible(w.findChild<QLineEdit*>(field));
    QVERIFY(iface);
    const QString name = iface->text(QAccessible::Name);
    const QString captionText = w.findChild<QLabel*>(caption)->text();
    const QString unitText = w.findChild<QLabel*>(unit)->text();

    QVERIFY2(name.startsWith(captionText + ", "), qPrintable(name));
    QVERIFY2(name.endsWith(", " + unitText), qPrintable(name));
    const QString meaning = name.mid(captionText.size() + 2).chopped(unitText.size() + 2);
    QVERIFY2(hasCyrillic(meaning), qPrintable(name));
    QVERIFY(hasCyrillic(iface->text(QAccessible::Description)));
    if (field == "txt1")
        QCOMPARE(name, QStringLiteral("V, скорость бросания, м/с"));
}

void TestDesktop::buttonNamesHoldTheirCaption_data()
{
    QTest::addColumn<QString>("button");
    for (int i = 1; i <= 6; ++i)
        QTest::addRow("Command%d", i) << QString("Command%1").arg(i);
}

// Voice control users say what they see: the name holds the visible caption.
void TestDesktop::buttonNamesHoldTheirCaption()
{
    QFETCH(QString, button);
    Form1 w;
    auto* b = w.findChild<QPushButton*>(button);
    QAccessibleInterface* iface = accessible(b);
    QVERIFY(iface);
    QVERIFY2(iface->text(QAccessible::Name).contains(b->text(), Qt::CaseInsensitive),
             qPrintable(iface->text(QAccessible::Name)));
    QVERIFY(hasCyrillic(iface->text(QAccessible::Description)));
}

void TestDesktop::everyControlHasADistinctNameAndADescription()
{
    Form1 w;
    QList<QWidget*> controls;
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        controls << e;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        controls << b;
    controls << w.canvas();

    QSet<QString> names;
    for (QWidget* c : controls) {
        QAccessibleInterface* iface = accessible(c);
        QVERIFY(iface);
        const QString name = iface->text(QAccessible::Name);
        QVERIFY2(hasCyrillic(name), qPrintable(c->objectName()));
        QVERIFY2(hasCyrillic(iface->text(QAccessible::Description)), qPrintable(c->objectName()));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
}

// AT-SPI calls a window's role a frame, and a plain widget's a filler, which
// a screen reader does not announce as the program's window.
void TestDesktop::theWindowIsAWindowToAScreenReader()
{
    Form1 w;
    w.show();
    QAccessibleInterface* iface = accessible(&w);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), w.windowTitle());
    QCOMPARE(accessible(w.canvas())->role(), QAccessible::Graphic);
}

void TestDesktop::f1OpensOneGuideAndEscapeClosesIt()
{
    Form1 w;
    showActive(w);
    w.field(4)->setFocus();
    QTest::keyClick(w.field(4), Qt::Key_F1);

    QCOMPARE(openGuides().size(), 1);
    QWidget* guide = openGuides().constFirst();
    auto* text = guide->findChild<QPlainTextEdit*>("guideText");
    QVERIFY(text);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->toPlainText().contains(QStringLiteral("Инструкция пользователя")));
    QVERIFY(text->toPlainText().contains(QStringLiteral("1. Что умеет программа")));
    QVERIFY(text->verticalScrollBar()->maximum() > 0); // longer than the window: it scrolls

    // A second F1, from the main window again, brings the same guide forward.
    QApplication::setActiveWindow(&w);
    QTest::keyClick(w.findChild<QPushButton*>("Command2"), Qt::Key_F1);
    QCOMPARE(openGuides(), QList<QWidget*>{guide});

    QPointer<QWidget> closing = guide;
    QTest::keyClick(text, Qt::Key_Escape);
    QTRY_VERIFY(!closing);
    QVERIFY(openGuides().isEmpty());
    QVERIFY(w.isVisible());
}

void TestDesktop::findInTheGuide_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("back");     // Shift+Enter presses after typing and one Enter
    QTest::addColumn<QString>("selected"); // empty: nothing found
    QTest::addColumn<int>("occurrence"); // of the selection in the text, 0 for the first; -1: the last
    QTest::addColumn<QString>("status");
    const QString notFound = QStringLiteral("Не найдено");
    // Typing finds the first match, Enter the next one.
    QTest::newRow("a word is selected as it is typed") << "траектори" << 0 << "траектори" << 1 << "";
    QTest::newRow("case does not matter") << "ЗАРВЕЛОН" << 0 << "ЗАРВЕЛОН" << 1 << "";
    QTest::newRow("Shift+Enter goes back round the text to the last one") << "Проверка данных" << 1
                                                                            << "Проверка данных" << -1 << "";
    // Enter has gone on to the second of two: back to the first, then back round the start to the second.
    QTest::newRow("Shift+Enter with two matches: the first") << "Таблица точек CSV" << 1 << "Таблица точек CSV" << 0 << "";
    QTest::newRow("Shift+Enter with two matches, twice: round to the second") << "Таблица точек CSV" << 2
                                                                               << "Таблица точек CSV" << 1 << "";
    QTest::newRow("a word not in the guide says so") << "синхрофазотрон" << 0 << "" << 0 << notFound;
    // Searched back round the end and not found: the reader stays where they were.
    QTest::newRow("a letter not in the guide, searched back, leaves the place as it was") << "ѣ" << 1 << "" << 0
                                                                                        << notFound;
    QTest::newRow("an empty find selects nothing and finds no fault") << "" << 0 << "" << 0 << "";
}

void TestDesktop::findInTheGuide()
{
    QFETCH(QString, typed);
    QFETCH(int, back);
    QFETCH(QString, selected);
    QFETCH(int, occurrence);
    QFETCH(QString, status);
    Form1 w;
    showActive(w);
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(openGuides().size(), 1);
    QWidget* guide = openGuides().constFirst();
    auto* text = guide->findChild<QPlainTextEdit*>("guideText");
    auto* find = guide->findChild<QLineEdit*>("guideFind");
    QVERIFY(text && find);
    QVERIFY(!find->isVisible());
    QApplication::setActiveWindow(guide); // as the desktop does for a new window
    QVERIFY(QTest::qWaitForWindowActive(guide));

    const int place = text->textCursor().position();
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    QVERIFY(find->hasFocus());
    typeText(find, typed);
    QTest::keyClick(find, Qt::Key_Return);
    for (int i = 0; i < back; ++i)
        QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);

    QCOMPARE(guide->findChild<QLabel*>("guideFindStatus")->text(), status);
    QCOMPARE(text->textCursor().selectedText().toLower(), selected.toLower());
    // A single letter not found found nothing as it was typed either: the
    // cursor is where it was before the find.
    if (typed.size() == 1 && selected.isEmpty())
        QCOMPARE(text->textCursor().position(), place);
    if (!selected.isEmpty()) {
        // Where that occurrence of the word is in the guide.
        const QString all = text->toPlainText();
        QList<qsizetype> at;
        for (qsizetype i = all.indexOf(selected, 0, Qt::CaseInsensitive); i >= 0;
             i = all.indexOf(selected, i + 1, Qt::CaseInsensitive))
            at << i;
        if (typed == "Таблица точек CSV")
            QCOMPARE(at.size(), 2); // the rows' premise
        QCOMPARE(text->textCursor().selectionStart(), occurrence < 0 ? at.last() : at.at(occurrence));
    }

    // Escape leaves the find line first, then closes the guide.
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(!find->isVisible());
    QCOMPARE(openGuides().size(), 1);
    QPointer<QWidget> closing = guide;
    QTest::keyClick(text, Qt::Key_Escape);
    QTRY_VERIFY(!closing);
}

void TestDesktop::helpButtonPointsToF1()
{
    Form1 w;
    auto* help = w.findChild<QPushButton*>("Command2");
    QVERIFY(help->toolTip().contains("F1"));
    QVERIFY(accessible(help)->text(QAccessible::Description).contains("F1"));
}

// «Открыть инструкцию» closes Help's message and opens the guide; ОК only closes it.
void TestDesktop::helpsMessageOpensTheGuide()
{
    Form1 w;
    showActive(w);
    ModalAnswerer answerer;
    answerer.acknowledge();
    QTest::mouseClick(w.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QVERIFY(openGuides().isEmpty());

    ModalAnswerer opener;
    opener.handle([](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        if (!box)
            return false;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Открыть инструкцию")) {
                button->click();
                return true;
            }
        return false;
    });
    QTest::mouseClick(w.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QVERIFY(opener.allAnswered());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(openGuides().size(), 1);
    QVERIFY(openGuides().constFirst()->findChild<QPlainTextEdit*>("guideText")->toPlainText().contains(
        QStringLiteral("Инструкция пользователя")));
    for (QWidget* guide : openGuides())
        guide->close();
}

// The icon is set once the window has first been painted, so that it does
// not hold up the start: the window is shown and painted first.
void TestDesktop::windowShowsTheProgramIcon()
{
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(!w.windowIcon().isNull());
    const QIcon icon = w.windowIcon();
    QVERIFY(!icon.isNull());
    // Drawn, not only named: the SVG engine is there and the file is read.
    const QImage drawn = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!drawn.isNull());
    int opaque = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            opaque += qAlpha(drawn.pixel(x, y)) > 128;
    QVERIFY2(opaque > drawn.width() * drawn.height() / 4, qPrintable(QString::number(opaque)));
}

// A dock matches the window to the entry by the desktop file name (Wayland,
// KDE) or by the X11 class against StartupWMClass.
void TestDesktop::applicationNamesItsMenuEntry()
{
    identifyApplication();
    const QFileInfo entry(ZARVELON_DESKTOP_ENTRY);
    QVERIFY2(entry.exists(), qPrintable(entry.filePath()));
    QCOMPARE(QGuiApplication::desktopFileName() + ".desktop", entry.fileName());

    // Read by hand: QSettings takes the ';' of a list for a comment.
    QFile file(entry.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    QCOMPARE(keys.value("StartupWMClass"), QCoreApplication::applicationName());
    // Education, so a school's menu lists it, and Science beside the other
    // sciences' programs (KDE's menu shows Science within Education); no
    // other main category, which would list it once more.
    const QStringList main{"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
                           "Network", "Office", "Science", "Settings", "System", "Utility"};
    const QStringList categories = keys.value("Categories").split(';', Qt::SkipEmptyParts);
    QStringList mainOnes;
    for (const QString& c : categories)
        if (main.contains(c))
            mainOnes << c;
    QCOMPARE(mainOnes, QStringList({"Education", "Science"}));
}

// The buttons the program does not name itself (the save dialog's, the
// print preview's) are Qt's, in Russian once its translation is installed.
void TestDesktop::qtsOwnButtonsSpeakRussian()
{
    installRussianTranslation(*QCoreApplication::instance());
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
