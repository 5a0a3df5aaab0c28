#include "RutinasBuffer.h"

#include "ConexionDatos.h"
#include "Formatos.h"
#include "Utilidades.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

QString ReemplazaEscapesRtf(QString &texto)
{
    // The order matters only in that "ú" comes last: the escapes never produce it.
    static const struct {
        const char *buscado;
        const char *reemplazo;
    } kReemplazos[] = {{"\\e1", "á"}, {"\\e9", "é"}, {"\\ed", "í"}, {"\\f3", "ó"}, {"ú", "u"}};
    for (const auto &r : kReemplazos)
        texto.replace(QString::fromUtf8(r.buscado), QString::fromUtf8(r.reemplazo), Qt::CaseInsensitive);
    return texto;
}

void Cuenta_Series_Y_Lotes(QString &texto, QStringList &lista)
{
    lista = QStringList{QString()};
    QString resto = texto.trimmed();
    if (resto.startsWith(QLatin1Char('|')))
        resto.remove(0, 1);
    if (!resto.contains(QLatin1Char('|'))) {
        if (!resto.isEmpty()) {
            lista.last() = resto.trimmed();
            lista.append(QString());
        }
        return;
    }
    for (;;) {
        const int p = resto.indexOf(QLatin1Char('|'));
        lista.last() = (p < 0 ? resto : resto.left(p)).trimmed();
        lista.append(QString());
        if (p < 0)
            return;
        resto = resto.mid(p + 1);
        if (resto.trimmed().isEmpty())
            return;
    }
}

QString Cuenta_Series_Lotes(QString &series, QString &cantidades)
{
    series.remove(QChar(0xFF));
    QStringList listaCantidades, listaSeries;
    Cuenta_Series_Y_Lotes(cantidades, listaCantidades);
    Cuenta_Series_Y_Lotes(series, listaSeries);
    QString resultado;
    for (int i = 0; i < listaSeries.size(); ++i) {
        if (i >= listaCantidades.size())
            break;
        // Serial numbers travel in the same field as quantities on some documents: a text there is
        // simply not a positive amount.
        const std::optional<Moneda> cantidad = Moneda::Parse(listaCantidades.at(i), LocaleSuite());
        if (cantidad && *cantidad > Moneda(0))
            resultado += listaSeries.at(i) + QLatin1Char(' ');
    }
    return resultado;
}

bool BytesDeArchivo(const QString &ruta, QByteArray &bytes, QString *error)
{
    QFile f(ruta);
    if (ruta.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer el archivo \"%1\"%2")
                         .arg(ruta,
                              f.errorString().isEmpty() ? QString() : QStringLiteral(": ") + f.errorString());
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("No se puede leer el archivo \"%1\": %2").arg(ruta, f.errorString());
        return false;
    }
    return true;
}

bool ArchivoACampo(Recordset &rs, const QString &campo, const QString &ruta, QString *error)
{
    QByteArray bytes;
    if (!BytesDeArchivo(ruta, bytes, error))
        return false;
    rs.AsignarValor(campo, bytes);
    return true;
}

bool ArchivoACampoPorPartes(Recordset &rs, const QString &campo, const QString &ruta, QString *error)
{
    QByteArray archivo;
    if (!BytesDeArchivo(ruta, archivo, error))
        return false;
    QByteArray valor = rs.Valor(campo).toByteArray();
    // The short chunk first, then whole blocks: the column ends with exactly the file's bytes.
    constexpr qsizetype kBloque = 1024;
    const qsizetype corto = archivo.size() % kBloque;
    valor.append(archivo.left(corto));
    for (qsizetype p = corto; p < archivo.size(); p += kBloque)
        valor.append(archivo.mid(p, kBloque));
    rs.AsignarValor(campo, valor);
    return true;
}

int CodigoCpteAfip(const QString &tc, const QString &letra, bool facturaCredito)
{
    const QString tipo = tc.trimmed().toUpper();
    const QString l = letra.trimmed().toUpper();
    // Invoice, debit note and credit note of each letter.
    static const QHash<QString, QVector<int>> kPorLetra = {
        {QStringLiteral("A"), {1, 2, 3}},    {QStringLiteral("B"), {6, 7, 8}},
        {QStringLiteral("C"), {11, 12, 13}}, {QStringLiteral("E"), {19, 20, 21}},
        {QStringLiteral("M"), {51, 52, 53}},
    };
    // The credit-invoice family exists for A, B and C only.
    static const QHash<QString, QVector<int>> kCredito = {
        {QStringLiteral("A"), {201, 202, 203}},
        {QStringLiteral("B"), {206, 207, 208}},
        {QStringLiteral("C"), {211, 212, 213}},
    };
    int clase = -1;
    if (tipo == u"FC" || tipo == u"FCE")
        clase = 0;
    else if (tipo == u"ND")
        clase = 1;
    else if (tipo == u"NC")
        clase = 2;
    if (clase < 0)
        return 0;
    const bool credito = facturaCredito || tipo == u"FCE";
    const auto &tabla = credito ? kCredito : kPorLetra;
    const auto it = tabla.constFind(l);
    return it == tabla.constEnd() ? 0 : it->at(clase);
}

int CodigoDocAfip(const QString &tipoDocumento)
{
    const QString t = tipoDocumento.trimmed().toUpper();
    bool numero = false;
    const int codigo = t.toInt(&numero);
    if (numero)
        return codigo;
    static const QHash<QString, int> kNombres = {
        {QStringLiteral("CUIT"), 80},      {QStringLiteral("CUIL"), 86},
        {QStringLiteral("CDI"), 87},       {QStringLiteral("LE"), 89},
        {QStringLiteral("LC"), 90},        {QStringLiteral("CI EXTRANJERA"), 91},
        {QStringLiteral("PASAPORTE"), 94}, {QStringLiteral("DNI"), 96},
    };
    return kNombres.value(t, 99);
}

namespace
{

// The number at the start of a text as the platform's leading-number reading takes it: blanks anywhere
// are skipped, "." is the decimal point, reading stops at the first character that cannot continue
// the number; no number gives 0.
double NumeroInicial(const QString &texto)
{
    QString s;
    for (const QChar c : texto)
        if (!c.isSpace())
            s.append(c);
    int i = 0;
    QString leido;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        leido.append(s[i++]);
    bool digitos = false, punto = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            leido.append(s[i]);
            digitos = true;
        } else if (s[i] == u'.' && !punto) {
            leido.append(s[i]);
            punto = true;
        } else {
            break;
        }
    }
    if (digitos && i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        QString exponente = QStringLiteral("e");
        int j = i + 1;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            exponente.append(s[j++]);
        const int inicio = exponente.size();
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            exponente.append(s[j++]);
        if (exponente.size() > inicio)
            leido.append(exponente);
    }
    if (!digitos)
        return 0;
    return leido.toDouble();
}

// The largest whole part written: fifteen digits, all of which a double holds exactly.
constexpr double kEnteroMaximo = 999999999999999.0;

// A whole number with at least `ancho` digits, rounded half away from zero; "-" before the zeros.
// Empty past kEnteroMaximo (or for no finite number): its digits could not be told exactly.
QString ConCeros(double numero, int ancho)
{
    const double redondeado = std::round(numero);
    if (!std::isfinite(redondeado) || std::fabs(redondeado) > kEnteroMaximo)
        return QString();
    const long long n = static_cast<long long>(redondeado);
    const QString digitos = QString::number(n < 0 ? -n : n);
    return (n < 0 ? QStringLiteral("-") : QString()) +
           QString(qMax(0, ancho - int(digitos.size())), QLatin1Char('0')) + digitos;
}

// A number in exponent form, as a large amount is written as text ("1.2345678901234568e+24"), written
// out in full with the station's separator, so that it is split at its real decimal point and not at
// the one of its mantissa. Empty for one past kEnteroMaximo; any other text is returned as it is.
QString SinExponente(const QString &valor, const QString &separador)
{
    static const QRegularExpression reExponente(
        QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]*)?[eEdD][-+]?[0-9]+\\s*$"));
    if (!reExponente.match(valor).hasMatch())
        return valor;
    QString t = valor.trimmed();
    t.replace(u',', u'.').replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    const double numero = t.toDouble(&ok);
    if (!ok || !std::isfinite(numero) || std::fabs(numero) > kEnteroMaximo)
        return QString();
    // Fifteen significant digits are all a double holds; the decimals beyond them are noise.
    const int cifrasEnteras = int(std::floor(std::log10(std::fabs(numero) + 1))) + 1;
    return QString::number(numero, 'f', qMax(0, 15 - cifrasEnteras)).replace(u'.', separador);
}

} // namespace

QString FormatoNroAS400(const QString &texto, int enteros, int decimales)
{
    const QString separador = SeparadorDecimal();
    const QString valor = SinExponente(texto, separador);
    if (valor.isEmpty() && !texto.isEmpty())
        return QString();
    const int p = valor.indexOf(separador);
    QString entero, decimal;
    if (p >= 0) {
        entero = ConCeros(NumeroInicial(valor.left(p)), enteros);
        if (entero.isEmpty())
            return QString();
        decimal = valor.mid(p + 1).trimmed();
        if (decimal.size() < decimales)
            decimal += QString(decimales - int(decimal.size()), QLatin1Char('0'));
        else
            decimal = decimal.left(qMax(0, decimales));
    } else {
        entero = ConCeros(NumeroInicial(valor), enteros);
        if (entero.isEmpty())
            return QString();
        decimal = QString(qMax(0, decimales), QLatin1Char('0'));
    }
    return (entero + decimal).trimmed();
}
