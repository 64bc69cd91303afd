#include "platform/ui/DesignFont.h"

namespace r08::ui {

QString designFace(const QString &face) {
    for (const char *sans : {"MS Sans Serif", "Tahoma", "Arial"})
        if (face.compare(QLatin1String(sans), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Liberation Sans");
    return face;
}

QFont designFont(const QString &face, int pixelSize, bool bold) {
    QFont font(designFace(face));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace r08::ui
