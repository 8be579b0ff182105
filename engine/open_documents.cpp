/*
 * Opens the selected list, the dossier report or the merged dossier document from the dossier
 * folder in a visible Word for the user. Each command looks up its file whatever the case of the
 * name, and tells the user and stops when the file is missing. It then hands over to openForUser.
 * That method marks documents as open, obtains Word and shows it, and brings an already open copy
 * to the front instead of opening a second one. The report and the dossier open read-only, while
 * lists open for editing.
 */
#include "engine/engine.h"

#include "runtime/ascii_case.h"
#include "runtime/file_lookup.h"

namespace engine {

namespace {

constexpr const char* kReportFile = "_Rapporto_Fascicolo.doc";
constexpr const char* kDossierFile = "_Fascicolo.doc";

} // namespace

std::string pathIn(const std::string& folder, const std::string& name)
{
    const auto found = vendrik::findFile(folder, name);
    // When no file matches, the joined path is returned anyway, giving the path such a file would
    // take.
    return found ? *found : vendrik::joinPath(folder, name);
}

bool activateOpenCopy(wordauto::DOC_Application& word, const std::string& file)
{
    auto docs = word.Documents();
    // Word's documents are numbered from 1, and the first name match wins.
    for (int i = 1; i <= docs.Count(); ++i) {
        auto doc = docs.Item(i);
        if (vendrik::equalsIgnoringAsciiCase(doc.Name(), file)) {
            doc.Activate();
            return true;
        }
    }
    return false;
}

void Engine::openForUser(const std::string& path, const std::string& file, bool readOnly)
{
    lDocsOpen = true;
    auto& word = obtainWord();
    word.Visible(true);
    if (!activateOpenCopy(word, file))
        word.Documents().Open(path, false, readOnly);
}

std::optional<Engine::ListDocument> Engine::selectedListDocument(const std::string& missingTail)
{
    const auto selected = frame_.treeSelectedItem();
    // Only tree items whose name starts with 'L' are lists, and the item's value holds the list
    // number.
    if (!selected || selected->name.empty() || selected->name[0] != 'L') {
        frame_.messageBox("Selezionare una lista", kCaptionCorvalta, mb::Question);
        return std::nullopt;
    }
    const std::string number = selected->value;
    const std::string file = number + ".DOC";
    const auto path = vendrik::findFile(state_.dossierFolder(), file);
    if (!path) {
        frame_.messageBox("La lista " + number + " non esiste" + missingTail, kCaptionCorvalta,
                          mb::Question);
        return std::nullopt;
    }
    return ListDocument{file, *path};
}

void Engine::FNZOPEN()
{
    if (const auto list = selectedListDocument(""))
        openForUser(list->path, list->file, false);
}

void Engine::FNZOPENR()
{
    const auto path = vendrik::findFile(state_.dossierFolder(), kReportFile);
    if (!path) {
        frame_.messageBox("Non esiste il file rapporto per questo fascicolo", kCaptionCorvalta,
                          mb::Question);
        return;
    }
    openForUser(*path, kReportFile, true);
}

void Engine::FNZOPENF()
{
    const auto path = vendrik::findFile(state_.dossierFolder(), kDossierFile);
    if (!path) {
        frame_.messageBox("Non esiste il file fascicolo", kCaptionCorvalta, mb::Question);
        return;
    }
    openForUser(*path, kDossierFile, true);
}

} // namespace engine
