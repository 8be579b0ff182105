#include "engine/result_documents.h"

#include <algorithm>

namespace engine {

// Tells whether a number is among the dossier's lists by a linear search in list order.
bool inDossier(const ProgramState& state, const std::string& number)
{
    return std::find(state.aDossierLists.begin(), state.aDossierLists.end(), number)
        != state.aDossierLists.end();
}

} // namespace engine
