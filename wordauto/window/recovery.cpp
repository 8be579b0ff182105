/*
 * Rewrites recovery copies of changed documents of the watched, visible instances on a timer.
 * watch() stores each instance by weak pointer and creates a QTimer on first use, owned by the
 * application object, whose timeouts call tick(). tick() passes each changed document that has a
 * path to keepCopy(). keepCopy() uses failing_ to tell the window once when copies start failing
 * and once when they succeed again. forgetEnded() runs first in watch() and tick().
 */
#include "wordauto/window/recovery.h"

#include "wordauto/doc/application_state.h"
#include "wordauto/doc/doc_recovery.h"
#include "wordauto/window/window_hooks.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace wordauto::window {

RecoveryKeeper::RecoveryKeeper(std::chrono::milliseconds interval) : interval_(interval) {}

// Deleting null does nothing, which covers the case where the application object already destroyed
// the timer and the destroyed handler cleared timer_.
RecoveryKeeper::~RecoveryKeeper() { delete timer_; }

void RecoveryKeeper::watch(const std::shared_ptr<detail::ApplicationState>& instance)
{
    forgetEnded();
    // Compared by locking, so watching the same instance twice keeps one entry.
    const bool known = std::any_of(watched_.begin(), watched_.end(),
                                   [&](const auto& w) { return w.lock() == instance; });
    if (!known)
        watched_.push_back(instance);
    // Without an event loop (a program without windows) there is nothing to drive the timer.
    if (!timer_ && QCoreApplication::instance()) {
        timer_ = new QTimer(QCoreApplication::instance());
        timer_->callOnTimeout([this] { tick(); });
        // Clears timer_ when the application object deletes its child, so the checks of timer_
        // below see null instead of a freed timer.
        QObject::connect(timer_, &QObject::destroyed, [this] { timer_ = nullptr; });
    }
    if (timer_ && !timer_->isActive())
        timer_->start(interval_);
}

void RecoveryKeeper::tick()
{
    forgetEnded();
    for (const auto& w : watched_) {
        const auto instance = w.lock();
        if (!instance || !instance->visible)
            continue;
        for (const auto& doc : instance->documents)
            if (doc->changed() && !doc->path().empty())
                keepCopy(*instance, doc);
    }
    // Stopping here is undone by the next watch(), which starts the timer again.
    if (watched_.empty() && timer_)
        timer_->stop();
}

void RecoveryKeeper::keepCopy(const detail::ApplicationState& instance,
                              const std::shared_ptr<detail::DocumentModel>& doc)
{
    // Looked up before the write, so the outcome decides whether the window hears anything: only a
    // first failure or a first success after failing.
    const auto known = std::find_if(failing_.begin(), failing_.end(),
                                    [&](const auto& f) { return f.lock() == doc; });
    try {
        detail::writeRecoveryCopy(*doc);
        if (known != failing_.end()) {
            failing_.erase(known);
            showRecoveryFailure(instance, *doc, {});
        }
    } catch (const std::exception& e) {
        // Tried again next time; the user hears of it once, and can save meanwhile.
        if (known == failing_.end()) {
            failing_.push_back(doc);
            showRecoveryFailure(instance, *doc,
                                "Impossibile scrivere la copia di recupero di " + doc->name() + ": " + e.what());
        }
    }
}

void RecoveryKeeper::setInterval(std::chrono::milliseconds interval)
{
    interval_ = interval;
    if (timer_)
        timer_->setInterval(interval_);
}

bool RecoveryKeeper::timerActive() const { return timer_ && timer_->isActive(); }

void RecoveryKeeper::forgetEnded()
{
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                  [](const auto& w) {
                                      const auto s = w.lock();
                                      // An instance that has stopped running is dropped even while
                                      // something still holds it; failing_ loses only documents
                                      // that were destroyed.
                                      return !s || !s->running;
                                  }),
                   watched_.end());
    failing_.erase(std::remove_if(failing_.begin(), failing_.end(), [](const auto& f) { return f.expired(); }),
                   failing_.end());
}

RecoveryKeeper& recoveryKeeper()
{
    // Built on first use with the default interval.
    static RecoveryKeeper keeper;
    return keeper;
}

} // namespace wordauto::window
