/*
 * Builds the text of a freedesktop application shortcut. ArgumentoExec double-quotes and escapes
 * each Exec argument, ValorCadenaDesktop then applies the file's string escape to the joined
 * command line, and the whole file is returned as UTF-8 bytes.
 */
#include "AccesoDirecto.h"

QString ArgumentoExec(const QString &argumento)
{
    QString r;
    r.reserve(argumento.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : argumento) {
        // Inside double quotes, these four characters are the ones the Exec rules require a
        // backslash before.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        // Doubling % stops a literal percent sign from being read as a field code such as %f.
        if (c == QLatin1Char('%'))
            r += QLatin1Char('%');
        r += c;
    }
    r += QLatin1Char('"');
    return r;
}

QString ValorCadenaDesktop(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\'))
            r += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            r += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            r += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            r += QStringLiteral("\\t");
        else
            r += c;
    }
    return r;
}

QString ValorExec(const QString &programa, const QStringList &argumentos)
{
    QStringList partes{ArgumentoExec(programa)};
    for (const QString &a : argumentos)
        partes << ArgumentoExec(a);
    // The string escape is applied on top of the quoting. A single backslash in a path becomes two
    // after ArgumentoExec and four after ValorCadenaDesktop.
    return ValorCadenaDesktop(partes.join(QLatin1Char(' ')));
}

QByteArray ContenidoAccesoDirecto(const QString &titulo, const QString &programa,
                                  const QStringList &argumentos, const QString &icono)
{
    QString texto = QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Version=1.0\n"
                                   "Name=%1\n"
                                   "Exec=%2\n")
                        .arg(ValorCadenaDesktop(titulo), ValorExec(programa, argumentos));
    if (!icono.isEmpty())
        texto += QStringLiteral("Icon=") + ValorCadenaDesktop(icono) + QLatin1Char('\n');
    texto += QStringLiteral("Terminal=false\n");
    return texto.toUtf8();
}
