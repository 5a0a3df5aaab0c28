/*
 * Reads one key through the shared INI reader, and writes settings by rebuilding the file as a
 * list of lines. GrabaAjustes first checks every pair, then loads the existing lines, finds the
 * section's span by heading, and replaces or inserts each key inside that span. Only after that
 * does it write the whole text back, ending every line with CRLF.
 */
#include "AjustesUsuario.h"

#include "ArchivoIni.h"
#include "InfoEstacion.h"
#include "TextoAnsi.h"

#include <QFile>

namespace
{

// A line is a heading when its trimmed text starts with '['. The name is the trimmed text up to
// the first ']', or the whole rest when there is none: "[ Red ]x" gives "Red".
bool EsSeccion(const QString &linea, QString *nombre)
{
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int fin = int(t.indexOf(QLatin1Char(']')));
    *nombre = t.mid(1, fin < 0 ? -1 : fin - 1).trimmed();
    return true;
}

// Comment lines starting with ';' and lines without '=' give an empty key, so they never match a
// real key.
QString ClaveDe(const QString &linea)
{
    const int igual = int(linea.indexOf(QLatin1Char('=')));
    return igual < 0 || linea.trimmed().startsWith(QLatin1Char(';')) ? QString()
                                                                     : linea.left(igual).trimmed();
}

bool Falla(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
    return false;
}

} // namespace

QString ArchivoAjustes(const QString &aplicacion)
{
    return gInfoEstacion.CarpetaTrabajo() + QLatin1Char('/') + aplicacion + QStringLiteral(".ini");
}

QString LeeAjuste(const QString &aplicacion, const QString &seccion, const QString &clave,
                  const QString &defecto)
{
    return gArchivoIni.LeeIni(ArchivoAjustes(aplicacion), seccion, clave, defecto);
}

bool GrabaAjustes(const QString &aplicacion, const QString &seccion,
                  const QList<QPair<QString, QString>> &valores, QString *error)
{
    // Every pair is checked before the file is read, so a bad value fails with the file left
    // untouched.
    for (const auto &[clave, valor] : valores) {
        const QString par = clave + valor;
        if (par.contains(QLatin1Char('\r')) || par.contains(QLatin1Char('\n')) || par.contains(QChar(0)) ||
            !TextoAnsi::Representable(par))
            return Falla(
                error,
                QStringLiteral("El valor de \"%1\" tiene caracteres que no se pueden guardar.").arg(clave));
    }
    const QString ruta = ArchivoAjustes(aplicacion);
    QStringList lineas;
    if (QFile::exists(ruta)) {
        QString motivo;
        const auto texto = TextoAnsi::LeeArchivo(ruta, &motivo);
        if (!texto)
            return Falla(error, motivo);
        // The file's final CRLF leaves an empty last piece; dropping it stops each rewrite from
        // adding a blank line.
        lineas = texto->split(QStringLiteral("\r\n"));
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
    }

    // The section's lines: from its heading to the next heading.
    int inicio = -1;
    int fin = int(lineas.size());
    // Only the first heading that matches, ignoring case, is used; the next heading of any name
    // ends the span.
    for (int i = 0; i < lineas.size(); ++i) {
        QString nombre;
        if (!EsSeccion(lineas.at(i), &nombre))
            continue;
        if (inicio >= 0) {
            fin = i;
            break;
        }
        if (nombre.compare(seccion, Qt::CaseInsensitive) == 0)
            inicio = i;
    }
    // A missing section is appended empty at the end of the file.
    if (inicio < 0) {
        lineas.append(QLatin1Char('[') + seccion + QLatin1Char(']'));
        inicio = int(lineas.size()) - 1;
        fin = int(lineas.size());
    }
    for (const auto &[clave, valor] : valores) {
        const QString nueva = clave + QLatin1Char('=') + valor;
        bool puesta = false;
        // Only the first line in the section with the key, ignoring case, is replaced.
        for (int i = inicio + 1; i < fin; ++i) {
            if (ClaveDe(lineas.at(i)).compare(clave, Qt::CaseInsensitive) == 0) {
                lineas[i] = nueva;
                puesta = true;
                break;
            }
        }
        if (!puesta) {
            // After the section's last value, before any blank lines that separate it from the next.
            int donde = fin;
            while (donde > inicio + 1 && lineas.at(donde - 1).trimmed().isEmpty())
                --donde;
            lineas.insert(donde, nueva);
            ++fin;
        }
    }
    QString motivo;
    if (!TextoAnsi::GrabaArchivo(ruta, lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &motivo))
        return Falla(error, motivo);
    return true;
}
