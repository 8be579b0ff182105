#include "framework/folder_chooser.h"

#include "framework/inifile.h"
#include "framework/msgbox.h"

#include <QFileDialog>
#include <QStringList>

namespace framework {

namespace {
struct Script {
    QStringList answers;
    QString lastStart;
};
Script& script()
{
    static Script s;
    return s;
}


QString askForFolder(QWidget* owner, const QString& start)
{
    script().lastStart = start;
    if (!script().answers.isEmpty())
        return script().answers.takeFirst();
    return QFileDialog::getExistingDirectory(owner, QString(), start);
}

} // namespace

QString chooseFolder(QWidget* owner, const QString& start)
{
    const QString chosen = askForFolder(owner, start);
    // The chosen folder is kept in the settings file, one line per value.
    if (INIFILE::canHold(chosen.toStdString()))
        return chosen;
    vendrik::messageBox(owner,
                        QStringLiteral("Il nome della cartella contiene un a capo, che il file delle "
                                       "impostazioni non può conservare:\r\n%1\r\nScegliere un'altra cartella.")
                            .arg(chosen),
                        QString::fromLatin1(kProgramTitle), vendrik::mb::Exclamation);
    return {};
}

namespace FolderChooserScript {
void queueAnswer(const QString& folder) { script().answers << folder; }
int pending() { return static_cast<int>(script().answers.size()); }
QString lastStart() { return script().lastStart; }
void reset() { script() = Script{}; }
} // namespace FolderChooserScript

} // namespace framework
