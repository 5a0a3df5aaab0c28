#include "ZonaHoraria.h"

#include <QFileInfo>
#include <QtGlobal>

void ZonaHorariaLeidaUnaVez()
{
    // ":" + a path is glibc's form for "the zone of this file", the one it reads when TZ is empty.
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}
