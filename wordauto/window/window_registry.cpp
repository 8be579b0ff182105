/*
 * Keeps a process-wide list that ties each instance and document to the DocumentWindow showing it,
 * and implements the window hooks on that list. Instance and document pointers serve only as keys.
 * The QPointer turns null when Qt deletes a window, and the next sync prunes such entries. Every
 * hook returns at once unless the application object is a QApplication.
 */
#include "wordauto/window/document_window.h"
#include "wordauto/window/window_hooks.h"

#include "wordauto/doc/application_state.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace wordauto::window {

namespace {

struct Entry {
    const detail::ApplicationState* app;
    const detail::DocumentModel* doc;
    QPointer<DocumentWindow> window;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> all;
    return all;
}

// A plain QCoreApplication fails the cast, so a program without widgets gets no windows.
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

void syncWindows(const std::shared_ptr<detail::ApplicationState>& app)
{
    if (!haveWidgets())
        return;
    auto& all = entries();
    auto stillOpen = [&](const detail::DocumentModel* doc) {
        return app->running
               && std::any_of(app->documents.begin(), app->documents.end(),
                              [doc](const auto& d) { return d.get() == doc; });
    };
    // First pass: drops entries whose window was deleted and dismisses windows of this instance's
    // documents that closed, or all of its windows once the instance stopped running.
    for (auto it = all.begin(); it != all.end();) {
        if (!it->window) {
            it = all.erase(it);
        } else if (it->app == app.get() && !stillOpen(it->doc)) {
            it->window->dismiss();
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& doc : app->documents) {
        // Looked up by document alone, so a document already in the list never gets a second
        // window.
        auto found = std::find_if(all.begin(), all.end(),
                                  [&](const Entry& e) { return e.doc == doc.get(); });
        if (found == all.end() && app->running && app->visible) {
            auto* w = new DocumentWindow(app, doc);
            all.push_back(Entry{app.get(), doc.get(), w});
            w->show();
            // Once the open is over: a modal box here would run events in the middle of it.
            QMetaObject::invokeMethod(w, &DocumentWindow::tellReadOnlyNotice, Qt::QueuedConnection);
        } else if (found != all.end()) {
            // The first pass erased entries with a deleted window, so this window is live; it
            // follows the instance's visibility.
            found->window->setVisible(app->visible);
        }
    }
    if (app->visible && app->active)
        raiseWindow(*app, *app->active);
}

void raiseWindow(const detail::ApplicationState& app, const detail::DocumentModel& doc)
{
    if (!haveWidgets() || !app.visible)
        return;
    for (const auto& e : entries())
        if (e.doc == &doc && e.window) {
            e.window->show();
            e.window->raise();
            e.window->activateWindow();
        }
}

void showRecoveryFailure(const detail::ApplicationState& app, const detail::DocumentModel& doc,
                         const std::string& failure)
{
    if (!haveWidgets())
        return;
    for (const auto& e : entries())
        if (e.app == &app && e.doc == &doc && e.window)
            e.window->showRecoveryFailure(QString::fromStdString(failure));
}

std::vector<DocumentWindow*> documentWindows()
{
    std::vector<DocumentWindow*> out;
    for (const auto& e : entries())
        if (e.window && !e.window->dismissed())
            out.push_back(e.window);
    return out;
}

} // namespace wordauto::window
