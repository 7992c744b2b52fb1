#include "ui/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

#include "services/window_layout.h"
#include "ui/save_reasons.h"
#include "ui/screen_fit.h"
#include "ui/settings_folder.h"
#include "ui/typed_text.h"

namespace {

const QString DEFAULT_NAME = QString::fromUtf8(zarvelon::window::CHART_FILE_NAME);
const QString FOLDER_KEY = QStringLiteral("save/folder");

// The folder last saved to while it exists; else the user's Pictures folder,
// or home where there is none. Without a home folder (HOME unset or no
// folder, where Qt would say /) the current folder, which a bare name on the
// command line would mean too; Qt finds Pictures from home as well.
QString startFolder()
{
    const std::unique_ptr<QSettings> settings = programSettings();
    const QString last = settings ? settings->value(FOLDER_KEY).toString() : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return QDir::currentPath();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : home;
}

// The field the name is typed in: the one its label («Имя файла:») names.
QLineEdit* nameField(const QFileDialog& dialog)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (auto* field = qobject_cast<QLineEdit*>(label->buddy()))
            return field;
    return nullptr;
}

// Qt's save dialog, except for the typed name: Qt reads quotes in it as a list
// of names and would write the one it picks anywhere, and asks before
// replacing a file in rich text. Here a name with quotes is one name in the
// folder shown, and the question shows the name as typed.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title)
    {
        // Our own widgets, so that the name is ours to read on every desktop.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    // The file chosen, once accepted.
    QString chosen() const { return chosen_; }

    void accept() override
    {
        const QLineEdit* field = nameField(*this);
        const QString typed = field ? field->text() : QString();
        QString path;
        if (typed.contains('"')) {
            path = QDir(directory().absolutePath()).absoluteFilePath(typed);
        } else {
            const QStringList files = selectedFiles();
            if (files.isEmpty() || QFileInfo(files.constFirst()).isDir()) {
                QFileDialog::accept(); // into the folder, as Qt does
                return;
            }
            path = files.constFirst();
        }
        // Asked about, checked and written under the name with its ending.
        path = nameWithEnding(path, typeOfFilter(selectedNameFilter()));
        // A name that cannot be written is refused by the save itself, before any question.
        if (checkBeforeWriting(path).refusal.isEmpty() && QFileInfo::exists(path) && !replaceAllowed(path))
            return;
        chosen_ = path;
        QDialog::accept();
    }

    // Choosing another type changes the ending of the name in the field,
    // and a name typed without an ending gets the chosen type's.
    void endNamesAs(const ChartFileType& type)
    {
        const QString suffix = QLatin1String(type.suffix);
        setDefaultSuffix(suffix);
        QLineEdit* field = nameField(*this);
        if (!field)
            return;
        const QString typed = field->text();
        if (typeOfName(typed))
            field->setText(typed.chopped(QFileInfo(typed).suffix().size()) + suffix);
    }

private:
    bool replaceAllowed(const QString& path)
    {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("«%1» уже существует. Заменить его?").arg(isolated(QFileInfo(path).fileName())),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    QString chosen_;
};

} // namespace

std::optional<ChosenFile> askForChartFile(QWidget* parent, const QString& title)
{
    guardFileDialogHistory();
    SaveDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ChartFileType& type : chartFileTypes())
        filters << type.filter;
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QLatin1String(chartFileTypes().front().suffix));
    dialog.setDirectory(startFolder());
    dialog.selectFile(DEFAULT_NAME);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.endNamesAs(typeOfFilter(filter)); });
    fitToScreen(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
        return std::nullopt;
    return ChosenFile{dialog.chosen(), typeOfName(dialog.chosen())->format};
}

void rememberFolderOf(const QString& fileName)
{
    // The one setting the program keeps: the folder last saved to.
    if (const std::unique_ptr<QSettings> settings = programSettings())
        settings->setValue(FOLDER_KEY, QFileInfo(fileName).absolutePath());
}
