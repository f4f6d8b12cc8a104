#pragma once

// The program's window icon: the running man, recoloured. Shared by the main window and the
// child windows that show it in their title bars.

#include <QColor>
#include <QIcon>

namespace kit {

// ":/resources/running_man.png" filled with colour in source-in composition, so only its
// opaque shape remains, in that colour.
QIcon runningManIcon(const QColor &colour);

} // namespace kit
