/*
 * Turns the suite's bar-separated filter text into a Qt dialog filter, then shows the open dialog
 * through the program's operator dialogs and keeps the chosen path in FileName.
 */
#include "DialogoArchivos.h"

#include "Dialogos.h"

#include <QFileInfo>
#include <QStringList>

QString DialogoArchivos::FiltroQt(const QString &filtro, int indice)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList pares;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones = partes.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patrones)
            p = p.trimmed();
        pares << QStringLiteral("%1 (%2)").arg(partes.at(i).trimmed(), patrones.join(QLatin1Char(' ')));
    }
    if (pares.isEmpty())
        return QString();
    // Qt offers the first filter first: move the chosen pair to the front.
    if (indice >= 1 && indice <= pares.size())
        pares.move(indice - 1, 0);
    return pares.join(QStringLiteral(";;"));
}

QString DialogoArchivos::ShowOpen()
{
    QString ruta = dialogs().openFileName(DialogTitle, InitDir, FiltroQt(Filter, FilterIndex));
    if (Opcion && !ruta.isEmpty() && !QFileInfo::exists(ruta))
        ruta.clear();
    FileName = ruta;
    return ruta;
}
