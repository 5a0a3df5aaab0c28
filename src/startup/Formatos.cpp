/*
 * Holds the program's small shared helpers: file tests and copying, Booleans read from setting
 * texts, date and time patterns, money texts and amounts spelled in Spanish words, and splitting a
 * text at a separator. Money formatting goes from FmtMoneda through DecimalesMoneda, which reads
 * the gCantidadDecimales setting and can fall back to the station's currency decimals from
 * LocaleSuite. Spelled amounts go from ImporteEnLetras to NumeroEnLetras, which builds its words
 * three digits at a time with TextoGrupo.
 */
#include "Formatos.h"

#include "ArchivoAtomico.h"
#include "ErrorSistema.h"
#include "GlobalesConfiguracion.h"
#include "Moneda.h"
#include "NumeroTexto.h"
#include "Utilidades.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>

bool ExisteArchivo(const QString &ruta)
{
    // Folders are refused before any open, and the test is a real open for reading, so a file that
    // exists but cannot be read also gives false.
    if (ruta.isEmpty() || QFileInfo(ruta).isDir())
        return false;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.close();
    return true;
}

bool ExisteArchivoSinComillas(const QString &ruta)
{
    return ExisteArchivo(QString(ruta).remove(QLatin1Char('"')));
}

bool CopiaArchivo(const QString &origen, const QString &destino)
{
    // Double quotes are removed from both paths, so a quoted path and an unquoted one name the
    // same file.
    const QString desde = QString(origen).remove(QLatin1Char('"'));
    const QString hacia = QString(destino).remove(QLatin1Char('"'));
    if (!ExisteArchivo(desde) || hacia.isEmpty())
        return false;
    // Through the atomic writer: a copy onto the source itself reads the whole source before it is
    // replaced, and a failure leaves the destination as it was.
    return CopiaArchivoAtomico(desde, hacia);
}

bool TextoBooleano(const QString &texto, bool porDefecto)
{
    // Upper-casing makes both lists case-insensitive; an empty text becomes "0", which is false
    // under either default.
    const QString t = texto.isEmpty() ? QStringLiteral("0") : texto.toUpper();
    // With porDefecto true any unlisted text, such as "2" or "quizas", is true; with false any
    // unlisted text is false.
    if (porDefecto) {
        static const QStringList falsos = {QStringLiteral("FALSE"), QStringLiteral("FALSO"),
                                           QStringLiteral("0"), QStringLiteral("NO"), QStringLiteral("N")};
        return !falsos.contains(t);
    }
    static const QStringList verdaderos = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"),
                                           QStringLiteral("-1"),   QStringLiteral("1"),
                                           QStringLiteral("SI"),   QStringLiteral("S")};
    return verdaderos.contains(t);
}

QString FormatoFechaHora()
{
    return QStringLiteral("dd/MM/yy HH:mm");
}
QString FormatoFecha()
{
    return QStringLiteral("dd/MM/yy");
}
QString FormatoHora()
{
    return QStringLiteral("HH:mm");
}

QString SeparadorDecimal()
{
    // 10/3 has a fractional part and no thousands, so the only separator in its text is the
    // decimal one: "3,333" gives ",".
    return LocaleSuite().toString(10.0 / 3.0).contains(QLatin1Char(',')) ? QStringLiteral(",")
                                                                         : QStringLiteral(".");
}

int DecimalesMonedaLocal()
{
    const QLocale loc = LocaleSuite();
    // Formats 1 as currency and counts the digits after the last decimal point: "$ 1,00" gives 2,
    // and a text without the locale's decimal point gives 0.
    const QString texto = loc.toCurrencyString(1.0, QStringLiteral("$"));
    const int punto = texto.lastIndexOf(loc.decimalPoint());
    if (punto < 0)
        return 0;
    int n = 0;
    for (int i = punto + 1; i < texto.size() && texto.at(i).isDigit(); ++i)
        ++n;
    return n;
}

namespace
{
constexpr int kMaximoDecimales = 30;
} // namespace

int DecimalesMoneda(int decimales, const QString &origen)
{
    int n = decimales;
    if (decimales == -1) {
        bool ok = false;
        // A setting that does not parse as an integer counts as 0, and so falls to the station's
        // decimals below.
        n = gCantidadDecimales.trimmed().toInt(&ok);
        if (!ok)
            n = 0;
    }
    // Order matters: 0 becomes the station's count before -2 becomes 0, so -2 ends with no
    // decimals; a configured "-2" takes the same path.
    if (n == 0)
        n = DecimalesMonedaLocal();
    if (n == -2)
        n = 0;
    // Any other negative still left here, passed in or configured, raises the error.
    if (n < 0)
        throw ErrorSistema(5, QStringLiteral("Llamada a procedimiento o argumento no válido"), origen);
    // Past the fourth every decimal of the money type is a zero; a setting of millions of decimals
    // must not build a text of that size.
    return qMin(n, kMaximoDecimales);
}

QString FmtMoneda(const Moneda &valor, int decimales, bool miles, int ancho)
{
    if (decimales == -3)
        return valor.Texto(-1, false, LocaleSuite());
    const int n = DecimalesMoneda(decimales);
    // Rounded on wider numbers: the largest amounts round up without overflowing.
    QString texto = valor.Texto(qMin(n, 4), miles, LocaleSuite(), true);
    // Decimals past four are appended as zeros rather than asked of the value: with n = 6 the
    // value is written with 4 decimals and "00" is added.
    if (n > 4)
        texto += QString(n - 4, QLatin1Char('0'));
    // With no decimals, a separator left at the end of the value's text is dropped, so "125,"
    // becomes "125".
    if (n == 0 && (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(','))))
        texto.chop(1);
    if (ancho > 25)
        ancho = 25;
    if (ancho > 0)
        texto = gUtilidades.AlineaDerecha(texto, ancho);
    return texto;
}

QString ImporteEnLetras(const QString &importe, int largo, const QString &moneda, const QString &)
{
    // The currency name is trimmed and framed by single spaces; without one a single space still
    // separates the words from "con".
    const QString parteMoneda =
        moneda.isEmpty() ? QStringLiteral(" ") : QLatin1Char(' ') + moneda.trimmed() + QLatin1Char(' ');
    const auto sinBlancosFinales = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    const auto alinea = [largo](const QString &t) {
        return largo != 0 ? gUtilidades.AlineaIzquierda(t, largo) : t;
    };
    // The amount is written with the station's decimal separator; the text says whether it has
    // decimals: "125,00" has (and no cents text), "125" has not (and ends " con 00/100").
    QString monto = importe;
    // Spaces are removed first, so "1 250,50" reads as 1250 with cents 50.
    monto.remove(QLatin1Char(' '));
    const QString separador = SeparadorDecimal();
    const int pos = int(monto.indexOf(separador));
    if (pos < 0)
        return alinea(sinBlancosFinales(NumeroEnLetras(monto) + parteMoneda)) + QStringLiteral(" con 00/100");
    // The cents are the first two characters after the separator, not rounded ("5" is 50).
    const QString centavos = (monto.mid(pos + separador.size()) + QStringLiteral("000")).left(2);
    // Trace of "125,45" with "," and "Pesos": the separator is at 3, the cents are "45", the words
    // give "ciento veinticinco Pesos " and "con 45/100" is added; "125,5" has cents "50".
    QString texto = NumeroEnLetras(monto.left(pos)) + parteMoneda;
    // Cents that read below 1, such as "00", add no cents text.
    if (NumeroInicial(centavos) >= 1)
        texto += QStringLiteral("con ") + centavos + QStringLiteral("/100");
    // Trailing spaces are trimmed before alignment, so largo counts only the words.
    return alinea(sinBlancosFinales(texto));
}

namespace
{

// Word tables indexed by digit: kDecenasCompuestas holds the prefixes joined to a units word (16
// is "dieci" + "seis"), kEspeciales covers 11 to 15, and the last kCentenas entry is used only for
// exactly 100.
const char *const kUnidades[] = {"",      "un",   "dos",   "tres", "cuatro",
                                 "cinco", "seis", "siete", "ocho", "nueve"};
const char *const kDecenas[] = {"",          "diez",    "veinte",  "treinta", "cuarenta",
                                "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
const char *const kDecenasCompuestas[] = {
    "",           "dieci",      "veinti",     "treinta y ", "cuarenta y ", "cincuenta y ",
    "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
const char *const kEspeciales[] = {"once", "doce", "trece", "catorce", "quince"};
const char *const kCentenas[] = {"",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
                                 "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos",
                                 "cien"};

// Spells 0 to 999 with a space after the hundreds and another at the end; the caller collapses
// them. 101 gives "ciento un", 21 "veintiun", 110 "ciento diez", and 0 gives only blanks.
QString TextoGrupo(int grupo)
{
    const int h = grupo / 100;
    const int t = (grupo / 10) % 10;
    const int u = grupo % 10;
    const int v = grupo % 100;
    QString texto;
    // A zero units digit takes the plain tens word, which is empty for groups such as 200, leaving
    // only the hundreds.
    if (u == 0)
        texto = QString::fromUtf8(kDecenas[t]);
    else if (v >= 11 && v <= 15)
        texto = QString::fromUtf8(kEspeciales[v - 11]);
    else
        texto = QString::fromUtf8(kDecenasCompuestas[t]) + QString::fromUtf8(kUnidades[u]);
    // Only exactly 100 is "cien"; 101 to 199 use "ciento".
    const QString centena = QString::fromUtf8(grupo == 100 ? kCentenas[10] : kCentenas[h]);
    return centena + QLatin1Char(' ') + texto + QLatin1Char(' ');
}

} // namespace

QString NumeroEnLetras(qint64 numero)
{
    const bool negativo = numero < 0;
    // Only twelve digits are spelled.
    const qint64 n = (negativo ? -(numero % 1000000000000LL) : numero % 1000000000000LL);
    if (n < 1)
        return QStringLiteral("cero");
    const int g1 = int(n % 1000);
    const int g2 = int((n / 1000) % 1000);
    const int g3 = int((n / 1000000) % 1000);
    const int g4 = int((n / 1000000000) % 1000);
    const int gruposUsados = g4 ? 4 : g3 ? 3 : g2 ? 2 : 1;

    // Trace of 1500: the first group gives "quinientos", the second is non-zero so " mil " goes
    // before it, and the group 1 gives "un", ending as "un mil quinientos".
    QString texto = TextoGrupo(g1);
    if (gruposUsados >= 2) {
        // " mil " is written only when the thousands group is non-zero, so 2 000 000 has no "mil".
        if (g2 != 0)
            texto = QStringLiteral(" mil ") + texto;
        texto = TextoGrupo(g2) + texto;
    }
    bool unMillon = false;
    if (n > 999999) {
        unMillon = n <= 1999999;
        // From 1 000 000 to 1 999 999 the words are "un millón" and the millions group is not
        // spelled again; above that " millones " follows the group's words, as in "tres millones".
        texto = (unMillon ? QStringLiteral("un millón ") : QStringLiteral(" millones ")) + texto;
    }
    if (gruposUsados >= 3) {
        if (!unMillon)
            texto = TextoGrupo(g3) + texto;
        // Thousands of millions: 5 000 000 000 gives "cinco mil millones".
        if (g4 != 0)
            texto = QStringLiteral(" mil ") + texto;
    }
    if (gruposUsados >= 4)
        texto = TextoGrupo(g4) + texto;
    // Collapses the double spaces left between groups and trims both ends.
    texto = texto.simplified();
    return negativo ? QStringLiteral("menos ") + texto : texto;
}

QString NumeroEnLetras(const QString &numero)
{
    // Parsed with the station's locale; only the whole part is spelled, and a text that does not
    // parse gives "cero".
    const std::optional<Moneda> valor = Moneda::Parse(numero, LocaleSuite());
    if (!valor)
        return QStringLiteral("cero");
    return NumeroEnLetras(qint64(valor->ParteEntera()));
}

void DivideTexto(const QString &texto, const QString &separador, QStringList &partes)
{
    // The list starts with one empty element; each part overwrites the last element and a new
    // empty one is appended, which is why the result always ends empty.
    partes = QStringList{QString()};
    QString resto = texto;
    while (!resto.isEmpty()) {
        QString parte;
        // An empty separator gives one character per part: "ab" gives "a", "b", "".
        if (separador.isEmpty()) {
            parte = resto.left(1);
            resto = resto.mid(1);
        } else {
            // The search ignores case: "aXb" split at "x" gives "a", "b", "".
            const int pos = resto.indexOf(separador, 0, Qt::CaseInsensitive);
            if (pos < 0) {
                parte = resto;
                resto.clear();
            } else {
                parte = resto.left(pos);
                resto = resto.mid(pos + separador.size());
            }
        }
        partes.last() = parte;
        partes.append(QString());
    }
}

QStringList DivideTexto(const QString &texto, const QString &separador)
{
    QStringList partes;
    DivideTexto(texto, separador, partes);
    return partes;
}
