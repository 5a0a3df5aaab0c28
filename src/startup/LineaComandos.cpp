#include "LineaComandos.h"

#include <QCoreApplication>

#include <cctype>
#include <cstring>
#include <vector>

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

namespace
{

// The command line as the program received it, kept once ProtegeLineaComando has cleared the
// password from the process's own arguments.
std::optional<QString> &LineaGuardada()
{
    static std::optional<QString> linea;
    return linea;
}

// Byte ranges [inicio, fin) of the "@Password" values of a joined command line, found with the
// reader's rules (";"-delimited pieces, the name as the last word before the first "=").
std::vector<std::pair<qsizetype, qsizetype>> RangosPassword(const QByteArray &linea)
{
    std::vector<std::pair<qsizetype, qsizetype>> rangos;
    qsizetype inicio = 0;
    while (inicio <= linea.size()) {
        qsizetype fin = linea.indexOf(';', inicio);
        if (fin < 0)
            fin = linea.size();
        const QByteArray pieza = linea.mid(inicio, fin - inicio);
        const qsizetype igual = pieza.indexOf('=');
        if (igual >= 0) {
            const QByteArray antes = pieza.left(igual).trimmed();
            qsizetype palabra = antes.size();
            while (palabra > 0 && !std::isspace(static_cast<unsigned char>(antes.at(palabra - 1))))
                --palabra;
            if (antes.mid(palabra).compare("@Password", Qt::CaseInsensitive) == 0 && igual + 1 < pieza.size())
                rangos.emplace_back(inicio + igual + 1, fin);
        }
        inicio = fin + 1;
    }
    return rangos;
}

} // namespace

QString LineaComandoProceso()
{
    if (LineaGuardada())
        return *LineaGuardada();
    const QStringList args = QCoreApplication::arguments();
    return args.mid(1).join(QLatin1Char(' '));
}

void ProtegeLineaComando(int argc, char **argv)
{
    if (argc < 1 || !argv)
        return;
    // The arguments joined by blanks, as the reader sees them, with where each one starts.
    QByteArray unida;
    std::vector<qsizetype> comienzos;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            unida += ' ';
        comienzos.push_back(unida.size());
        unida += argv[i];
    }
    LineaGuardada() = QString::fromLocal8Bit(unida);

    std::vector<bool> borrar(size_t(unida.size()), false);
    for (const auto &[desde, hasta] : RangosPassword(unida))
        for (qsizetype p = desde; p < hasta; ++p)
            borrar[size_t(p)] = true;
    // Each argument keeps its other bytes, moved together; the freed tail becomes NULs, so what
    // /proc/<pid>/cmdline and ps show holds no trace of the value but its length.
    for (int i = 1; i < argc; ++i) {
        char *arg = argv[i];
        const qsizetype base = comienzos[size_t(i - 1)];
        const size_t largo = std::strlen(arg);
        size_t destino = 0;
        for (size_t k = 0; k < largo; ++k)
            if (!borrar[size_t(base) + k])
                arg[destino++] = arg[k];
        std::memset(arg + destino, 0, largo - destino);
    }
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
