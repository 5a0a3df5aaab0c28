/*
 * Reads and writes the fixed-width records of the lookup-definition file, and turns a record into
 * the definition a lookup uses. One shared field layout builds a record from the four texts plus
 * CR LF and splits one back. DecodificaMascara cleans the table and filter and rewrites the column
 * list. BuscaDefinicionConsulta scans the file record by record, and AgregaMascaras rewrites it
 * with the new records after the whole ones.
 */
#include "MascaraConsulta.h"

#include "SqlDialect.h"
#include "TextoAnsi.h"

#include <QFile>

namespace
{
const FormatoRegistro &Formato()
{
    // The widths add up to 1202 (100+100+500+500+2), which must match MascaraConsulta::Largo, the
    // size the file is read in.
    static const FormatoRegistro formato{
        {QStringLiteral("Titulo"), 100}, {QStringLiteral("Tabla"), 100},  {QStringLiteral("Campos"), 500},
        {QStringLiteral("Filtro"), 500}, {QStringLiteral("FinLinea"), 2},
    };
    return formato;
}

QString SinCerosNi255(QString s)
{
    // Characters 0 and 255 are dropped anywhere in the text, not only at its ends, before the
    // blanks are trimmed.
    s.remove(QChar(0));
    s.remove(QChar(0xFF));
    return s.trimmed();
}

// The bars that part the columns become commas; a bar inside a caption ([Deuda | Saldo]), a literal
// or parentheses belongs to its column and stays.
QString BarrasAComas(const QString &campos)
{
    using SqlDialect::Token;
    QString r;
    int nivel = 0;
    // Tokens are copied as they are, except that bars in symbols at depth 0 become commas:
    // "|DESCRIPCION|IDARTICULO|" gives ",DESCRIPCION,IDARTICULO,".
    for (const Token &t : SqlDialect::Tokenizar(campos)) {
        if (t.tipo == Token::Simbolo && t.texto == QLatin1String("("))
            ++nivel;
        else if (t.tipo == Token::Simbolo && t.texto == QLatin1String(")"))
            --nivel;
        if (t.tipo == Token::Simbolo && nivel == 0)
            r += QString(t.texto).replace(QLatin1Char('|'), QLatin1Char(','));
        else
            r += t.texto;
    }
    return r;
}
} // namespace

QByteArray MascaraConsulta::Registro() const
{
    // The last field holds the CR LF, filling its two bytes.
    return Formato().Arma({Titulo, Tabla, Campos, Filtro, QStringLiteral("\r\n")});
}

MascaraConsulta MascaraConsulta::DesdeRegistro(const QByteArray &registro)
{
    const QStringList v = Formato().Separa(registro);
    MascaraConsulta m;
    // value() gives an empty text for a field a short record does not reach.
    m.Titulo = v.value(0);
    m.Tabla = v.value(1);
    m.Campos = v.value(2);
    m.Filtro = v.value(3);
    return m;
}

DefinicionConsulta DecodificaMascara(const MascaraConsulta &m)
{
    DefinicionConsulta d;
    d.Tabla = SinCerosNi255(m.Tabla);
    QString campos = BarrasAComas(m.Campos).trimmed();
    // Only one comma goes from each end, so ",A,B," becomes "A,B" while ",,A" keeps ",A".
    if (campos.startsWith(QLatin1Char(',')))
        campos.remove(0, 1);
    if (campos.endsWith(QLatin1Char(',')))
        campos.chop(1);
    if (campos.trimmed().isEmpty())
        campos = QStringLiteral("*");
    d.Campos = campos;
    const QStringList columnas = ColumnasDeLista(campos);
    // With a single column, CampoBusqueda keeps its default.
    if (columnas.size() >= 2)
        d.CampoBusqueda = OrigenDeColumna(columnas.first());
    d.Filtro = SinCerosNi255(m.Filtro);
    return d;
}

std::optional<DefinicionConsulta> BuscaDefinicionConsulta(const QString &ruta, const QString &tabla)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString buscada = tabla.trimmed();
    // Sequential read from the first record; the first match wins.
    while (!f.atEnd()) {
        // The last read may return fewer than Largo bytes, and it is still decoded; an empty read
        // ends the scan.
        QByteArray registro = f.read(MascaraConsulta::Largo);
        if (registro.isEmpty())
            break;
        const MascaraConsulta m = MascaraConsulta::DesdeRegistro(registro);
        // The stored table is cleaned the same way the decoded one is, so padding never blocks a
        // match.
        if (SinCerosNi255(m.Tabla).compare(buscada, Qt::CaseInsensitive) == 0)
            return DecodificaMascara(m);
    }
    return std::nullopt;
}

QVector<MascaraConsulta> MascarasPredeterminadas()
{
    auto m = [](const char *tabla, const char *titulo, const char *campos) {
        MascaraConsulta r;
        r.Tabla = QLatin1String(tabla);
        r.Titulo = QLatin1String(titulo);
        r.Campos = QLatin1String(campos);
        return r;
    };
    // These defaults leave Filtro empty.
    return {
        m("V_MA_ARTICULOS", "ARTICULOS", "|DESCRIPCION|IDARTICULO|"),
        m("VT_CLIENTES", "CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"),
        m("VT_PROVEEDORES", "PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"),
        m("MA_CONTACTOS", "CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"),
        m("V_TA_VENDEDORES", "VENDEDORES", "|NOMBRE|IDVENDEDOR|"),
        m("V_TA_TECNICOS", "TECNICOS", "|NOMBRE|IDTECNICO|"),
        m("V_MA_MANTENIMIENTOS", "MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"),
        m("MA_CUENTAS", "CUENTAS", "|DESCRIPCION|CODIGO|"),
        m("V_TA_Tareas", "TAREAS", "|Descripcion|IdTarea|"),
        m("V_TA_UnidadNegocio", "UnidadNegocio", "|Descripcion|Codigo|"),
        m("V_TA_DEPOSITO", "DEPOSITO", "|Descripcion|IdDeposito|"),
    };
}

bool AgregaMascaras(const QString &ruta, const QVector<MascaraConsulta> &mascaras, QString *error)
{
    QVector<QByteArray> registros;
    if (QFile::exists(ruta)) {
        // The next record follows the last whole one, as record numbers count them.
        auto existentes = RegistrosFijos::Lee(ruta, MascaraConsulta::Largo, error);
        if (!existentes)
            return false;
        QFile f(ruta);
        // A file of 2500 bytes gives 2 whole records; the trailing 96 bytes are dropped, and the
        // new records start at the third.
        const qint64 enteros = f.size() / MascaraConsulta::Largo;
        registros = existentes->mid(0, int(enteros));
    }
    for (const MascaraConsulta &m : mascaras) {
        MascaraConsulta r = m;
        // Only Titulo and Campos are trimmed; Tabla and Filtro are written as given.
        r.Titulo = r.Titulo.trimmed();
        r.Campos = r.Campos.trimmed();
        registros.append(r.Registro());
    }
    return RegistrosFijos::Graba(ruta, registros, error);
}
