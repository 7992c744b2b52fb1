#pragma once

// The main window as both programs draw it: where each control sits in the
// client area, its colours (pressed ones too), fonts, accessible names and
// descriptions, and the chart's box and frame. The desktop window lays itself
// out from these rows; the page's markup and style sheet are written from
// them when the page is built. The captions and units come from the
// quantity table.

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvelon::window {

struct Box {
    int x, y, width, height;
};

struct Colour {
    unsigned char red, green, blue;
};

struct Size {
    int width, height;
};

inline constexpr const char* TITLE = "Зарвелон";
// The page's own words about the program, each after TITLE: its heading for a
// screen reader (after a dash), its description for search engines (after a
// colon); and as an installed app: its name's rest (after a dash) and its
// description.
inline constexpr const char* PAGE_HEADLINE = "расчёт и график движения брошенного тела";
inline constexpr const char* PAGE_SUMMARY =
    "расчёт и график движения тела, брошенного под углом к горизонту, под действием тяжести и ещё одной постоянной силы.";
inline constexpr const char* APP_NAME_REST = "движение брошенного тела";
inline constexpr const char* APP_SUMMARY = "Расчёт и график движения тела, брошенного под углом к горизонту.";
inline constexpr Size CLIENT{742, 667};
// The page's window: a border of its own around the client area and a title
// bar of its own, where the desktop has the system's frame; and the whole of
// it, both included.
inline constexpr int PAGE_BORDER = 1;
inline constexpr int PAGE_CAPTION = 28;
inline constexpr Size PAGE_FORM{CLIENT.width + 2 * PAGE_BORDER, CLIENT.height + PAGE_CAPTION + 3 * PAGE_BORDER};
// The client area's top-left corner on the desktop, where the screen has room.
inline constexpr int PREFERRED_X = 589, PREFERRED_Y = 152;

// Sans-serif faces with Cyrillic, closest in width first; all text is bold.
inline constexpr const char* FONT_FAMILIES[] = {"Liberation Sans", "Arial", "DejaVu Sans"};
inline constexpr double LABEL_POINTS = 9.75;
inline constexpr double CONTROL_POINTS = 12; // fields and buttons

inline constexpr Colour BLACK{0x00, 0x00, 0x00};
inline constexpr Colour CYAN{0x80, 0xFF, 0xFF};
inline constexpr Colour RED{0xFF, 0x80, 0x80};
// Pressed: the same colour at five sixths of its brightness (Qt's darker(120)).
inline constexpr Colour CYAN_PRESSED{0x6B, 0xD4, 0xD4};
inline constexpr Colour RED_PRESSED{0xD4, 0x6B, 0x6B};
// A button's plain border, under the pointer, and any control's keyboard focus.
inline constexpr Colour BUTTON_BORDER{0x5A, 0x5A, 0x5A};
inline constexpr Colour BUTTON_HOVER_BORDER{0x20, 0x20, 0x20};
inline constexpr Colour FOCUS_BORDER{0x1C, 0x3F, 0x94};

// A caption or unit label: cyan, black text, centred.
struct Label {
    const char* name;
    Box box;
};

// One of the nine fields, in quantity order, with its caption and unit. A
// screen reader says the caption, the meaning and the unit.
struct Field {
    Label caption;
    const char* name;
    Box box;
    Label unit;
    const char* meaning;
    const char* description;
};

inline constexpr Field FIELDS[] = {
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

inline std::string fieldAccessibleName(std::string_view caption, const Field& field, std::string_view unit)
{
    return std::string(caption) + ", " + field.meaning + ", " + std::string(unit);
}

struct Button {
    const char* name;
    const char* text;
    Box box;
    Colour colour;
    Colour pressed;
    // The name holds the caption, so a user can call the button by what it
    // shows; it is also the title of the dialogs its handler opens.
    const char* accessibleName;
    const char* description;
    // The desktop's tooltip, if any; the page shows none.
    const char* toolTip = nullptr;
};

inline constexpr Button CALCULATE{"Command1", "вычисление", {24, 152, 193, 33}, CYAN, CYAN_PRESSED, "Вычисление",
    "Спрашивает букву искомой величины и записывает её значение в поле. Enter в любом поле делает то же."};
inline constexpr Button HELP{"Command2", "помощь", {288, 152, 177, 33}, RED, RED_PRESSED, "Помощь",
    "Подсказывает, где найти руководство. Само руководство открывает клавиша F1.",
    "Руководство пользователя открывает клавиша F1"};
inline constexpr Button ABOUT{"Command3", "о программе", {528, 152, 169, 33}, CYAN, CYAN_PRESSED, "О программе",
    "Показывает сведения о программе."};
inline constexpr Button PLOT{"Command4", "построение графика", {248, 616, 209, 41}, CYAN, CYAN_PRESSED,
    "Построение графика", "Рисует траекторию тела по значениям полей в заданном масштабе."};
inline constexpr Button CLEAR{"Command5", "очистить график", {512, 616, 177, 41}, CYAN, CYAN_PRESSED,
    "Очистить график", "Стирает весь график."};
inline constexpr Button SET_SCALE{"Command6", "задание масштаба", {32, 616, 161, 41}, CYAN, CYAN_PRESSED,
    "Задание масштаба", "Спрашивает масштаб и цену деления осей и рисует оси с подписями."};
// The buttons in the desktop window's tab order.
inline constexpr const Button* BUTTONS[] = {&CALCULATE, &HELP, &ABOUT, &PLOT, &CLEAR, &SET_SCALE};
// The page's order, top to bottom in its column and as the window reads:
// the fields, these buttons, the chart, then the buttons that draw on it,
// beneath it, from the left.
inline constexpr const Button* BUTTONS_ABOVE_CHART[] = {&CALCULATE, &HELP, &ABOUT};
inline constexpr const Button* CHART_BUTTONS[] = {&SET_SCALE, &PLOT, &CLEAR};

// The chart: a box with a one-pixel frame around the drawing.
struct Chart {
    const char* name;
    Box box;
    int frame;
    Colour frameColour;
    const char* accessibleName;
    const char* description;
};

inline constexpr Chart CHART{"pic", {16, 200, 705, 401}, 1, {0x60, 0x60, 0x60}, "График траектории",
    "Оси и траектория тела. Подсказка у указателя показывает координаты точки под ним и ближайшую точку "
    "траектории. Стрелки вправо и влево ведут по точкам траектории, с Shift — на 0.1 с; Home и End — к первой и "
    "последней точке, PageUp и PageDown — к предыдущему и следующему построению, стрелка вверх — к вершине, "
    "стрелка вниз — к возврату на высоту броска; Esc убирает отметку. Ctrl+C копирует график в буфер обмена, "
    "Ctrl+S сохраняет его, Ctrl+P печатает; то же есть в контекстном меню."};
// What the handlers draw on: the box inside its frame.
inline constexpr Size CANVAS{CHART.box.width - 2 * CHART.frame, CHART.box.height - 2 * CHART.frame};

// What the chart shows, told to a screen reader after every handler, before
// the chart's description: the scale as on the printed page, then each plot
// since Clear. %1: the plot's number; %2, %3, %4: its highest point's x, y
// and τ; %5: where it comes back to the launch height, if it does
// (CHART_PLOT_RETURN, %1 and %2: that point's x and τ); %6, %7: its last
// point's x and y; %8: whether it left the chart.
inline constexpr const char* CHART_PLOT =
    "Траектория %1: наивысшая точка x = %2, y = %3 при τ = %4 с;%5 последняя точка x = %6, y = %7; %8.";
inline constexpr const char* CHART_PLOT_RETURN = " на высоту броска возвращается в точке x = %1 при τ = %2 с;";
inline constexpr const char* CHART_PLOT_LEFT = "выходит за пределы графика";
inline constexpr const char* CHART_PLOT_INSIDE = "вся в пределах графика";
inline constexpr const char* CHART_PLOT_EMPTY = "Траектория %1: ни одной точки.";
inline constexpr const char* CHART_NO_PLOT = "Траектория не построена.";
// Only the last plots are told, after how many came before them (%1).
inline constexpr std::size_t CHART_PLOTS_TOLD = 10;
inline constexpr const char* CHART_EARLIER_PLOTS = "Более ранних траекторий: %1.";

// A point of a plot since Clear, as the tooltip shows it beneath the
// coordinates and a screen reader hears it at each step of the walk along
// the path: %1 the plot's number, as in the table of points; %2 its τ; %3,
// %4 its x and y; %5 its speed. After it, where earlier plots pass there
// too, how many (%1).
inline constexpr const char* PATH_POINT = "График %1: τ = %2 с; x = %3 м; y = %4 м; |v| = %5 м/с";
inline constexpr const char* PATH_POINT_EARLIER = "; здесь же проходят и более ранние графики: %1";
// How near a drawn point the pointer must be for the tooltip to name it: in
// the canvas's pixels, and for a finger at least this many CSS pixels.
inline constexpr double POINTER_REACH = 3;
inline constexpr double FINGER_REACH_PX = 12;
// The mark over the chart on the point walked to or under a finger: a ring
// this wide across, in screen pixels, of this colour, drawn over the
// canvas, never into its image.
inline constexpr int PATH_MARK_PX = 13;
inline constexpr int PATH_MARK_LINE_PX = 2;
inline constexpr Colour PATH_MARK{0xD0, 0x10, 0x10};

// The keys that walk along the path while the chart has the focus, by the
// names the page's key events give them (KeyboardEvent.key), in the order of
// the walk's steps (outputs/path_readout.h); Esc takes the walk's mark away.
struct WalkKey {
    const char* key;
    bool shift;
};
inline constexpr WalkKey WALK_KEYS[] = {{"ArrowRight", false}, {"ArrowLeft", false}, {"ArrowRight", true},
                                        {"ArrowLeft", true},   {"Home", false},      {"End", false},
                                        {"PageUp", false},     {"PageDown", false},  {"ArrowUp", false},
                                        {"ArrowDown", false}};

// What the page shows for a few seconds beside the item that copied, and
// tells a screen reader, once the chart or the link to the setup (the
// fields and the last Set scale) is in the clipboard; the message, followed
// by the link, when the browser refuses the link.
inline constexpr const char* CHART_COPIED = "График скопирован";
inline constexpr const char* LINK_COPIED = "Ссылка скопирована";
inline constexpr const char* LINK_REFUSED =
    "Браузер не дал скопировать ссылку в буфер обмена. Выделите её здесь и скопируйте сами:";
// The page's message when the browser refuses to copy the chart, and its
// remedy in a secure context (elsewhere PAGE_INSECURE says what helps).
inline constexpr const char* COPY_REFUSED = "Браузер не дал скопировать график в буфер обмена.";
inline constexpr const char* COPY_ALLOW = "Разрешите странице доступ к буферу обмена в настройках сайта и повторите.";

// The page's status line while the engine loads, and when it
// cannot: it failed to, or the page was opened from a file.
inline constexpr const char* PAGE_LOADING = "Программа загружается…";
inline constexpr const char* PAGE_LOAD_FAILED =
    "Программа не загрузилась: браузер не смог получить или запустить её файлы. "
    "Обновите страницу; если не поможет, откройте её в другом, более новом браузере.";
inline constexpr const char* PAGE_FROM_FILE =
    "Эту страницу нельзя открыть из файла: браузер не запустит программу без веб-сервера. "
    "Выложите папку на веб-сервер или запустите scripts/web из исходных текстов программы "
    "и откройте адрес, который он покажет (http://127.0.0.1:8000/).";

// The chart's accessible description: what it shows (the state above, made
// by the engine), then what it is. The page names the two in this order.
inline std::string chartDescription(std::string_view state)
{
    std::string text(state);
    return text.append(1, ' ').append(CHART.description);
}

// The chart alone, filling the screen (the page's control on the chart; a
// double tap does the same).
struct ChartAlone {
    const char* name;
    const char* description;
};

inline constexpr ChartAlone CHART_ALONE{"График во весь экран",
    "Показывает один график на весь экран, на телефоне — поперёк. Esc, «Назад» или эта же кнопка возвращают окно."};
// What the chart says over its foot when it is too detailed to be drawn again
// at the screen's own pixels (its drawing record outgrew its bound), and the
// window's image is shown smoothed instead.
inline constexpr const char* CHART_SMOOTHED =
    "График слишком подробен, чтобы нарисовать его заново для этого экрана, и показан сглаженным.";

// Wherever a finger may be the pointer (a phone, a tablet, a touch screen):
// targets and text of a finger's size (WCAG 2.5.5, Apple's and Material's
// guidance). Elsewhere a menu item is at least WCAG 2.2's minimum target.
inline constexpr int FINGER_PX = 44;
inline constexpr int FINGER_TEXT_PX = 16; // phones zoom in on smaller input text
inline constexpr int MENU_ITEM_PX = 24;
// The page's prompts and messages, its progress, the chart's menu and
// tooltip, a copy's note and the guide, in the window's own pixels: where
// the window is scaled up to fill a large screen (a projector) they are
// scaled with it; under a finger their text is FINGER_TEXT_PX.
struct PageBoxes {
    int textPx;      // the boxes' text, their input and buttons, the menu, the guide's find line
    int tipTextPx;   // the coordinate tooltip
    int minWidth;    // a prompt's or message's box, at most the screen less a margin
    int maxWidth;
    int guideWidth;  // the guide, as tall as the screen
    int guideTextPx; // its text, in a monospaced font
};
inline constexpr PageBoxes PAGE_BOXES{13, 12, 360, 560, 900, 14};
// The chart menu's highlighted item: white on this blue, 5.3:1.
inline constexpr Colour MENU_HIGHLIGHT{0x1F, 0x6F, 0xB2};

// The user's guide: Help's message offers to open it, the page's title bar
// opens it, and both programs' guides find in its text.
struct Guide {
    const char* openButton;  // beside OK in Help's message
    const char* titleButton; // the page's control in the window's title bar
    const char* title;       // the page's guide; the desktop's window adds the program's name
    const char* textName;    // the text's accessible name
    const char* findLabel;
    const char* findName;
    const char* findHint;
    const char* touchFindHint; // the page's on a touch screen, which has neither Shift+Enter nor Esc
    const char* notFound;
    const char* close;
    const char* failed; // the page's guide when it could not be fetched
};

inline constexpr Guide GUIDE{"Открыть инструкцию", "Инструкция", "Инструкция", "Текст инструкции", "Найти:",
    "Найти в инструкции", "Enter — следующее, Shift+Enter — предыдущее, Esc — закрыть поиск", "Слово из инструкции",
    "Не найдено", "Закрыть",
    "Инструкция не загрузилась. Обновите страницу, когда будет связь."};

// The page's names of the message box's icons, for a screen reader.
inline constexpr const char* ERROR_ICON_NAME = "Ошибка";
inline constexpr const char* WARNING_ICON_NAME = "Предупреждение";
inline constexpr const char* QUESTION_ICON_NAME = "Вопрос";

// The buttons of every prompt and message box, Cancel also the progress's.
inline constexpr const char* OK_TEXT = "ОК";
inline constexpr const char* CANCEL_TEXT = "Отмена";

// The chart's context menu: its name for a screen reader on the page, each
// item's text, and the page's name for it.
inline constexpr const char* CHART_MENU_NAME = "График";
struct MenuItem {
    const char* name;
    const char* text;
};
inline constexpr MenuItem COPY_CHART{"copy-chart", "Копировать график"};
inline constexpr MenuItem SAVE_CHART{"save-chart", "Сохранить график…"};
// The page's own: a link to the setup, which the desktop has no address for;
// the desktop saves the table through its save dialog's types.
inline constexpr MenuItem COPY_LINK{"copy-link", "Копировать ссылку"};
// The same link as a QR code filling the screen, the link under it, for a
// class to open from the board with their phones' cameras; its name for a
// screen reader.
inline constexpr MenuItem SHOW_QR{"show-qr", "Показать QR-код"};
inline constexpr const char* QR_NAME = "QR-код ссылки на опыт";
inline constexpr MenuItem SAVE_TABLE{"save-table", "Сохранить таблицу точек CSV"};
inline constexpr MenuItem SAVE_WORKBOOK{"save-workbook", "Сохранить таблицу точек XLSX"};
inline constexpr MenuItem PRINT_CHART{"print-chart", "Печать графика…"};
// The page's menu, in order; the desktop's is the same without COPY_LINK,
// SHOW_QR, SAVE_TABLE and SAVE_WORKBOOK.
inline constexpr const MenuItem* PAGE_CHART_MENU[] = {&COPY_CHART, &COPY_LINK,     &SHOW_QR,    &SAVE_CHART,
                                                      &SAVE_TABLE, &SAVE_WORKBOOK, &PRINT_CHART};
// The dialog an item opens is titled by the item, less the «…» that says a
// dialog follows: «Печать графика…» opens «Печать графика».
constexpr std::string_view dialogTitle(const MenuItem& item)
{
    constexpr std::string_view ELLIPSIS = "…";
    const std::string_view text = item.text;
    return text.ends_with(ELLIPSIS) ? text.substr(0, text.size() - ELLIPSIS.size()) : text;
}

// The title of the messages about saving, and what they say when there is no
// point to write out; the same on the desktop and in the page. The progress
// while the table is written.
inline constexpr const char* SAVING_TITLE = "Сохранение графика";
inline constexpr const char* NO_TABLE_TEXT =
    "Таблицу точек сохранить нельзя: график ещё не построен или очищен. Нажмите «построение графика» и сохраните снова.";
inline constexpr const char* TABLE_PROGRESS_LABEL = "Идёт запись таблицы точек…";
// The table's columns, its header row in every file: the plot's number, τ,
// x, y and the velocity's components and size, each with its unit.
inline constexpr const char* TABLE_COLUMNS[] = {"№ графика", "Время τ, с", "x, м", "y, м", "vx, м/с", "vy, м/с",
                                                "|v|, м/с"};
// A thinned table says so, beside it and never in it: in the message after a
// CSV is saved and on the workbook's second sheet, named TABLE_NOTE_SHEET
// (%1: the rows, %2: the points of the plots).
inline constexpr const char* TABLE_THINNED =
    "Точек больше, чем строк в таблице: в ней %1 строк из %2 точек всех построений, взятых через равные "
    "промежутки; первая и последняя точки в таблице есть.";
inline constexpr const char* TABLE_SHEET = "Точки";
inline constexpr const char* TABLE_NOTE_SHEET = "Примечание";

// The names a saved chart and a saved table are offered under.
inline constexpr const char* CHART_FILE_NAME = "траектория.png";
inline constexpr const char* TABLE_FILE_NAME = "траектория.csv";
inline constexpr const char* WORKBOOK_FILE_NAME = "траектория.xlsx";
// The page writes the workbook with a part of its own, fetched and kept
// offline as any other; when it is not there or runs out of memory, one of
// these says so.
inline constexpr const char* PAGE_WORKBOOK_NOT_LOADED =
    "Таблицу точек XLSX записать нельзя: эта часть страницы не загрузилась. Обновите страницу, когда будет связь.";
inline constexpr const char* PAGE_WORKBOOK_FAILED =
    "Таблицу точек XLSX записать не удалось: браузеру не хватило памяти. Закройте другие вкладки или сохраните "
    "таблицу CSV.";

// The tick labels: their font's size in pixels (of the canvas's own, one to
// a device pixel at scale 1), and every character they are made of: numbers,
// their signs and exponents, and the space in place of a minus.
inline constexpr int LABEL_PIXEL_SIZE = 11;
inline constexpr const char* TICK_ALPHABET = " -+.0123456789e";

// The desktop's name for itself and for its settings (~/.config/zarvelon/).
inline constexpr const char* SETTINGS_NAME = "zarvelon";

// The page at an address that is no secure context (plain http from another
// computer): the browser then keeps no copy for offline use, offers no
// install and gives no clipboard. One line above the window says so.
inline constexpr const char* PAGE_INSECURE =
    "Без сети, установка и копирование графика работают только по адресу https:// или с этого же компьютера "
    "(localhost).";

} // namespace zarvelon::window
