// How quickly the 1,199-field check list is ready to fill in a document window (off screen):
// from the open until the first paint of the window, and from a key press in a text field until
// the repaint it causes is done.
//
// The first paint is forced with QWidget::grab(), which paints every widget of the window; a
// keystroke's repaint is the one Qt itself schedules, run by processing the posted events, with
// the paints counted so that a figure without a paint is noticed.

#include "bench/field_list.h"
#include "bench/scratch_folder.h"
#include "data/docbuilder/docbuilder.h"
#include "wordauto/window/document_window.h"
#include "wordauto/window/page_view.h"
#include "wordauto/word.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string listFile()
{
    static const benchscratch::ScratchFolder scratch("quarvello_window_bench");
    static const std::string file = [] {
        const std::string f = (scratch.path() / "lista.docx").string();
        docbuilder::write(benchlist::fieldList(), f);
        return f;
    }();
    return file;
}

double g_bestPaintMs = std::numeric_limits<double>::max();
double g_bestKeyMs = std::numeric_limits<double>::max();
double g_bestTabMs = std::numeric_limits<double>::max();

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void closeList(wordauto::DOC_Application& word)
{
    word.Quit(wordauto::wdDoNotSaveChanges);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenUntilFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        wordauto::DOC_Application word;
        word.Documents().Open(listFile());
        word.Visible(true);
        auto* window = wordauto::window::documentWindows().front();
        const QPixmap painted = window->grab();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        benchmark::DoNotOptimize(painted);
        state.SetIterationTime(ms / 1000);
        g_bestPaintMs = std::min(g_bestPaintMs, ms);
        closeList(word);
    }
}

struct Shown {
    wordauto::window::PageView* view;
    int field; // a description field of the remarks table, far down the list
};

// The list open in a visible instance, its window painted once.
Shown showList(wordauto::DOC_Application& word)
{
    auto doc = word.Documents().Open(listFile());
    word.Visible(true);
    auto* window = wordauto::window::documentWindows().front();
    window->grab();
    int field = -1;
    for (int i = 1; i <= doc.FormFields().Count(); ++i)
        if (doc.FormFields().Item(i).Name() == "t2d050")
            field = i - 1;
    return Shown{window->view(), field};
}

void BM_KeystrokeToRepaint(benchmark::State& state)
{
    wordauto::DOC_Application word;
    const Shown shown = showList(word);
    auto* view = shown.view;
    view->setCurrentField(shown.field);
    QLineEdit* editor = view->editor();
    QApplication::processEvents();
    PaintCounter counter;
    editor->installEventFilter(&counter);
    view->viewport()->installEventFilter(&counter);
    int keys = 0;
    for (auto _ : state) {
        if (editor->text().size() > 60)
            editor->clear(); // the field stays a line long
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &release);
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        g_bestKeyMs = std::min(g_bestKeyMs, ms);
        ++keys;
    }
    state.counters["paints_per_key"] = keys ? static_cast<double>(counter.paints) / keys : 0;
    editor->removeEventFilter(&counter);
    view->viewport()->removeEventFilter(&counter);
    closeList(word);
}

// Leaving a field that was typed in lays the document out again: Tab from an edited field to the
// next one, until its repaint is done.
void BM_TabOutOfEditedField(benchmark::State& state)
{
    wordauto::DOC_Application word;
    const Shown shown = showList(word);
    auto* view = shown.view;
    for (auto _ : state) {
        view->setCurrentField(shown.field);
        QLineEdit* editor = view->editor();
        editor->clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
        const auto start = Clock::now();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(editor, &tab);
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        g_bestTabMs = std::min(g_bestTabMs, ms);
    }
    closeList(word);
}

BENCHMARK(BM_OpenUntilFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeystrokeToRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TabOutOfEditedField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    static int qargc = 3;
    static char name[] = "document_window_bench", option[] = "-platform", platform[] = "offscreen";
    static char* qargv[] = {name, option, platform, nullptr};
    QApplication app(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    listFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOpen until first paint: %7.2f ms best (goal under 150 ms)   %s\n", g_bestPaintMs,
                g_bestPaintMs < 150 ? "met" : "NOT MET");
    std::printf("Keystroke to repaint:   %7.3f ms best (goal under 8 ms)     %s\n", g_bestKeyMs,
                g_bestKeyMs < 8 ? "met" : "NOT MET");
    std::printf("Tab out of an edited field: %7.2f ms best\n", g_bestTabMs);
    return 0;
}
