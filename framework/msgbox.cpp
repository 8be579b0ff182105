/*
 * Shows the framework's error box through the library's message box.
 */
#include "framework/msgbox.h"

namespace framework {

void errorBox(const QString& text)
{
    vendrik::messageBox(nullptr, text, QString::fromLatin1(kProgramTitle), vendrik::mb::Stop | vendrik::mb::Ok);
}

} // namespace framework
