// The list index "_Indice_Liste.doc" and the section separators of WRD.
#include "data/generator/lists.h"
#include "data/generator/root_parts.h"
#include "engine/section_catalogue.h"

#include <stdexcept>

namespace sample {

namespace db = docbuilder;

// Built on the first call only and then held in a function-local static, so every caller gets the
// same vector. The header section "0.00.00" comes first, followed by the engine catalogue's
// sections in catalogue order. That order is the order in which the index rows are written.
const std::vector<Section>& sections()
{
    static const std::vector<Section> all = [] {
        // The header section opens the index; the program needs no built-in row for it.
        std::vector<Section> v = {{"0.00.00", "DATI GENERALI"}};
        for (const auto& s : engine::kSectionCatalogue)
            v.push_back({std::string(s.number), std::string(s.title)});
        return v;
    }();
    return all;
}

// Keeps the letter and every character of the number except the dots. For example, 'T' with
// "3.01.00" gives "T30100", and 'L' with "4.01.02" gives "L40102".
std::string symbolOf(char letter, const std::string& number)
{
    std::string s(1, letter);
    for (char c : number)
        if (c != '.')
            s += c;
    return s;
}

namespace {

// Keeps the first four characters and appends ".00", so "4.01.02" becomes "4.01.00". The header
// list "0.00.01" becomes "0.00.00", which places it under the header section.
std::string sectionOf(const std::string& listNumber)
{
    return listNumber.substr(0, 4) + ".00";
}

// A top section hangs at the root, the others under the top section of their first digit.
std::string parentOf(const Section& s)
{
    // "3.00.00" gives ROOT, and so does "0.00.00". "3.01.00" gives T30000, the symbol of its top
    // section.
    if (s.number.ends_with(".00.00"))
        return "ROOT";
    return symbolOf('T', s.number.substr(0, 1) + ".00.00");
}

} // namespace

// The table has one bold row per section, followed by that section's lists. A list's parent symbol
// is the symbol of the section row just above it.
db::Document indexDocument()
{
    db::Table t;
    t.columnWidths = {1250, 4038, 800, 1250, 1150, 1150};
    t.rows.push_back(db::row({db::bold("Numero"), db::bold("Titolo"), db::bold("Tipo"),
                              db::bold("Obbligatoria"), db::bold("Simbolo"), db::bold("Simbolo Padre")}));
    std::size_t placed = 0;
    for (const auto& s : sections()) {
        const std::string symbol = symbolOf('T', s.number);
        t.rows.push_back(db::row({db::bold(s.number), db::bold(s.title), "", "", db::bold(symbol),
                                  db::bold(parentOf(s))}));
        // Each list right under its section, so that a parent always comes before its children.
        for (const auto& l : allLists()) {
            // A list matches only the section whose number equals its first four characters plus
            // ".00". Each section scans the whole catalogue again.
            if (sectionOf(l.number) != s.number)
                continue;
            t.rows.push_back(db::row({l.number, l.title, kindName(l), l.mandatory ? "S" : "N",
                                      symbolOf('L', l.number), symbol}));
            ++placed;
        }
    }
    // placed counts a list once for every matching section. A list with no section, or a section
    // number that appears twice, therefore makes the two counts differ.
    if (placed != allLists().size())
        throw std::logic_error("a list of the catalogue belongs to no section");

    db::Document doc;
    doc.pageNumberFooter = true;
    doc.title = "Indice delle liste di controllo";
    doc.author = "Quarvello";
    doc.body = {db::bold("INDICE DELLE LISTE DI CONTROLLO"),
                "Sezioni e liste di controllo del fascicolo. Tipo: schema della lista; "
                "Obbligatoria: S se la lista non può mancare in un fascicolo.",
                std::move(t)};
    return doc;
}

// top stays empty when no "x.00.00" section shares the first digit. A top section's own title is
// found here as well, but it is used only for sub-sections.
db::Document separatorDocument(const Section& section)
{
    std::string top;
    for (const auto& s : sections())
        if (s.number == section.number.substr(0, 1) + ".00.00")
            top = s.title;

    db::Document doc;
    doc.pageNumberFooter = true;
    doc.title = "Sezione " + section.number;
    doc.author = "Quarvello";
    // The body always opens with four empty paragraphs. For a sub-section, its top section's title
    // and a blank paragraph come before the section's own number and title.
    doc.body = {"", "", "", ""};
    if (!section.number.ends_with(".00.00"))
        doc.body.insert(doc.body.end(), {db::bold(top), ""});
    doc.body.insert(doc.body.end(), {db::bold("SEZIONE " + section.number), db::bold(section.title)});
    return doc;
}

} // namespace sample
