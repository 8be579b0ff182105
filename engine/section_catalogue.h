#pragma once

// The sections the program knows without a list index, in index order. The engine installs them
// when the index cannot be read; the sample root's index is written from them, so the two never
// part ways. Plain data on purpose: the sample generator compiles it without the engine.

#include <array>
#include <string_view>

namespace engine {

struct CatalogueSection {
    std::string_view number; // "1.01.00"
    std::string_view title;
};

// There is no section 5.01.00.
inline constexpr std::array<CatalogueSection, 32> kSectionCatalogue = {{
    {"1.00.00", "SICUREZZA PREVENTIVA"},
    {"1.01.00", "Impresa"},
    {"1.02.00", "Cantiere"},
    {"2.00.00", "SICUREZZA GENERALE"},
    {"2.01.00", "Protezione e misure di sicurezza contro i rischi naturali"},
    {"2.02.00", "Rischi dovuti a reti e servizi tecnici nell'area del cantiere o al contorno"},
    {"3.00.00", "ORGANIZZAZIONE DEL CANTIERE"},
    {"3.01.00", "Accessi, depositi e segnaletica"},
    {"3.02.00", "Protezione di terzi - Delimitazione del cantiere"},
    {"3.03.00", "Provvedimenti per evitare o ridurre le emissioni inquinanti"},
    {"3.04.00", "Servizi igienico assistenziali"},
    {"3.05.00", "Presidi sanitari e emergenze"},
    {"3.06.00", "Installazione ed esercizio degli impianti e delle macchine"},
    {"3.07.00", "Installazione ed esercizio dei posti di lavoro fissi"},
    {"4.00.00", "SICUREZZA DI FASE"},
    {"4.01.00", "Costruzioni edili in genere"},
    {"4.02.00", "Costruzioni stradali in genere"},
    {"4.03.00", "Gallerie"},
    {"4.04.00", "Canalizzazioni"},
    {"4.05.00", "Fognature"},
    {"4.06.00", "Lavorazioni ferrotranviarie"},
    {"4.07.00", "Fondazioni speciali"},
    {"4.08.00", "Impermeabilizzazioni"},
    {"4.09.00", "Verniciature industriali"},
    {"4.10.00", "Lavori in situazioni particolari"},
    {"5.00.00", "DOTAZIONI DI LAVORO"},
    {"5.02.00", "Apparecchi di sollevamento e trasporto semoventi"},
    {"5.03.00", "Macchine operatrici"},
    {"5.04.00", "Macchine da lavorazione"},
    {"5.05.00", "Utensili"},
    {"5.06.00", "Opere provvisionali"},
    {"5.07.00", "Attrezzature"},
}};

} // namespace engine
