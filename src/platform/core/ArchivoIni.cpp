/*
 * Reads values from Windows-style INI files. RutaArchivo turns backslashes into slashes and looks
 * up a bare name in the CarpetaIni setting's folder, or else in the station's working folder,
 * matching the file name without case. LeeIni reads the whole file and ValorIni scans it line by
 * line. The caller's default comes back when the file or the key is missing.
 */
#include "ArchivoIni.h"

#include "InfoEstacion.h"
#include "InstallationSettings.h"
#include "TextoAnsi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ArchivoIni gArchivoIni;

namespace
{

// The file in `carpeta` whose name equals `nombre` without regard to case, as Windows finds it.
QString BuscaSinMayusculas(const QString &carpeta, const QString &nombre)
{
    // An exact name wins; otherwise the first entry that is equal without case is used, hidden
    // ones included, so "Config.INI" finds "config.ini". With no match the exact path comes back,
    // and opening it fails.
    const QDir dir(carpeta);
    const QString exacto = dir.filePath(nombre);
    if (QFileInfo::exists(exacto))
        return exacto;
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exacto;
}

QString SinComillas(QString v)
{
    // Trims, then strips one matching pair of quotes: "'abc'" gives abc, while a value opened with
    // one kind of quote and closed with the other stays as is.
    v = v.trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                          (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString ArchivoIni::RutaArchivo(const QString &archivo) const
{
    QString nombre = archivo.trimmed();
    nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo fi(nombre);
    if (nombre.contains(QLatin1Char('/')))
        return BuscaSinMayusculas(fi.path(), fi.fileName());
    QString carpeta = InstallationSettings::text(QStringLiteral("CarpetaIni")).trimmed();
    if (carpeta.isEmpty())
        carpeta = gInfoEstacion.CarpetaTrabajo();
    return BuscaSinMayusculas(carpeta, nombre);
}

QString ArchivoIni::LeeIni(const QString &archivo, const QString &seccion, const QString &clave,
                           const QString &defecto) const
{
    QFile f(RutaArchivo(archivo));
    if (!f.open(QIODevice::ReadOnly))
        return defecto;
    // A key present with an empty value gives "", not the default.
    return ValorIni(f.readAll(), seccion, clave).value_or(defecto);
}

std::optional<QString> ArchivoIni::ValorIni(const QByteArray &contenido, const QString &seccion,
                                            const QString &clave)
{
    // A file saved by a Linux editor may start with the UTF-8 mark; it is then UTF-8 throughout.
    const QString texto = contenido.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(contenido.mid(3))
                                                               : TextoAnsi::Decodifica(contenido);
    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    // Splitting on line feeds alone also works for CRLF files, because trimming drops the carriage
    // return.
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString linea : lineas) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')))
            continue;
        if (linea.startsWith(QLatin1Char('['))) {
            const int fin = int(linea.indexOf(QLatin1Char(']')));
            // The name runs to the first ']' or to the end of the line: "[ Datos ]" gives "Datos".
            const QString nombre = linea.mid(1, fin < 0 ? -1 : fin - 1).trimmed();
            // The first section of that name holds the value, as Windows reads it.
            if (enSeccion)
                break;
            enSeccion = nombre.compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion)
            continue;
        // The key ends at the first '=', so "a=b=c" is key "a" with value "b=c"; the first
        // matching line wins.
        const int igual = int(linea.indexOf(QLatin1Char('=')));
        if (igual < 0)
            continue;
        if (linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) == 0)
            return SinComillas(linea.mid(igual + 1));
    }
    return std::nullopt;
}
