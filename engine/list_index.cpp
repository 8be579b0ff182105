/*
 * Fills the section and list indexes, either from the root folder's index document opened in a
 * hidden Word or from the built-in section catalogue. MTDLOAD1 reads the index table row by row
 * and validates each row. It files rows whose symbol starts with 'T' as sections and the rest as
 * lists. On the first bad row it stops, reports the row number and quits the Word it opened.
 * MTDLOAD0 rebuilds only the sections, deriving each symbol and parent from the catalogue number.
 */
#include "engine/engine.h"

#include "engine/section_catalogue.h"
#include "runtime/file_lookup.h"

namespace engine {

namespace {

constexpr const char* kIndexFile = "_Indice_Liste.doc";

// The first failing validation test of a row, or nullptr.
const char* validationError(const IndexRow& row)
{
    if (isBlank(row.title))
        return "Errore nell'indice liste [Titolo] riga: ";
    // The kind is tested before the symbol's own test, so an 'L' row with a blank kind is reported
    // as a [Tipo] error.
    if (!row.symbol.empty() && row.symbol[0] == 'L' && isBlank(row.kind))
        return "Errore nell'indice liste [Tipo] riga: ";
    if (isBlank(row.symbol) || (row.symbol[0] != 'T' && row.symbol[0] != 'L'))
        return "Errore nell'indice liste [Simbolo] riga: ";
    if (isBlank(row.parent) || (row.parent[0] != 'T' && row.parent[0] != 'R'))
        return "Errore nell'indice liste [Simbolo Padre] riga: ";
    return nullptr;
}

} // namespace

bool Engine::MTDLOAD1()
{
    state_.aSectionIndex.clear();
    state_.aListIndex.clear();

    const auto found = vendrik::findFile(state_.cRootDir, kIndexFile);
    if (!found) {
        frame_.messageBox(vendrik::joinPath(state_.cRootDir, kIndexFile) + "\r\n"
                              + "Il file indice liste non esiste",
                          kCaptionCorvalta, mb::Stop);
        return false;
    }

    if (wordauto::DOC_Application::WindowExists()) {
        if (oWord) {
            try {
                oWord->Quit();
            } catch (...) {
            }
        }
        frame_.messageBox("Chiudere Word prima di proseguire", kCaptionCorvalta, mb::Exclamation);
    }

    auto progress = frame_.createProgress(kCaptionQuarvello);
    progress->hideCancel();
    progress->setText("Caricamento dati... Attendere...");
    progress->show();
    progress->setRange(1, 100);
    progress->setPosition(0);

    oWord.emplace(); // always a new instance; a held one is dropped
    oWord->Documents().Open(*found, false, true);
    auto doc = oWord->ActiveDocument();
    oWord->Visible(false);
    auto table = doc.Tables().Item(1);
    const int n = table.Rows().Count();

    bool result = true;
    // Row 1 is the table's header, so data starts at row 2; rows with a blank number are skipped
    // without any validation.
    for (int i = 2; i <= n; ++i) {
        // The bar shows the share of rows read, rounded down: with 51 rows, row 2 gives 200/51,
        // that is 3.
        advanceBar(*progress, percentDown(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(n)));
        auto cell = [&](int c) { return cleanCell(table.Cell(i, c).Range().Text_()); };
        IndexRow row;
        row.number = cell(1);
        if (isBlank(row.number))
            continue;
        row.title = cell(2);
        row.kind = cell(3);
        const std::string mandatory = cell(4);
        row.symbol = cell(5);
        row.parent = cell(6);
        if (const char* error = validationError(row)) {
            result = false;
            frame_.errorBox(error + std::to_string(i));
            break;
        }
        // Only an exact "S" marks a list as mandatory; the cell has already been trimmed by
        // cleanCell.
        row.mandatory = mandatory == "S";
        (row.symbol[0] == 'T' ? state_.aSectionIndex : state_.aListIndex).push_back(std::move(row));
    }

    progress->close();
    // Only on failure is the index document closed and Word quit and dropped; on success the
    // instance stays held, with the index document still open.
    if (!result) {
        oWord->ActiveDocument().Close();
        oWord->Quit();
        oWord.reset();
    }
    return result;
}

void Engine::MTDLOAD0()
{
    state_.aSectionIndex.clear();
    state_.aListIndex.clear();
    for (const auto& entry : kSectionCatalogue) {
        IndexRow row;
        row.number = std::string(entry.number);
        row.title = std::string(entry.title);
        row.symbol = "T" + withoutPoints(row.number);
        // A number whose six characters after the first are ".00.00" is a top section, and its
        // parent is the tree root. Any other section hangs under the top section of its first
        // digit: "3.04.00" gets symbol "T30400" and parent "T30000".
        const bool top = row.number.compare(1, 6, ".00.00") == 0;
        row.parent = top ? std::string(kTreeRoot) : "T" + row.number.substr(0, 1) + "0000";
        state_.aSectionIndex.push_back(std::move(row));
    }
}

} // namespace engine
