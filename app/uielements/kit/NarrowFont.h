#pragma once

// The narrow face for widgets whose texts have fixed places that the system's DejaVu, a third
// wider, cuts: Nimbus Sans Narrow, from Debian's fonts-urw-base35.

#include <QFont>
#include <QWidget>

namespace kit {

// Makes the narrow face the widget's own, so its children and a later parent keep it.
inline void useNarrowFont(QWidget *widget)
{
    QFont face = widget->font();
    face.setFamily(QStringLiteral("Nimbus Sans Narrow"));
    widget->setFont(face);
}

} // namespace kit
