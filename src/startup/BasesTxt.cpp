/*
 * Reads and appends the connection list kept in BASES.TXT. LeeConexionesRegistradas is a
 * hand-written scanner over the decoded text that fills five-field records, and LeeArchivoBases
 * and BuscaConexion are built on top of it. ClaveServidor, NombreConexion and SeparaPuerto derive
 * keys and ports from a server string. RegistraBaseEnArchivo builds the server text from the
 * instance and gPuertoBase, reads the current bytes, and lets LineaParaAgregar build the new line
 * with CampoEscrito quoting each field. It then rewrites the whole file atomically.
 */
#include "BasesTxt.h"

#include "ArchivoAtomico.h"
#include "ErrorSistema.h"
#include "Programa.h"
#include "TextoAnsi.h"
#include "Utilidades.h"

#include <QFile>

QString gRutaBases;
QString gPuertoBase;

namespace
{

bool FinDeLinea(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool EsServidorEmbebido(const QString &servidor)
{
    // The check is trimmed and case-insensitive, so " SQLite:/data" counts as embedded.
    return servidor.trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
}

// A field as the reader gets it back: quoted when it holds a comma.
QString CampoEscrito(const QString &valor)
{
    const QString v = valor.trimmed();
    // The value is trimmed first. A quote or a line break is refused because the reader has no
    // escape for either, and the field would be cut or split.
    if (v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
        throw ErrorSistema(5, QStringLiteral("El valor \"%1\" no puede registrarse en BASES.TXT").arg(v),
                           QStringLiteral("RegistraBaseEnArchivo"));
    // Only a comma forces quotes; any other value is written bare.
    if (v.contains(QLatin1Char(',')))
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

} // namespace

QVector<ConexionRegistrada> LeeConexionesRegistradas(const QString &texto)
{
    QVector<ConexionRegistrada> registros;
    QStringList campos;
    const int n = int(texto.size());
    int i = 0;

    auto cierraRegistro = [&] {
        // Short lines are padded to five fields with empty strings, and any fields past the fifth
        // are dropped.
        while (campos.size() < 5)
            campos.append(QString());
        registros.append({campos[0], campos[1], campos[2], campos[3], campos[4]});
        campos.clear();
    };

    while (i < n) {
        while (i < n && (texto[i] == QLatin1Char(' ') || texto[i] == QLatin1Char('\t')))
            ++i;
        QString valor;
        if (i < n && texto[i] == QLatin1Char('"')) {
            // No value holds a line break (the writer refuses them): a quote left open ends with its
            // line, so a damaged last record cannot swallow the connection appended after it.
            int fin = i + 1;
            while (fin < n && texto[fin] != QLatin1Char('"') && !FinDeLinea(texto[fin]))
                ++fin;
            valor = texto.mid(i + 1, fin - i - 1);
            // i steps past the closing quote when there is one; with an unclosed quote, i stays on
            // the line break or at the end. The quoted text is kept without trimming.
            i = fin < n && texto[fin] == QLatin1Char('"') ? fin + 1 : fin;
            // Whatever follows the closing quote up to the separator is not part of the field.
            while (i < n && texto[i] != QLatin1Char(',') && !FinDeLinea(texto[i]))
                ++i;
        } else {
            const int inicio = i;
            while (i < n && texto[i] != QLatin1Char(',') && !FinDeLinea(texto[i]))
                ++i;
            // Unquoted fields are trimmed, so "a , b" gives "a" and "b".
            valor = texto.mid(inicio, i - inicio).trimmed();
        }
        campos.append(valor);

        if (i < n && texto[i] == QLatin1Char(',')) {
            ++i;
            // A comma as the very last character would otherwise end the loop without its trailing
            // empty field. With this step, "a,b," yields a, b and an empty third field.
            if (i == n)
                campos.append(QString());
            continue;
        }
        if (i < n) {
            // A CR LF pair counts as one break, and a lone CR or LF also ends the record. A blank
            // line therefore gives a record of empty fields.
            if (texto[i] == QLatin1Char('\r') && i + 1 < n && texto[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
        }
        cierraRegistro();
    }
    // This closes a last line that has no break after it.
    if (!campos.isEmpty())
        cierraRegistro();
    return registros;
}

std::optional<QVector<ConexionRegistrada>> LeeArchivoBases(const QString &ruta)
{
    const std::optional<QString> texto = TextoAnsi::LeeArchivo(ruta);
    if (!texto)
        return std::nullopt;
    return LeeConexionesRegistradas(*texto);
}

std::optional<ConexionRegistrada> BuscaConexion(const QVector<ConexionRegistrada> &conexiones,
                                                const QString &nombre)
{
    const QString buscado = nombre.trimmed();
    for (const ConexionRegistrada &c : conexiones)
        if (c.Nombre.trimmed() == buscado)
            return c;
    return std::nullopt;
}

QString ClaveServidor(const QString &servidor)
{
    QString clave = servidor.toUpper().trimmed();
    // The test runs on the upper-cased text, so an embedded server keeps its folder whole, colons
    // included.
    if (EsServidorEmbebido(clave))
        return clave;
    const int dosPuntos = int(clave.indexOf(QLatin1Char(':')));
    // For example, " srv01:1500 " becomes "SRV01".
    if (dosPuntos >= 0)
        clave = clave.left(dosPuntos);
    return clave;
}

QString NombreConexion(const QString &dbname, const QString &servidor)
{
    return dbname.toUpper().trimmed() + QStringLiteral(" / ") + ClaveServidor(servidor);
}

std::optional<std::pair<QString, QString>> SeparaPuerto(const QString &servidor)
{
    if (EsServidorEmbebido(servidor))
        return std::nullopt;
    const int dosPuntos = int(servidor.indexOf(QLatin1Char(':')));
    if (dosPuntos < 0)
        return std::nullopt;
    // The key is upper-cased, while the port is the raw text after the first colon, so
    // "srv01:1500" gives ("SRV01", "1500").
    return std::make_pair(ClaveServidor(servidor), servidor.mid(dosPuntos + 1));
}

QString RutaBases()
{
    // The path is chosen on first use only, and a path set beforehand is kept.
    if (gRutaBases.trimmed().isEmpty())
        gRutaBases = CarpetaUsuario() + QStringLiteral("BASES.TXT");
    return gRutaBases;
}

QByteArray LineaParaAgregar(const QByteArray &actual, const QString &nombre, const QString &dbname,
                            const QString &usuario, const QString &passwordCodificado,
                            const QString &servidorCompleto)
{
    const QString linea = CampoEscrito(nombre) + QLatin1Char(',') + CampoEscrito(dbname) + QLatin1Char(',') +
                          CampoEscrito(usuario) + QLatin1Char(',') + CampoEscrito(passwordCodificado) +
                          QLatin1Char(',') + CampoEscrito(servidorCompleto) + QStringLiteral("\r\n");

    QByteArray bytes;
    // The piece after the last CR LF: when it holds anything but blanks the file does not end with a
    // line break, and a single CR separates the new line from it.
    const int ultimo = int(actual.lastIndexOf("\r\n"));
    const QByteArray resto = ultimo < 0 ? actual : actual.mid(ultimo + 2);
    // For example, a file ending in "abc" with no CR LF gets a CR before the new line. A file
    // ending in CR LF, or in blanks after it, gets none.
    if (!actual.isEmpty() && !QByteArray(resto).replace(' ', "").isEmpty())
        bytes += '\r';
    bytes += TextoAnsi::Codifica(linea);
    return bytes;
}

void RegistraBaseEnArchivo(const QString &Nombre, const QString &Dbname, const QString &Usuario,
                           const QString &Password, const QString &Servidor, const QString &Instancia,
                           bool Oculto)
{
    const QString origen = QStringLiteral("RegistraBaseEnArchivo");
    QString sufijo;
    // With an instance, the server becomes server/instance:port even when gPuertoBase is empty.
    // For example, srv01, SQL and 1500 give srv01/SQL:1500, or #srv01/SQL:1500 when hidden.
    if (!Instancia.isEmpty())
        sufijo = QLatin1Char('/') + Instancia + QLatin1Char(':') + gPuertoBase;
    else if (!gPuertoBase.isEmpty())
        sufijo = QLatin1Char(':') + gPuertoBase;
    QString servidor = Servidor.trimmed() + sufijo;
    if (Oculto)
        servidor = QLatin1Char('#') + servidor;

    const QString ruta = RutaBases();
    QByteArray actual;
    QFile existente(ruta);
    if (existente.exists()) {
        if (!existente.open(QIODevice::ReadOnly))
            throw ErrorSistema(
                75, QStringLiteral("No se puede leer %1: %2").arg(ruta, existente.errorString()), origen);
        // The raw bytes are kept so the existing content is written back unchanged ahead of the
        // new line.
        actual = existente.readAll();
        existente.close();
    }

    const QByteArray agregado =
        LineaParaAgregar(actual, Nombre, Dbname, Usuario, gUtilidades.Encripta(Password), servidor);

    // The whole file through the atomic writer, owner-only (it holds encoded passwords): a failure
    // leaves it as it was.
    QString error;
    if (!GrabaArchivoAtomico(ruta, actual + agregado, &error,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ErrorSistema(75, error, origen);
}
