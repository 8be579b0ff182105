/*
 * Throws WordError for a failed file operation, quoting the path, or for a write whose outcome is
 * not Written.
 */
#include "wordauto/word_error.h"

namespace wordauto {

void throwFileError(const std::string& cause, const std::string& path)
{
    throw WordError(cause + ": \"" + path + "\"");
}

void throwIfNotWritten(const vendrik::WriteResult& result)
{
    if (result.outcome != vendrik::WriteOutcome::Written)
        throw WordError(result.message);
}

} // namespace wordauto
