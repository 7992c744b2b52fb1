#include "testing/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopedValueRollback>

namespace {
constexpr int POLL_MS = 10;
constexpr int GIVE_UP_POLLS = 100; // 1 s with an unexpected dialog open

QWidget* openModal()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::activeModalWidget();
}

QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    // While the dialog is visible, its hidden buttons are left out. In a hidden dialog no child
    // counts as visible, so there all are listed.
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible() || !dialog->isVisible())
            texts << b->text();
    return texts;
}
} // namespace

ModalAnswerer::ModalAnswerer()
{
    timer_.setInterval(POLL_MS);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

ModalAnswerer::~ModalAnswerer() { timer_.stop(); }

void ModalAnswerer::answer(const QString& text) { inputStep(text); }

void ModalAnswerer::cancel() { inputStep(std::nullopt); }

void ModalAnswerer::inputStep(std::optional<QString> text)
{
    steps_.push_back([this, text](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        if (!dialog)
            return false;
        seen_.push_back({DialogKind::Input, dialog->windowTitle(), dialog->labelText(), buttonTexts(dialog)});
        if (!text) {
            dialog->reject();
            return true;
        }
        dialog->setTextValue(*text);
        dialog->accept();
        return true;
    });
}

void ModalAnswerer::acknowledge()
{
    steps_.push_back([this](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        seen_.push_back({DialogKind::Message, box->windowTitle(), box->text(), buttonTexts(box), int(box->icon())});
        box->accept();
        return true;
    });
}

void ModalAnswerer::cancelProgress()
{
    steps_.push_back([this](QWidget* w) {
        auto* dialog = qobject_cast<QProgressDialog*>(w);
        if (!dialog)
            return false;
        seen_.push_back({DialogKind::Progress, dialog->windowTitle(), dialog->labelText(), buttonTexts(dialog)});
        // Its «Отмена» clicked, as a user cancels.
        const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
        if (buttons.size() != 1)
            return false;
        buttons.front()->click();
        return true;
    });
}

void ModalAnswerer::handle(Step step) { steps_.push_back(std::move(step)); }

// The open modal widget or popup, when it is one the front step is to
// handle; which it then has. A dialog just answered can still be the active
// one for a moment.
bool ModalAnswerer::answerOpen(QWidget* modal)
{
    if (!modal || modal == lastHandled_ || steps_.empty())
        return false;
    const QScopedValueRollback<bool> inStep(inStep_, true);
    if (!steps_.front()(modal))
        return false;
    steps_.pop_front();
    lastHandled_ = modal;
    idlePolls_ = 0;
    return true;
}

void ModalAnswerer::answerNow()
{
    // A step's own work can report progress, whose clock asks again.
    if (!inStep_)
        answerOpen(openModal());
}

void ModalAnswerer::poll()
{
    QWidget* modal = openModal();
    if (answerOpen(modal))
        return;
    if (!modal || modal == lastHandled_) {
        idlePolls_ = 0;
        return;
    }
    // Something unexpected is open: give it time, then close it.
    if (++idlePolls_ < GIVE_UP_POLLS)
        return;
    gaveUp_ = true;
    seen_.push_back({DialogKind::Unexpected, modal->windowTitle(), {}, buttonTexts(modal)});
    modal->close();
    idlePolls_ = 0;
}
