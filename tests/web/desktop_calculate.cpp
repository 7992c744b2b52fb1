// Calculations in the desktop window, for the browser tests to hold the page
// and the guide's worked examples to: each line of standard input is a JSON
// object {"fields": [nine texts], "answers": ["v", "x"]}; for each, the
// window's fields are set, «вычисление» clicked and its prompts answered in
// turn, and a line of standard output gives {"fields": [the nine texts
// after], "dialogs": [{"kind", "title", "text"}, ...]}, a message box closed
// with OK once it is seen.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <iostream>
#include <string>

#include "services/window_layout.h"
#include "testing/modal_answerer.h"
#include "ui/form1.h"

namespace {

QJsonObject calculate(Form1& window, const QJsonObject& request)
{
    const QJsonArray fields = request["fields"].toArray();
    for (int i = 0; i < 9; ++i)
        window.field(i)->setText(fields.at(i).toString());
    ModalAnswerer answerer;
    for (const QJsonValue& answer : request["answers"].toArray())
        answerer.answer(answer.toString());
    answerer.acknowledge();
    window.findChild<QPushButton*>(zarvelon::window::CALCULATE.name)->click();

    QJsonArray after;
    for (int i = 0; i < 9; ++i)
        after.append(window.field(i)->text());
    QJsonArray dialogs;
    for (const SeenDialog& seen : answerer.seen()) {
        const char* kind = seen.kind == DialogKind::Input ? "input" : seen.kind == DialogKind::Message ? "message" : "other";
        dialogs.append(QJsonObject{{"kind", kind}, {"title", seen.title}, {"text", seen.text}});
    }
    return QJsonObject{{"fields", after}, {"dialogs", dialogs}};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    for (std::string line; std::getline(std::cin, line);) {
        const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QByteArray answer = QJsonDocument(calculate(window, request)).toJson(QJsonDocument::Compact);
        std::printf("%s\n", answer.constData());
        std::fflush(stdout);
    }
    return 0;
}
