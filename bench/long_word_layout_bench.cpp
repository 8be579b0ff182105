// Laying out a paragraph that is one word without a space, of 100 K, 1 M and 10 M letters:
// the line breaking must stay linear, so the time per letter about the same at every size,
// and so must the memory: the peak resident growth while the document is laid out, per
// letter.
//
// Each size is timed as the best of two layouts of a document opened once. The peak is the
// kernel's high-water mark of the resident set, reset before each layout
// (/proc/self/clear_refs), less the resident set at the reset.

#include "data/docbuilder/docbuilder.h"
#include "wordauto/layout/document_layout.h"
#include "wordauto/opc/package.h"
#include "wordauto/oxml/document_model.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using wordauto::detail::DocumentModel;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when unknown.
long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Makes the kernel's high-water mark start again from the resident set as it is now.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

struct Result {
    double seconds = 0;
    long peakKb = 0;
    std::size_t pages = 0;
};

Result layOutWord(std::size_t letters)
{
    std::string word(letters, 'a');
    for (std::size_t i = 0; i < letters; ++i)
        word[i] = static_cast<char>('a' + i % 26);
    docbuilder::Document d;
    d.body = {docbuilder::Paragraph(word)};
    word.clear();
    auto model = DocumentModel::fromPackage(
        wordauto::opc::Package::fromBytes(docbuilder::toBytes(d), "parola.docx"), "", true);
    Result r;
    r.seconds = 1e9;
    for (int run = 0; run < 2; ++run) {
        const bool reset = resetPeak();
        const long before = statusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const auto layout = wordauto::layout::layoutDocument(*model);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.seconds = std::min(r.seconds, s);
        r.peakKb = reset ? std::max(r.peakKb, statusKb("VmHWM") - before) : -1;
        r.pages = layout.pages.size();
    }
    return r;
}

} // namespace

int main()
{
    static int qargc = 3;
    static char name[] = "long_word_layout_bench", option[] = "-platform", platform[] = "offscreen";
    static char* qargv[] = {name, option, platform, nullptr};
    QGuiApplication app(qargc, qargv);
    layOutWord(1000); // fonts and Qt's caches are made once, outside the figures

    std::printf("%12s %8s %12s %14s %14s %12s\n", "letters", "pages", "layout s", "ns per letter",
                "peak MB", "B per letter");
    for (const std::size_t letters : {100'000u, 1'000'000u, 10'000'000u}) {
        const Result r = layOutWord(letters);
        const double n = static_cast<double>(letters);
        std::printf("%12zu %8zu %12.3f %14.1f", letters, r.pages, r.seconds, r.seconds * 1e9 / n);
        if (r.peakKb >= 0)
            std::printf(" %14.1f %12.1f\n", static_cast<double>(r.peakKb) / 1024,
                        static_cast<double>(r.peakKb) * 1024 / n);
        else
            std::printf(" %14s %12s\n", "-", "-");
    }
    return 0;
}
