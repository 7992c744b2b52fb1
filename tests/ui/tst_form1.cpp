// The real window on the offscreen platform: its controls, focus order and
// the Calculate, Help and About buttons with Qt's own dialogs.
#include <QtTest>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "app/identity.h"
#include "calc/quantity.h"
#include "services/window_layout.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/form1.h"

namespace {

// Object names in Tab order, which also sets the positions typeInto and fieldTexts use: index 3 is
// txt4, the field beside the caption S. focusOrder compares against this list, so reordering it
// changes both what the tests type and what they expect.
const QStringList FIELD_ORDER = {"txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txt7", "txt8", "txt9"};

// findChild searches all descendants, so a control is found however deeply the window nests it. A
// control that exists under the name but is not a T counts as missing too. qFatal ends the whole
// test program, which spares each caller a null check.
template <typename T = QWidget>
T* child(Form1& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Fills fields from txt1 onwards and leaves those past the end of the list as they were, so a
// short list keeps earlier values. An empty string in the list does clear its field. The list must
// not be longer than FIELD_ORDER.
void typeInto(Form1& w, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        child<QLineEdit>(w, FIELD_ORDER[i])->setText(texts[i]);
}

QStringList fieldTexts(Form1& w)
{
    QStringList texts;
    for (const QString& name : FIELD_ORDER)
        texts << child<QLineEdit>(w, name)->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data supplies rows
// to the slot of the same name, which then runs once per row. Each test builds its own Form1 on
// the stack, so no typed text or chart state passes from one test to the next.
class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void controlsLieApartInsideTheWindow();
    void controlsFollowTheTable_data();
    void controlsFollowTheTable();
    void focusOrder();
    void calculateWritesTheSoughtField();
    void cancelledPromptChangesNothing();
    void wrongLetterShowsTheError();
    void helpAndAbout_data();
    void helpAndAbout();
    void chartDescribesWhatItShows();

    void windowLiesOnTheScreen();
    void windowOpensOnThePointersScreen();
};

// Runs once, before the first window is built. Later tests compare dialog captions such as
// "Отмена" as Russian text.
void TestForm1::initTestCase() { installRussianTranslation(*QCoreApplication::instance()); }

// Runs after each test, and after each row of a data-driven one. By then the test's local Form1
// has been destroyed, even when a failed check returned early. topLevelWidgets also lists hidden
// widgets, so a dialog that was closed but never deleted is caught as well.
void TestForm1::cleanup()
{
    // Every test leaves no window or dialog behind.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void TestForm1::window()
{
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("Зарвелон"));
    QCOMPARE(w.size(), QSize(742, 667));
    QCOMPARE(w.minimumSize(), w.maximumSize()); // fixed: nothing follows the window size
    QCOMPARE(QApplication::focusWidget(), child(w, "txt1"));
    // Compares nine empty strings in one go; the chart extents checked next are likewise empty
    // until something sets them.
    QCOMPARE(fieldTexts(w), QStringList(9, QString()));
    QVERIFY(w.chartExtents().extentX.empty() && w.chartExtents().extentY.empty());
}

// The expected texts and colours are written out by hand instead of being read from the window's
// table, so a mistaken edit to that table shows up here. controlsFollowTheTable makes the opposite
// check, window against table.
void TestForm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour"); // what a user sees inside it

    const QColor cyan(0x80, 0xFF, 0xFF), red(0xFF, 0x80, 0x80), white(Qt::white);
    const struct {
        const char *name, *text;
        QColor colour;
    } rows[] = {
        {"Label1", "V", cyan},         {"txt1", "", white},
        {"Label10", "м/с", cyan},     {"Label2", "A", cyan},
        {"txt2", "", white},          {"Label11", "градус", cyan},
        {"Label3", "h", cyan},        {"txt3", "", white},
        {"Label12", "м", cyan},      {"Label4", "S", cyan},
        {"txt4", "", white},         {"Label13", "м", cyan},
        {"Label5", "t", cyan},        {"txt5", "", white},
        {"Label14", "с", cyan},       {"Label6", "F", cyan},
        {"txt6", "", white},        {"Label15", "Н", cyan},
        {"Label7", "B", cyan},        {"txt7", "", white},
        {"Label16", "градус", cyan},  {"Label8", "m", cyan},
        {"txt8", "", white},         {"Label17", "кг", cyan},
        {"Label9", "C", cyan},       {"txt9", "", white},
        {"Label18", "градус", cyan}, {"Command1", "вычисление", cyan},
        {"Command2", "помощь", red}, {"Command3", "о программе", cyan},
        {"pic", "", white},          {"Command6", "задание масштаба", cyan},
        {"Command4", "построение графика", cyan},
        {"Command5", "очистить график", cyan},
    };
    // The name serves twice: as the row's label in the test output and as the object name that
    // controls() looks up.
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.name << QString::fromUtf8(r.text) << r.colour;
}

void TestForm1::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, colour);

    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* control = child(w, name);

    // The type found decides which checks apply. A control that is none of the three, such as the
    // chart, goes straight to the colour check.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        // pointSizeF is needed for the fraction: pointSize would give a whole number. It returns
        // -1 for a font sized in pixels, so that would fail here too.
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QVERIFY(label->font().bold());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->font().pointSizeF(), 12.0);
        QVERIFY(button->font().bold());
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(field->text(), text);
        QCOMPARE(field->alignment(), Qt::AlignCenter);
        QCOMPARE(field->font().pointSizeF(), 12.0);
        QVERIFY(field->font().bold());
    }
    // The colour as drawn, near the top-left corner, clear of borders and text.
    const QImage look = control->grab().toImage();
    const QPoint probe = qobject_cast<QLabel*>(control) ? QPoint(1, 1) : QPoint(4, 4);
    QCOMPARE(look.pixelColor(probe), colour);
}

void TestForm1::controlsLieApartInsideTheWindow()
{
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect client = w.rect();
    QList<QWidget*> controls;
    // Compares the exact class name, so a widget of a derived class is not collected, and hidden
    // widgets are left out. The count below then fails if a control is missing or an extra one
    // appears.
    for (const char* type : {"QLabel", "QLineEdit", "QPushButton"})
        for (QWidget* c : w.findChildren<QWidget*>())
            if (c->metaObject()->className() == QByteArray(type) && c->isVisible())
                controls << c;
    controls << child(w, "pic");
    // Nine rows of caption, field and unit, six buttons and the chart: 34. Without this check an
    // empty list would pass the loops below.
    QCOMPARE(controls.size(), 9 * 3 + 6 + 1);
    for (QWidget* c : controls) {
        // mapTo converts to window coordinates, so controls with different parents can be
        // compared.
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        QVERIFY2(client.contains(r), qPrintable(c->objectName()));
        // Neighbours may share an edge pixel, no more.
        for (QWidget* other : controls) {
            // Disjoint rectangles give an empty intersection of width 0 and pass. Two controls
            // covering x 0 to 9 and x 9 to 18 share a strip one pixel wide and pass too; a strip
            // two wide and two high fails. A control fully overlaps itself, hence the other == c
            // exemption.
            const QRect shared = r.intersected(QRect(other->mapTo(&w, QPoint(0, 0)), other->size()));
            QVERIFY2(other == c || shared.width() <= 1 || shared.height() <= 1,
                     qPrintable(c->objectName() + " overlaps " + other->objectName()));
        }
    }
    // The chart's pixel rules assume this drawing size.
    QCOMPARE(child(w, "pic")->size(), QSize(705, 401));
}

namespace window = zarvelon::window;

namespace {

// The test's own conversions, so that a fault in the window's is seen.
QColor expectedColour(window::Colour c) { return QColor(c.red, c.green, c.blue); }

// QRect's four-number constructor takes a width and height, as Box holds them, not a second
// corner.
QRect qRect(window::Box b) { return QRect(b.x, b.y, b.width, b.height); }

} // namespace

// Each control where the window's table puts it, in its colours (a button's
// pressed one too), font and accessible texts: the page is built from the
// same table, so this holds both programs to one look.
void TestForm1::controlsFollowTheTable_data()
{
    // Inside this class window:: still reaches the namespace alias although there is a slot called
    // window, because a name before :: is looked up only among namespaces and types.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QColor>("colour");  // drawn inside it; invalid where the table sets none
    QTest::addColumn<QColor>("pressed"); // a button held down; invalid for others
    QTest::addColumn<double>("points");  // 0 for the chart
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");

    // Captions and units share one look. Their empty accessible name tells the test to skip the
    // accessibility checks.
    const auto label = [](const window::Label& row) {
        QTest::newRow(row.name) << row.name << qRect(row.box) << expectedColour(window::CYAN) << QColor()
                                << window::LABEL_POINTS << QString() << QString();
    };
    // Fields and quantities are paired by index, so both lists must keep the same order; moving an
    // entry in just one would join a field's name to another quantity's caption and unit.
    for (std::size_t i = 0; i < std::size(window::FIELDS); ++i) {
        const window::Field& row = window::FIELDS[i];
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        label(row.caption);
        // The invalid colour means no pixel is compared for a field here; controls() checks its
        // white.
        QTest::newRow(row.name) << row.name << qRect(row.box) << QColor() << QColor() << window::CONTROL_POINTS
                                << QString::fromStdString(window::fieldAccessibleName(quantity.caption, row, quantity.unit))
                                << QString::fromUtf8(row.description);
        label(row.unit);
    }
    for (const window::Button* button : window::BUTTONS) {
        const window::Button& row = *button;
        QTest::newRow(row.name) << row.name << qRect(row.box) << expectedColour(row.colour) << expectedColour(row.pressed)
                                << window::CONTROL_POINTS << QString::fromUtf8(row.accessibleName)
                                << QString::fromUtf8(row.description);
    }
    // The description is that of a new window, with no scale and no plot. The points value is
    // written 0.0 because Qt Test requires each value to have its column's exact type, and a plain
    // 0 is an int.
    QTest::newRow("pic") << window::CHART.name << qRect(window::CHART.box) << expectedColour(window::CHART.frameColour)
                         << QColor() << 0.0 << QString::fromUtf8(window::CHART.accessibleName)
                         << QString::fromStdString(window::chartDescription("Масштаб не задан. Траектория не построена."));
}

void TestForm1::controlsFollowTheTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QColor, colour);
    QFETCH(QColor, pressed);
    QFETCH(double, points);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);

    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(window::CLIENT.width, window::CLIENT.height));
    QWidget* control = child(w, name);
    QCOMPARE(QRect(control->mapTo(&w, QPoint(0, 0)), control->size()), box);
    // Only the chart's row has 0 points, so it alone skips the font checks.
    if (points > 0) {
        QCOMPARE(control->font().pointSizeF(), points);
        QVERIFY(control->font().bold());
        QStringList families;
        for (const char* family : window::FONT_FAMILIES)
            families << QString::fromUtf8(family);
        // Compares the whole fallback list in order, not just the family that happens to be
        // installed.
        QCOMPARE(control->font().families(), families);
    }
    if (!accessibleName.isEmpty()) {
        QCOMPARE(control->accessibleName(), accessibleName);
        QCOMPARE(control->accessibleDescription(), description);
    }
    // Labels are coloured to their edge; a button inside its border; the
    // chart's frame is its outermost pixel.
    const QPoint probe = qobject_cast<QLabel*>(control) ? QPoint(1, 1) : name == "pic" ? QPoint(0, 0) : QPoint(4, 4);
    if (colour.isValid())
        QCOMPARE(control->grab().toImage().pixelColor(probe), colour);
    if (pressed.isValid()) {
        // The look the window always had: Qt's darker(120) of its colour.
        QCOMPARE(pressed.name(), colour.darker(120).name());
        auto* button = qobject_cast<QPushButton*>(control);
        // setDown changes only the look and emits no pressed or clicked signal, so no handler runs
        // and no dialog opens while the button is grabbed.
        button->setDown(true);
        QCOMPARE(button->grab().toImage().pixelColor(probe), pressed);
        button->setDown(false);
    }
}

void TestForm1::focusOrder()
{
    Form1 w;
    w.show();
    // Until the window is active there may be no focus widget, and the code below dereferences it.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Nine fields, six buttons and the chart make 16 stops. The sixteenth Tab must land on txt1
    // again, which shows that the order closes into a ring; visited then holds 17 names.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    const QStringList expected =
        FIELD_ORDER + QStringList{"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "pic", "txt1"};
    QCOMPARE(visited, expected);
}

// Asks for S with V = 10, A = 30, t = 1, F = 2, B = 60 and m = 1. The distance is 10·cos 30°·1 +
// (2·cos 60°/1)·1²/2 = 8.66 + 0.5 = 9.16, expected in txt4. The empty h and C must stay empty.
void TestForm1::calculateWritesTheSoughtField()
{
    Form1 w;
    w.show();
    const QStringList typed{"10", "30", "", "", "1", "2", "60", "1", ""};
    typeInto(w, typed);

    ModalAnswerer answerer;
    // Answers are queued before the click because the dialogs are modal: mouseClick returns only
    // once they have closed, too late to answer them.
    answerer.answer("s");
    QTest::mouseClick(child(w, "Command1"), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());

    QStringList expected = typed;
    expected[3] = "9.16";
    QCOMPARE(fieldTexts(w), expected);

    const SeenDialog& prompt = answerer.seen().at(0);
    QCOMPARE(prompt.title, QString("Выбор неизвестной переменной"));
    QCOMPARE(prompt.text, QString("Введите искомую переменную\n(на английском языке маленькими буквами)"));
    // Checks only that both buttons are present, since their order can differ with the platform's
    // style.
    QVERIFY2(prompt.buttons.contains("ОК") && prompt.buttons.contains("Отмена"), qPrintable(prompt.buttons.join('|')));
}

// The fields describe one consistent throw: with g = 9.8, h = 10·sin 30° − 4.9 + 2·sin 60°/2 =
// 0.966, and S = 9.16 as in the calculation test. The letter v leads to a second question, and
// cancelling that must leave every field as typed, V included.
void TestForm1::cancelledPromptChangesNothing()
{
    Form1 w;
    w.show();
    const QStringList typed{"10", "30", "0.966", "9.16", "1", "2", "60", "1", ""};
    typeInto(w, typed);

    ModalAnswerer answerer;
    answerer.answer("v");
    answerer.cancel(); // the route question
    QTest::mouseClick(child(w, "Command1"), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    // Two dialogs seen shows that the cancel met the second question and not the letter prompt.
    // The cast gives QCOMPARE two operands of the same type.
    QCOMPARE(answerer.seen().size(), std::size_t(2));
    QCOMPARE(fieldTexts(w), typed);
}

// The letter q matches none of the nine captions. The prompt is dialog 0 and the error it leads to
// is dialog 1.
void TestForm1::wrongLetterShowsTheError()
{
    Form1 w;
    w.show();
    ModalAnswerer answerer;
    answerer.answer("q");
    answerer.acknowledge();
    QTest::mouseClick(child(w, "Command1"), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    const SeenDialog& error = answerer.seen().at(1);
    QCOMPARE(error.title, QString("Неправильный ввод"));
    QCOMPARE(error.icon, int(QMessageBox::Critical));
    QCOMPARE(error.buttons, QStringList{"ОК"});
}

void TestForm1::helpAndAbout_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    // Help offers the guide it names beside ОК.
    QTest::newRow("help") << "Command2" << "Помощь" << int(QMessageBox::Warning)
                          << QStringList{"ОК", "Открыть инструкцию"};
    QTest::newRow("about") << "Command3" << "О программе" << int(QMessageBox::Question) << QStringList{"ОК"};
}

void TestForm1::helpAndAbout()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);

    Form1 w;
    w.show();
    // Unusual contents, even a non-number in txt9, because the dialogs must leave the fields alone
    // whatever they hold.
    const QStringList typed{"1", "2", "3", "", "", "", "", "", "x"};
    typeInto(w, typed);
    // Sets the extents directly, without going through the scale prompts, so that there is chart
    // state to lose.
    w.chartExtents() = {"20", "10"};
    // QImage shares its pixels until one copy is painted on, so this keeps the picture from before
    // the click.
    const QImage canvasBefore = w.canvas()->image();

    ModalAnswerer answerer;
    answerer.acknowledge();
    QTest::mouseClick(child(w, button), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());

    const SeenDialog& box = answerer.seen().at(0);
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, icon);
    QStringList shown = box.buttons;
    // Button order depends on the platform's layout, so both lists are sorted. QFETCH made a local
    // copy, so the test's row is not altered.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    if (button == "Command2") {
        QCOMPARE(box.text, QString("Перед началом работы советую ознакомиться с текстовым документом 'Инструкция'."));
    } else {
        const QStringList lines = box.text.split('\n');
        // Seven lines: the purpose, then three credits at 2, 4 and 6 with single-space lines
        // between them. The credits need only have more than three characters, so their wording
        // can change without breaking the test.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QString(" Эта программа предназначена для нахождения любой переменной в баллистическом "
                                   "движении (с учетом внешних сил) через известные и графического представления "
                                   "данного движения."));
        QCOMPARE(lines[1], QString(" "));
        QCOMPARE(lines[3], QString(" "));
        QCOMPARE(lines[5], QString(" "));
        for (int credit : {2, 4, 6})
            QVERIFY(lines[credit].trimmed().size() > 3);
    }
    // Nothing else changes.
    QCOMPARE(fieldTexts(w), typed);
    QCOMPARE(w.chartExtents().extentX, std::string("20"));
    QCOMPARE(w.canvas()->image(), canvasBefore);
}

// Run on several screens (see CMakeLists.txt): the window keeps its place
// where it fits there, is centred where only its size fits, and on a screen
// smaller than itself fits the screen with its content scrolling.
void TestForm1::windowLiesOnTheScreen()
{
    const QSize client(742, 667);
    const QPoint place(589, 152);
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    const QRect frame = w.frameGeometry();
    auto* scroll = child<QScrollArea>(w, "scroll");
    const QString where = QStringLiteral("screen %1x%2, frame %3,%4 %5x%6")
                              .arg(area.width()).arg(area.height())
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    QVERIFY2(area.contains(frame.topLeft()), qPrintable(where));
    QCOMPARE(w.minimumSize(), w.maximumSize());

    QVERIFY2(area.contains(frame), qPrintable(where)); // title bar and borders too
    const int border = frame.width() - w.width();
    // Which branch applies depends on the usable area. At its place the window covers x 589 to
    // 1330 and y 152 to 818, which 1920×1080 holds. 1024×768 does not, but exceeds 842×767, so the
    // window must be centred. 800×600 is lower than the content, so it must shrink. Sizes in
    // between, such as 800×700, get only the general checks.
    if (area.contains(QRect(place, client))) {
        QCOMPARE(w.pos(), place);
        QCOMPARE(w.size(), client);
    } else if (area.width() > client.width() + 100 && area.height() > client.height() + 100) {
        // Centred (the client area; the frame shifts it by its border at most).
        QCOMPARE(w.size(), client);
        // QRect's right() and bottom() are the last pixel inside, so subtracting two of them gives
        // the gap directly.
        const int leftGap = frame.left() - area.left(), rightGap = area.right() - frame.right();
        const int topGap = frame.top() - area.top(), bottomGap = area.bottom() - frame.bottom();
        // border is the left and right borders together; the extra 1 allows for an odd number of
        // spare pixels. The vertical check below does the same with the title bar and bottom
        // border.
        QVERIFY2(qAbs(leftGap - rightGap) <= border + 1, qPrintable(where));
        QVERIFY2(qAbs(topGap - bottomGap) <= frame.height() - w.height() + 1, qPrintable(where));
    } else if (area.width() < client.width() || area.height() < client.height()) {
        // Smaller than its content, wherever the screen is smaller.
        QVERIFY2(area.width() >= client.width() || w.width() < client.width(), qPrintable(where));
        QVERIFY2(area.height() >= client.height() || w.height() < client.height(), qPrintable(where));
    }

    // Scroll bars must appear exactly when the window is not its full size; one showing at full
    // size fails as well.
    const bool scrolls = w.size() != client;
    QCOMPARE(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible(), scrolls);
    // At its own size every control sits exactly where it was laid out.
    if (!scrolls) {
        QCOMPARE(child(w, "txt1")->mapTo(&w, QPoint(0, 0)), QPoint(48, 16));
        QCOMPARE(child(w, "Command5")->mapTo(&w, QPoint(0, 0)), QPoint(512, 616));
    }

    // Tab reaches the bottom-right button, and it is brought into view.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Starts from whichever control has the focus and relies on Command5 being in the Tab ring, as
    // focusOrder checks. From txt1 it is 13 Tabs away.
    while (QApplication::focusWidget() != child(w, "Command5"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* viewport = scroll->viewport();
    QWidget* button = child(w, "Command5");
    // Mapping to the viewport takes the current scroll offset into account, so this is where the
    // button appears now. All of it must be visible, not just an edge.
    const QRect seen(button->mapTo(viewport, QPoint(0, 0)), button->size());
    QVERIFY2(viewport->rect().contains(seen), qPrintable(where));
}

// Where its place is off the screen, the window goes to the screen the user
// is looking at: the one with the pointer.
void TestForm1::windowOpensOnThePointersScreen()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens");
    for (QScreen* screen : QGuiApplication::screens()) {
        // The pointer is moved before the window is built, so that its position is already settled
        // whenever the window chooses a screen.
        QCursor::setPos(screen->geometry().center());
        // Some platforms ignore setPos, so the position is read back; without a moved pointer the
        // test would prove nothing.
        if (QCursor::pos() != screen->geometry().center())
            QSKIP("this platform does not move the pointer");
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect area = screen->availableGeometry();
        // Screen areas are in desktop coordinates. A second screen starting at x = 1920 cannot
        // contain x = 589, so the window must be centred there, while a large first screen lets it
        // keep its place.
        const bool atPlace = area.contains(QRect(QPoint(589, 152), QSize(742, 667)));
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(screen->name()));
        if (!atPlace) // centred there
            QVERIFY2(qAbs(w.geometry().center().x() - area.center().x()) <= w.frameGeometry().width() - w.width(),
                     qPrintable(screen->name()));
    }
}


// After each handler, the chart's description as a screen reader gets it:
// the scale, then each plot since Clear, then what the chart is.
void TestForm1::chartDescribesWhatItShows()
{
    Form1 w;
    w.show();
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(child(w, "pic"));
    QVERIFY(chart);
    QCOMPARE(chart->role(), QAccessible::Graphic);
    // Reads the description afresh on each call and cuts off the fixed closing sentence, leaving
    // the part that changes. If that sentence is missing, the returned text says so, and the
    // comparison fails with a readable message.
    const auto described = [chart] {
        const QString text = chart->text(QAccessible::Description);
        const QString what = " " + QString::fromUtf8(window::CHART.description);
        return text.endsWith(what) ? text.chopped(what.size()) : "without what the chart is: " + text;
    };
    ModalAnswerer answerer;
    // The order matters: extent along x, extent along y, then the division on x and on y. One
    // click on Command6 uses up all four.
    for (const char* answer : {"20", "10", "2", "1"})
        answerer.answer(answer);
    QTest::mouseClick(child(w, "Command6"), Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    const QString scale = "Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1.";
    QCOMPARE(described(), scale + " Траектория не построена.");

    // At t = 1.4 the height is 10·sin 45°·1.4 − 4.9·1.4² = 9.899 − 9.604 = 0.295, still above the
    // start, so the expected text has no clause about returning to the throwing height.
    typeInto(w, {"10", "45", "", "", "1.4", "", "", "1"});
    QTest::mouseClick(child(w, "Command4"), Qt::LeftButton);
    const QString first = " Траектория 1: наивысшая точка x = 5.105, y = 2.551 при τ = 0.722 с; последняя точка x = 9.899, y = 0.295; "
                          "вся в пределах графика.";
    QCOMPARE(described(), scale + first);
    // Only five texts, so txt8 keeps the mass of 1 from the first plot. This throw ends at 17.321
    // − 19.6 = −2.279, below its start, so the text gains the return point and says that the curve
    // leaves the chart.
    typeInto(w, {"10", "60", "", "", "2"});
    QTest::mouseClick(child(w, "Command4"), Qt::LeftButton);
    // The first plot's sentence must stay unchanged in front of the second.
    QCOMPARE(described(), scale + first +
                              " Траектория 2: наивысшая точка x = 4.42, y = 3.827 при τ = 0.884 с; на высоту броска "
                              "возвращается в точке x = 8.84 при τ = 1.768 с; последняя точка x = 10, y = -2.279; "
                              "выходит за пределы графика.");
    // Clearing removes both plots from the description but keeps the scale.
    QTest::mouseClick(child(w, "Command5"), Qt::LeftButton);
    QCOMPARE(described(), scale + " Траектория не построена.");
}

// Supplies main with a QApplication and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
