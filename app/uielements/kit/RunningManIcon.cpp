/*
 * Recolours the running-man resource into a one-colour icon; a resource that fails to load goes
 * into the icon unpainted, as a null pixmap.
 */
#include "uielements/kit/RunningManIcon.h"

#include <QPainter>
#include <QPixmap>

namespace kit {

QIcon runningManIcon(const QColor &colour)
{
    QPixmap picture(QStringLiteral(":/resources/running_man.png"));
    if (!picture.isNull()) {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), colour);
    }
    return QIcon(picture);
}

} // namespace kit
