/*
 * Turns a system error number into the Italian message a user is shown. Numbers a user would
 * handle the same way share one text, for example EACCES and EPERM, or ENOSPC and EDQUOT. A number
 * with no case of its own falls through to a generic text that carries the number, so no error
 * ever comes back without a message.
 */
#include "runtime/system_error.h"

#include <cerrno>

namespace vendrik {

std::string systemErrorText(int error)
{
    // Each case returns at once; the order of the cases does not matter because no number appears
    // twice.
    switch (error) {
    case EACCES:
    case EPERM:
        return "Permesso negato";
    case ENOSPC:
    case EDQUOT:
        return "Spazio su disco esaurito";
    case EROFS:
        return "Il disco è di sola lettura";
    case ENOENT:
        // ENOENT reads as a missing folder because a path that does not resolve is reported this
        // way. The settings tests expect this text when the settings file is written into a
        // working folder that has been deleted.
        return "Cartella inesistente";
    case ENOTDIR:
        return "Un elemento del percorso non è una cartella";
    case EISDIR:
        return "Il percorso indica una cartella";
    case ENAMETOOLONG:
        return "Nome di file troppo lungo";
    case ELOOP:
        return "Troppi collegamenti simbolici nel percorso";
    case EIO:
        return "Errore di lettura o scrittura sul disco";
    case EMFILE:
    case ENFILE:
        return "Troppi file aperti";
    case EFBIG:
        return "File troppo grande";
    case EBUSY:
    case ETXTBSY:
        return "Il file è in uso";
    case ENXIO:
    case ENODEV:
        return "Dispositivo non disponibile";
    case EXDEV:
        return "Il file si trova su un altro disco";
    case ENOMEM:
        return "Memoria insufficiente";
    case EINTR:
        return "Operazione interrotta";
    default:
        // Unlisted numbers keep their value so that they can still be told apart: error 999
        // becomes "errore di sistema 999".
        return "errore di sistema " + std::to_string(error);
    }
}

} // namespace vendrik
