/*
 * Checks document numbers, ledger entries and accounts against the database.
 * ObtieneNumeroComprobante looks up a document type in V_TA_CPTE for a point of sale and reads the
 * last number stored for a letter. When asked, it moves that number past the ledger entries that
 * ExisteAsientoComprobante finds in MV_ASIENTOS. ExisteCuenta looks up an account in MA_CUENTAS by
 * code or by optional code. The file-local helpers turn a point of sale into the number used as a
 * query parameter and into the four-digit text stored in keys.
 */
#include "ChequeosComprobante.h"

#include "ConexionDatos.h"
#include "Dialogos.h"
#include "Formatos.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Utilidades.h"

namespace
{

// A point of sale as a number: its leading digits; empty or not numeric is point of sale 0.
long long NumeroSucursal(const QString &sucursal)
{
    const QString t = sucursal.trimmed();
    int i = 0;
    // Only the leading digits count, so "12A" is 12. "A1" and "" leave an empty prefix that fails
    // to parse and gives 0, and a digit run too long for long long also gives 0.
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    bool ok = false;
    const long long n = t.left(i).toLongLong(&ok);
    return ok ? n : 0;
}

// The stored form of a point of sale in document keys: four digits ("3" and "0003" are the same).
QString TextoSucursal(const QString &sucursal)
{
    const QString t = sucursal.trimmed();
    bool numerico = !t.isEmpty();
    for (const QChar c : t)
        numerico = numerico && c.isDigit();
    // Text that is not made only of digits, empty text included, is returned trimmed as it is.
    if (!numerico)
        return t;
    // The width is a minimum: "3" becomes "0003", while "12345" stays "12345".
    return QStringLiteral("%1").arg(NumeroSucursal(t), 4, 10, QLatin1Char('0'));
}

QString Ocho(long long n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

const QString kSqlTipo =
    QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ? and a_suc_default = ?");

} // namespace

bool ObtieneNumeroComprobante(const QString &tc, const QString &sucursal, const QString &letra,
                              QString &numero, bool verificaAsiento, const QString &unidadNegocio)
{
    const QString tipo = tc.trimmed();
    const long long puntoVenta = NumeroSucursal(sucursal);
    // Point of sale 9900 starts out true and keeps that value when the type is missing or has no
    // row for it. Every other point of sale returns false in those cases.
    bool resultado = puntoVenta == 9900;
    StepRunner r = StepRunner::saltando(QStringLiteral("ObtieneNumeroComprobante"));

    QString externo;
    r.paso([&] {
        externo = gUtilidades.ValorTexto(gConexion.BuscarValor(QStringLiteral("V_TA_CPTE"), tipo,
                                                               QStringLiteral("EXTERNO"),
                                                               QStringLiteral("CODIGO"), 8, QString(), true));
    });
    // An external type returns true at once, without reading or changing numero.
    if (!externo.trimmed().isEmpty() && TextoBooleano(externo.trimmed(), true))
        return true;

    bool existeTipo = false;
    r.paso([&] {
        existeTipo = gConexion.ExisteRegistro(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("CODIGO"),
                                              nullptr, 8, QString(), true);
    });
    if (!existeTipo)
        return resultado;

    Recordset rs;
    bool hayFila = false;
    r.paso([&] {
        // The parameters are the trimmed type and the point of sale as a number, matching CODIGO
        // and a_suc_default.
        gConexion.AbrirRecordset(kSqlTipo, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                 {tipo, puntoVenta});
        hayFila = !rs.Eof();
    });
    if (!hayFila) {
        r.paso([&] { gConexion.CerrarRecordset(rs); });
        return resultado;
    }
    resultado = true;

    if (!letra.trimmed().isEmpty()) {
        const QString let = letra.trimmed();
        r.paso(
            [&] { numero = Ocho(gUtilidades.ValorEntero(rs.Valor(let + QStringLiteral("_ULTIMO_NRO")))); });
        bool existeAsiento = false;
        QString asiento;
        if (verificaAsiento)
            r.paso([&] {
                existeAsiento = ExisteAsientoComprobante(tipo, sucursal, numero, let, asiento, {}, true);
            });
        // The number is replaced only when the caller asked for the check and an entry already
        // uses it. The replacement is the highest entry number for that type, point of sale and
        // letter, plus one.
        if (existeAsiento) {
            r.paso([&] {
                Recordset ultimo;
                gConexion.AbrirRecordset(
                    QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = ? "
                                   "AND SUCURSAL= ? AND LETRA = ?"),
                    ultimo, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                    {gUtilidades.FormatoCodigo(tipo, 4), TextoSucursal(sucursal), let});
                const auto siguiente = [](const ValorCampo &v) {
                    return v.isNull() ? Ocho(1) : Ocho(gUtilidades.ValorEntero(v) + 1);
                };
                // If there is no row or the maximum is NULL, numbering starts at "00000001".
                numero = ultimo.Eof() ? Ocho(1) : siguiente(ultimo.Valor(QStringLiteral("Ultimo")));
                gConexion.CerrarRecordset(ultimo);
            });
        }
    }

    if (!unidadNegocio.trimmed().isEmpty()) {
        r.paso([&] {
            Recordset unidad;
            // The same type query is narrowed to the given business unit or to rows without one.
            // If no such row exists, the operator is told and the result becomes false, while
            // numero keeps what was found above.
            gConexion.AbrirRecordset(kSqlTipo + QStringLiteral(" and (unegocio = ? or unegocio is null)"),
                                     unidad, Cursor::SoloAdelante, Bloqueo::SoloLectura,
                                     {tipo, puntoVenta, gUtilidades.FormatoCodigo(unidadNegocio, 4)});
            if (unidad.Eof()) {
                MsgBox(QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"),
                       Botones::OK + Botones::IconoInformacion, QStringLiteral("Aviso al operador"));
                resultado = false;
            }
            gConexion.CerrarRecordset(unidad);
        });
    }
    r.paso([&] { gConexion.CerrarRecordset(rs); });
    return resultado;
}

bool ExisteAsientoComprobante(const QString &tc, const QString &sucursal, const QString &numero,
                              const QString &letra, QString &asiento, const QString &cuenta, bool sinBloqueo)
{
    // Type OC is never looked up and always reports no entry.
    if (tc.trimmed().compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0)
        return false;
    QString sql = sinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ?")
                             : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ?");
    sql += QStringLiteral(" AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
    // The type is formatted to four characters and the point of sale to its stored four-digit
    // form, so "3" matches "0003". The account is added as a filter only when it is given.
    QVariantList parametros{gUtilidades.FormatoCodigo(tc, 4), TextoSucursal(sucursal), numero, letra};
    if (!cuenta.isEmpty()) {
        sql += QStringLiteral(" AND CUENTA = ?");
        parametros << cuenta;
    }
    Recordset rs;
    gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
    if (rs.Eof())
        return false;
    const long long mes =
        gUtilidades.ValorEntero(gUtilidades.ValorTexto(rs.Valor(QStringLiteral("Mes_Operativo"))));
    const long long nro =
        gUtilidades.ValorEntero(gUtilidades.ValorTexto(rs.Valor(QStringLiteral("numero asiento"))));
    // Only the first matching row is used; for example, month 3 and entry 42 give "03 - 000042".
    asiento = QStringLiteral("%1 - %2").arg(mes, 2, 10, QLatin1Char('0')).arg(nro, 6, 10, QLatin1Char('0'));
    return true;
}

bool ExisteCuenta(QString &codigo, Recordset *rs, bool soloLectura, bool &porCodigoOpcional)
{
    Recordset propio;
    Recordset &datos = rs ? *rs : propio;
    // Read-only lookups use a forward-only, read-only cursor; otherwise the recordset is opened
    // dynamic with optimistic locking.
    const int cursor = soloLectura ? Cursor::SoloAdelante : Cursor::Dinamico;
    const int bloqueo = soloLectura ? Bloqueo::SoloLectura : Bloqueo::Optimista;
    const auto consulta = [&](bool porOpcional) {
        // A caller's recordset is closed before each query and then left open on the found row.
        if (datos.Abierto())
            datos.Close();
        gConexion.AbrirRecordset(
            porOpcional ? QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  ?")
                        : QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  ?"),
            datos, cursor, bloqueo, {codigo});
        return !datos.Eof();
    };
    // The first search follows porCodigoOpcional, and a hit replaces codigo with the account's
    // code field.
    if (consulta(porCodigoOpcional)) {
        codigo = gUtilidades.ValorTexto(datos.Valor(QStringLiteral("codigo")));
        return true;
    }
    if (porCodigoOpcional)
        return consulta(false);
    // If the search by Codigo misses, the optional code is tried next. On a hit, the flag is set
    // so the caller knows how the account was found.
    if (consulta(true)) {
        porCodigoOpcional = true;
        codigo = gUtilidades.ValorTexto(datos.Valor(QStringLiteral("codigo")));
        return true;
    }
    return false;
}

bool ExisteCuenta(QString &codigo)
{
    bool porOpcional = false;
    // This overload is read-only, uses its own recordset and searches by Codigo first.
    return ExisteCuenta(codigo, nullptr, true, porOpcional);
}
