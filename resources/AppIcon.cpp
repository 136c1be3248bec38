// The application icon in its five sizes, from the resources compiled into the program.
#include "AppIcon.h"

QIcon LoadAppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/vantrell/icon/vantrell-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}
