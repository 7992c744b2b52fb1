#include "ui/form1.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "calc/calculation.h"
#include "calc/quantity.h"
#include "chart/plot.h"
#include "chart/scale.h"
#include "services/window_texts.h"
#include "ui/canvas.h"
#include "ui/chart_export.h"
#include "ui/guide.h"
#include "ui/qt_services.h"

namespace {

constexpr QSize CLIENT_SIZE(742, 667);
constexpr QPoint PREFERRED_POSITION(589, 152);
// Room left for the title bar and borders a desktop adds, when the window
// has to be made smaller than its content to fit the screen.
constexpr QMargins FRAME_ALLOWANCE(4, 32, 4, 4);
const QColor CYAN(0x80, 0xFF, 0xFF);
const QColor RED(0xFF, 0x80, 0x80);

// Sans-serif faces with Cyrillic, closest in width first.
QFont windowFont(qreal points)
{
    QFont font;
    font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

struct LabelRow {
    const char* name;
    QRect geometry;
};

// Where the nine fields and their caption and unit labels sit, in field
// order; the texts come from the quantity table. A screen reader says the
// caption, the meaning and the unit.
struct FieldRow {
    LabelRow caption;
    const char* fieldName;
    QRect field;
    LabelRow unit;
    const char* meaning;
    const char* accessibleDescription;
};

const FieldRow FIELDS[] = {
    {{"Label1", {24, 24, 17, 17}}, "txt1", {48, 16, 105, 33}, {"Label10", {160, 24, 41, 17}},
     "скорость бросания", "Начальная скорость тела. Чтобы найти её, нажмите «вычисление» и введите букву v."},
    {{"Label2", {24, 64, 17, 17}}, "txt2", {48, 64, 105, 33}, {"Label11", {152, 72, 57, 17}},
     "угол бросания",
     "Угол начальной скорости над горизонтом. Чтобы найти его, нажмите «вычисление» и введите букву a."},
    {{"Label3", {24, 120, 17, 17}}, "txt3", {48, 112, 105, 33}, {"Label12", {160, 120, 41, 17}},
     "высота в момент t",
     "Высота тела над точкой бросания в момент t. Чтобы найти её, нажмите «вычисление» и введите букву h."},
    {{"Label4", {272, 24, 17, 17}}, "txt4", {296, 16, 105, 33}, {"Label13", {408, 24, 41, 17}},
     "дальность в момент t",
     "Расстояние по горизонтали от точки бросания в момент t. Чтобы найти его, нажмите «вычисление» и введите "
     "букву s."},
    {{"Label5", {272, 72, 17, 17}}, "txt5", {296, 64, 105, 33}, {"Label14", {408, 72, 41, 17}},
     "время полёта",
     "Время от броска; до него строится график. Чтобы найти его, нажмите «вычисление» и введите букву t."},
    {{"Label6", {272, 120, 17, 17}}, "txt6", {296, 112, 105, 33}, {"Label15", {408, 120, 41, 17}},
     "внешняя сила",
     "Величина постоянной силы, действующей на тело кроме тяжести. Чтобы найти её, нажмите «вычисление» и "
     "введите букву f."},
    {{"Label7", {504, 24, 17, 17}}, "txt7", {528, 16, 105, 33}, {"Label16", {632, 24, 57, 17}},
     "угол внешней силы",
     "Направление внешней силы над горизонтом. Чтобы найти его, нажмите «вычисление» и введите букву b."},
    {{"Label8", {504, 72, 17, 17}}, "txt8", {528, 64, 105, 33}, {"Label17", {640, 72, 41, 17}},
     "масса тела", "Масса тела. Чтобы найти её, нажмите «вычисление» и введите букву m."},
    {{"Label9", {504, 120, 17, 17}}, "txt9", {528, 112, 105, 33}, {"Label18", {632, 120, 57, 17}},
     "угол бросания по положению",
     "Угол бросания, найденный по положению тела (S, h) в момент t. Чтобы найти его, нажмите «вычисление» и "
     "введите букву c."},
};

static_assert(std::size(FIELDS) == zarvelon::QUANTITY_COUNT);

struct ButtonRow {
    const char* name;
    const char* text;
    QRect geometry;
    QColor colour;
    // The name holds the caption, so a user can call the button by what it shows.
    const char* accessibleName;
    const char* accessibleDescription;
};

// Command1..Command6, in name order.
const ButtonRow BUTTONS[] = {
    {"Command1", "вычисление", {24, 152, 193, 33}, CYAN, "Вычисление",
     "Спрашивает букву искомой величины и записывает её значение в поле. Enter в любом поле делает то же."},
    {"Command2", "помощь", {288, 152, 177, 33}, RED, "Помощь",
     "Подсказывает, где найти руководство. Само руководство открывает клавиша F1."},
    {"Command3", "о программе", {528, 152, 169, 33}, CYAN, "О программе", "Показывает сведения о программе."},
    {"Command4", "построение графика", {248, 616, 209, 41}, CYAN, "Построение графика",
     "Рисует траекторию тела по значениям полей в заданном масштабе."},
    {"Command5", "очистить график", {512, 616, 177, 41}, CYAN, "Очистить график", "Стирает весь график."},
    {"Command6", "задание масштаба", {32, 616, 161, 41}, CYAN, "Задание масштаба",
     "Спрашивает масштаб и цену деления осей и рисует оси с подписями."},
};

const char* const CANVAS_NAME = "График траектории";
const char* const CANVAS_DESCRIPTION =
    "Оси и траектория тела. Подсказка у указателя показывает координаты точки под ним; Ctrl+C копирует график в "
    "буфер обмена, Ctrl+S сохраняет его, Ctrl+P печатает; то же есть в контекстном меню.";

const QRect CANVAS_GEOMETRY(16, 200, 705, 401);

void createLabel(QWidget* parent, const LabelRow& row, std::string_view text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(row.name);
    label->setGeometry(row.geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(windowFont(9.75));
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, CYAN);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
}

// A plain border keeps the colour flat; the focus and pressed states stay visible.
QString buttonStyle(const QColor& colour)
{
    return QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid #5a5a5a;"
                          " border-radius: 2px; }"
                          "QPushButton:hover { border-color: #202020; }"
                          "QPushButton:focus { border: 2px solid #1c3f94; }"
                          "QPushButton:pressed { background-color: %2; }")
        .arg(colour.name(), colour.darker(120).name());
}

} // namespace

// The icon comes once the window has been painted the first time (the
// canvas is painted with it): looking it up in the icon theme and starting
// the SVG engine would otherwise hold up the first paint by a fifth of the
// start. The theme's icon when installed (it follows the user's icon theme),
// else the copy built in.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pic_ && event->type() == QEvent::Paint && !iconAsked_) {
        iconAsked_ = true;
        pic_->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { setWindowIcon(QIcon::fromTheme("zarvelon", QIcon(":/zarvelon/zarvelon.svg"))); },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("Зарвелон"));
    auto* content = new QWidget;
    content->setObjectName("content");
    content->setFixedSize(CLIENT_SIZE);
    createControls(content);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("scroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    addChartExport(this);
    setFocusOrder();
    bindServicesTo(this);
    placeOnScreen();
}

// At its place when the whole window fits there; otherwise centred on the
// screen that holds the pointer; on a screen smaller than the window, as
// large as the screen allows, the content scrolling inside.
void Form1::placeOnScreen()
{
    const QScreen* home = QGuiApplication::screenAt(PREFERRED_POSITION);
    if (home && home->availableGeometry().contains(QRect(PREFERRED_POSITION, CLIENT_SIZE))) {
        setFixedSize(CLIENT_SIZE);
        move(PREFERRED_POSITION);
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        setFixedSize(CLIENT_SIZE);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect room = area.marginsRemoved(FRAME_ALLOWANCE);
    const QSize size = CLIENT_SIZE.boundedTo(room.size());
    setFixedSize(size);
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // Never above or left of the screen, where the title bar could not be reached.
    topLeft.setX(std::max(topLeft.x(), area.left()));
    topLeft.setY(std::max(topLeft.y(), area.top()));
    move(topLeft);
}

Form1::~Form1() { unbindServicesFrom(this); }

void Form1::createControls(QWidget* content)
{
    for (std::size_t i = 0; i < std::size(FIELDS); ++i) {
        const FieldRow& row = FIELDS[i];
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        const QString caption = QString::fromUtf8(quantity.caption), unit = QString::fromUtf8(quantity.unit);
        createLabel(content, row.caption, quantity.caption);
        auto* edit = new QLineEdit(content);
        edit->setObjectName(row.fieldName);
        edit->setGeometry(row.field);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(windowFont(12));
        edit->setAccessibleName(caption + ", " + QString::fromUtf8(row.meaning) + ", " + unit);
        edit->setAccessibleDescription(QString::fromUtf8(row.accessibleDescription));
        fields_[i] = edit;
        createLabel(content, row.unit, quantity.unit);
    }
    for (std::size_t i = 0; i < std::size(BUTTONS); ++i) {
        const ButtonRow& row = BUTTONS[i];
        auto* button = new QPushButton(QString::fromUtf8(row.text), content);
        button->setObjectName(row.name);
        button->setGeometry(row.geometry);
        button->setFont(windowFont(12));
        button->setStyleSheet(buttonStyle(row.colour));
        button->setAutoDefault(false);
        button->setAccessibleName(QString::fromUtf8(row.accessibleName));
        button->setAccessibleDescription(QString::fromUtf8(row.accessibleDescription));
        buttons_[i] = button;
    }
    pic_ = new Canvas(content);
    pic_->installEventFilter(this); // its first paint brings the window icon
    pic_->setObjectName("pic");
    pic_->setGeometry(CANVAS_GEOMETRY);
    pic_->setFocusPolicy(Qt::StrongFocus);
    pic_->setAccessibleName(QString::fromUtf8(CANVAS_NAME));
    pic_->setAccessibleDescription(QString::fromUtf8(CANVAS_DESCRIPTION));

    connect(buttons_[0], &QPushButton::clicked, this, &Form1::calculate);
    connect(buttons_[1], &QPushButton::clicked, this, &Form1::showHelp);
    connect(buttons_[2], &QPushButton::clicked, this, &Form1::showAbout);
    connect(buttons_[3], &QPushButton::clicked, this, &Form1::plot);
    connect(buttons_[4], &QPushButton::clicked, this, &Form1::clearChart);
    connect(buttons_[5], &QPushButton::clicked, this, &Form1::setChartScale);
    buttons_[1]->setToolTip(QStringLiteral("Руководство пользователя открывает клавиша F1"));
    // F1 from any control of the window; Help's own message stays as it is.
    auto* guideKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(guideKey, &QShortcut::activated, this, [this] { showGuide(this); });
    // Enter in a field is a click on Calculate, so typing need not leave the keyboard.
    for (QLineEdit* edit : fields_)
        connect(edit, &QLineEdit::returnPressed, buttons_[0], &QPushButton::click);
}

void Form1::setFocusOrder()
{
    QWidget* previous = fields_[0];
    auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (std::size_t i = 1; i < fields_.size(); ++i)
        chain(fields_[i]);
    for (QPushButton* button : buttons_)
        chain(button);
    chain(pic_);
    fields_[0]->setFocus();
}

void Form1::calculate() { zarvelon::runCalculation(); }

void Form1::showHelp()
{
    zarvelon::showMessage(zarvelon::HELP_TEXT, zarvelon::HELP_TITLE, zarvelon::MessageIcon::Warning);
}

void Form1::showAbout()
{
    zarvelon::showMessage(zarvelon::ABOUT_TEXT, zarvelon::ABOUT_TITLE, zarvelon::MessageIcon::Question);
}

// The chart handlers draw into the image; the screen is repainted once after.
void Form1::plot()
{
    zarvelon::runPlot();
    pic_->present();
}

void Form1::clearChart()
{
    zarvelon::runClear();
    pic_->present();
}

void Form1::setChartScale()
{
    zarvelon::runSetScale();
    pic_->present();
}
