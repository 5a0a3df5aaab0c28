#include "LineaComandos.h"

#include <QCoreApplication>

namespace
{

bool EsBlanco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

// The item name of one ";"-delimited piece: the last blank-separated word before its first "=", so
// that a marker or stray text in front of a name does not hide it.
QString NombreDeItem(const QString &pieza)
{
    const int igual = pieza.indexOf(QLatin1Char('='));
    const QString antes = (igual < 0 ? pieza : pieza.left(igual)).trimmed();
    int inicio = antes.size();
    while (inicio > 0 && !EsBlanco(antes.at(inicio - 1)))
        --inicio;
    return antes.mid(inicio);
}

QString SinSeparadores(QString valor)
{
    valor.remove(QLatin1Char(';'));
    valor.remove(QLatin1Char('\r'));
    valor.remove(QLatin1Char('\n'));
    return valor;
}

} // namespace

std::optional<QString> LeeItemLineaComando(const QString &linea, const QString &item)
{
    const QString buscado = item.trimmed();
    if (buscado.isEmpty())
        return std::nullopt;
    const QStringList piezas = linea.split(QLatin1Char(';'));
    for (const QString &pieza : piezas) {
        if (NombreDeItem(pieza).compare(buscado, Qt::CaseInsensitive) != 0)
            continue;
        const int igual = pieza.indexOf(QLatin1Char('='));
        if (igual < 0)
            return QString();
        return pieza.mid(igual + 1).trimmed();
    }
    return std::nullopt;
}

ItemsLineaComando LeeLineaComando(const QString &linea)
{
    ItemsLineaComando r;
    auto valor = [&](const char *nombre) {
        return LeeItemLineaComando(linea, QLatin1String(nombre)).value_or(QString());
    };
    r.parametroAdicional = valor("@ParametroAdicional");
    r.menu = valor("@Menu");
    r.servidor = valor("@Server");
    r.baseDatos = valor("@DbName");
    r.usuario = valor("@Usuario");
    r.usuarioLogeado = valor("@UsuarioLogeado");
    if (r.usuarioLogeado.trimmed().isEmpty())
        r.usuarioLogeado = r.usuario.trimmed();
    r.password = LeeItemLineaComando(linea, QStringLiteral("@Password"));
    if (const auto caja = LeeItemLineaComando(linea, QStringLiteral("@Caja")))
        r.caja = *caja;
    return r;
}

QString LineaComandoProceso()
{
    const QStringList args = QCoreApplication::arguments();
    return args.mid(1).join(QLatin1Char(' '));
}

QString ArmaLineaComandoSuite(const QString &servidor, const QString &baseDatos, const QString &usuario,
                              const QString &password, const QString &parametroAdicional,
                              const QString &usuarioLogeado, const QString &caja)
{
    return QStringLiteral(" ; @server=") + SinSeparadores(servidor) + QStringLiteral("; @dbname=") +
           SinSeparadores(baseDatos) + QStringLiteral("; @usuario=") + SinSeparadores(usuario) +
           QStringLiteral("; @Password=") + SinSeparadores(password) +
           QStringLiteral("; @ParametroAdicional=") + SinSeparadores(parametroAdicional) +
           QStringLiteral("; orvo@ ; @UsuarioLogeado = ") + SinSeparadores(usuarioLogeado) +
           QStringLiteral("; @Caja=") + SinSeparadores(caja) + QStringLiteral(";");
}
