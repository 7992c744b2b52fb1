#include "ui/form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include "outputs/chart_description.h"
#include "services/window_layout.h"
#include "services/window_texts.h"
#include "ui/canvas.h"
#include "ui/chart_export.h"
#include "ui/guide.h"
#include "ui/qt_services.h"
#include "ui/window_font.h"

namespace {

namespace window = zarvelon::window;

constexpr QSize CLIENT_SIZE(window::CLIENT.width, window::CLIENT.height);
constexpr QPoint PREFERRED_POSITION(window::PREFERRED_X, window::PREFERRED_Y);
// Room left for the title bar and borders a desktop adds, when the window
// has to be made smaller than its content to fit the screen.
constexpr QMargins FRAME_ALLOWANCE(4, 32, 4, 4);

static_assert(std::size(window::FIELDS) == zarvelon::QUANTITY_COUNT);

QRect qRect(window::Box box) { return QRect(box.x, box.y, box.width, box.height); }

void createLabel(QWidget* parent, const window::Label& row, std::string_view text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(row.name);
    label->setGeometry(qRect(row.box));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(windowFont(window::LABEL_POINTS, QFont::Bold));
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, qColour(window::CYAN));
    pal.setColor(QPalette::WindowText, qColour(window::BLACK));
    label->setPalette(pal);
}

// A plain border keeps the colour flat; the focus and pressed states stay visible.
QString buttonStyle(const window::Button& row)
{
    return QStringLiteral("QPushButton { background-color: %1; color: %3; border: 1px solid %4;"
                          " border-radius: 2px; }"
                          "QPushButton:hover { border-color: %5; }"
                          "QPushButton:focus { border: 2px solid %6; }"
                          "QPushButton:pressed { background-color: %2; }")
        .arg(qColour(row.colour).name(), qColour(row.pressed).name(), qColour(window::BLACK).name(),
             qColour(window::BUTTON_BORDER).name(), qColour(window::BUTTON_HOVER_BORDER).name(),
             qColour(window::FOCUS_BORDER).name());
}

// A screen reader meets the window as a window (AT-SPI's frame): a plain
// widget's interface says client area, which AT-SPI calls a filler.
QAccessibleInterface* asAWindow(const QString&, QObject* object)
{
    auto* form = dynamic_cast<Form1*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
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
    static const bool windowRole = (QAccessible::installFactory(asAWindow), true);
    (void)windowRole;
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8(window::TITLE));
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
    addChartExport(pic_);
    setFocusOrder();
    bindServicesTo({this, fields_, pic_, &chartExtents_});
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

// The chart shows what the handler drew, once, when it is done.
QPushButton* Form1::createButton(QWidget* content, const window::Button& row, void (*handler)())
{
    auto* button = new QPushButton(QString::fromUtf8(row.text), content);
    button->setObjectName(row.name);
    button->setGeometry(qRect(row.box));
    button->setFont(windowFont(window::CONTROL_POINTS, QFont::Bold));
    button->setStyleSheet(buttonStyle(row));
    button->setAutoDefault(false);
    button->setAccessibleName(QString::fromUtf8(row.accessibleName));
    button->setAccessibleDescription(QString::fromUtf8(row.description));
    if (row.toolTip)
        button->setToolTip(QString::fromUtf8(row.toolTip));
    connect(button, &QPushButton::clicked, this, [this, handler] {
        handler();
        pic_->present();
        describeChart();
    });
    return button;
}

void Form1::createControls(QWidget* content)
{
    for (std::size_t i = 0; i < std::size(window::FIELDS); ++i) {
        const window::Field& row = window::FIELDS[i];
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        createLabel(content, row.caption, quantity.caption);
        auto* edit = new QLineEdit(content);
        edit->setObjectName(row.name);
        edit->setGeometry(qRect(row.box));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(windowFont(window::CONTROL_POINTS, QFont::Bold));
        edit->setAccessibleName(
            QString::fromStdString(window::fieldAccessibleName(quantity.caption, row, quantity.unit)));
        edit->setAccessibleDescription(QString::fromUtf8(row.description));
        fields_[i] = edit;
        createLabel(content, row.unit, quantity.unit);
    }
    // Each button made beside the handler it runs, in tab order.
    buttons_ = {
        createButton(content, window::CALCULATE, zarvelon::runCalculation),
        createButton(content, window::HELP, zarvelon::showHelp),
        createButton(content, window::ABOUT, zarvelon::showAbout),
        createButton(content, window::PLOT, zarvelon::runPlot),
        createButton(content, window::CLEAR, zarvelon::runClear),
        createButton(content, window::SET_SCALE, zarvelon::runSetScale),
    };
    QPushButton* calculate = buttons_[0];
    pic_ = new Canvas(content);
    pic_->installEventFilter(this); // its first paint brings the window icon
    pic_->setObjectName(window::CHART.name);
    pic_->setGeometry(qRect(window::CHART.box));
    pic_->setFocusPolicy(Qt::StrongFocus);
    pic_->setAccessibleName(QString::fromUtf8(window::CHART.accessibleName));
    describeChart();

    // F1 from any control of the window; Help's own message stays as it is.
    auto* guideKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(guideKey, &QShortcut::activated, this, [this] { showGuide(this); });
    // Enter in a field is a click on Calculate, so typing need not leave the keyboard.
    for (QLineEdit* edit : fields_)
        connect(edit, &QLineEdit::returnPressed, calculate, &QPushButton::click);
}

// What the chart shows, then what it is for; a screen reader hears the
// change after each handler.
void Form1::describeChart()
{
    pic_->describe(QString::fromStdString(window::chartDescription(zarvelon::chartState())));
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
