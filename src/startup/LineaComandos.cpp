#include "LineaComandos.h"

#include <QCoreApplication>

std::optional<QString> LeeItemLineaComando(const QString &linea, const QString &item)
{
    Q_UNUSED(linea);
    Q_UNUSED(item);
    return std::nullopt;
}

ItemsLineaComando LeeLineaComando(const QString &linea)
{
    Q_UNUSED(linea);
    return {};
}

QString LineaComandoProceso()
{
    const QStringList args = QCoreApplication::arguments();
    return args.mid(1).join(QLatin1Char(' '));
}

QString ArmaLineaComandoSuite(const QString &, const QString &, const QString &, const QString &,
                              const QString &, const QString &)
{
    return {};
}
