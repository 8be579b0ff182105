/*
 * Catches exceptions from commands and event handlers and turns each into a report: registered
 * open windows are closed, a line is appended to the error log, and an error box shows the
 * description. guard does the catching; runGuarded wraps a named command in it, and
 * GuardedApplication::notify wraps every event delivery. The window registry and the log path are
 * function-local statics shared by all of these. The log path stays a bare relative name until
 * setErrorLogFolder sets it, which the application constructor does at start.
 */
#include "framework/error_handler.h"

#include "framework/msgbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <QtDebug>

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace framework {

namespace {

std::vector<QPointer<QWidget>>& openWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void closeOpenWindows()
{
    // Closing may unregister (or delete) the window, so work on a copy.
    const auto windows = std::move(openWindows());
    // The moved-from vector is valid but unspecified, so it is cleared before windows that
    // unregister themselves while closing touch it.
    openWindows().clear();
    for (const auto& w : windows) {
        // A window deleted since it registered reads as null here and is skipped.
        if (w)
            w->close();
    }
}

QString& errorLogPath()
{
    static QString path = QString::fromLatin1(kErrorLogName);
    return path;
}

bool appendToErrorLog(const QString& command, const QString& description)
{
    QString flat = description;
    // The CRLF pairs are replaced first, so a description of a, CRLF, b, LF, c becomes "a b c"
    // with one space per break, and each entry stays on one tab-separated line.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
        + QLatin1Char('\t') + command + QLatin1Char('\t') + flat + QLatin1Char('\n');
    const QByteArray bytes = entry.toUtf8();

    QFile log(errorLogPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A short write or a failed flush counts as not logged; the file is closed when log goes out
    // of scope.
    return log.write(bytes) == bytes.size() && log.flush();
}

QString describe(const std::exception& e) noexcept
{
    try {
        // Building the string can itself run out of memory; that case falls back to the same text
        // as bad_alloc.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Memoria insufficiente");
    }
}

// The catching itself, shared by commands and event handlers; the name is only built when
// something failed, since notify passes through here for every event.
template <typename Body, typename Name>
bool guard(Body&& body, Name&& name) noexcept
{
    QString description;
    try {
        body();
        return true;
    } catch (const std::bad_alloc&) {
        description = QStringLiteral("Memoria insufficiente");
    } catch (const std::exception& e) {
        description = describe(e);
    } catch (...) {
        description = QStringLiteral("Errore sconosciuto");
    }
    // Reported after the handler, so the exception (and what it holds) is gone by then.
    QString command;
    try {
        // A name that throws leaves command empty rather than losing the report.
        command = name();
    } catch (...) {
    }
    reportFailure(command, description);
    return false;
}

} // namespace

bool runGuarded(const QString& command, const std::function<void()>& body)
{
    return guard(body, [&] { return command; });
}

void reportFailure(const QString& command, const QString& description) noexcept
{
    try {
        closeOpenWindows();
        // Written before the box is shown, so it is there even if the program is killed meanwhile.
        if (!appendToErrorLog(command, description))
            qWarning("Quarvello: cannot append to the error log %s", qUtf8Printable(errorLogPath()));
        errorBox(description);
    } catch (...) {
        qWarning("Quarvello: a failure could not be reported");
    }
}

void registerOpenWindow(QWidget* window)
{
    auto& windows = openWindows();
    // Null and an already registered window are ignored, so each window is in the list at most
    // once.
    if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.emplace_back(window);
}

void unregisterOpenWindow(QWidget* window)
{
    auto& windows = openWindows();
    // Entries for windows already deleted are dropped at the same time.
    std::erase_if(windows, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
}

void setErrorLogFolder(const QString& folder)
{
    errorLogPath() = QDir(folder).absoluteFilePath(QString::fromLatin1(kErrorLogName));
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setErrorLogFolder(QDir::currentPath());
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    const bool completed = guard([&] { handled = QApplication::notify(receiver, event); },
                                 [receiver] {
                                     if (!receiver)
                                         return QString();
                                     QString name = QString::fromLatin1(receiver->metaObject()->className());
                                     if (!receiver->objectName().isEmpty())
                                         name += QLatin1Char(' ') + receiver->objectName();
                                     return name;
                                 });
    // When the handler throws, handled is never assigned and completed is false, so the event
    // counts as not handled.
    return completed && handled;
}

} // namespace framework
