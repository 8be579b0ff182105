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
    // The break is shown as a sign, so the name reads as one line.
    QString shown = chosen;
    shown.replace(u'\r', u'\u21b5').replace(u'\n', u'\u21b5');
    vendrik::messageBox(owner,
                        QStringLiteral("La cartella \"%1\" ha un a capo (\u21b5) nel nome, che il file delle "
                                       "impostazioni non può conservare.\r\nScegliere un'altra cartella.")
                            .arg(shown),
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
