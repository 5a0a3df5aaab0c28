/*
 * Implements the shared helper object, the installation's locale and dates, and the password
 * cipher. ValorTexto writes a variant in the suite's formats, and the ValorMoneda and ValorEntero
 * functions read such text back through Moneda::Parse under LocaleSuite. Those readers raise
 * ErrorSistema 13 on anything that is not a number. Passwords are sealed with AES-256-GCM under a
 * 32-byte key that LeeClave reads from a hex file on every call. Encripta and Desencripta share
 * the marker, nonce and tag lengths that define the stored layout, and the remaining methods are
 * text and path helpers without shared state.
 */
#include "Utilidades.h"

#include "Dialogos.h"
#include "ErrorSistema.h"
#include "InstallationSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>

Utilidades gUtilidades;

namespace
{

const QString kOrigen = QStringLiteral("Utilidades");

// Stored passwords: marker, then base64 of nonce (12 bytes), cipher text and tag (16 bytes).
const QString kMarcaCifrado = QStringLiteral("E1:");
// These lengths define what Desencripta slices off: 12 bytes of nonce first, 16 of tag last,
// cipher text in between; the key is 32 bytes for AES-256.
constexpr int kLargoNonce = 12;
constexpr int kLargoTag = 16;
constexpr int kLargoClave = 32;

// The installation's key, or the reason it cannot be used, with what to do about it.
QByteArray LeeClave(std::optional<ErrorSistema> *problema)
{
    // Given problema, the error is stored and an empty key is returned; without it the error is
    // thrown, which is how Encripta and Desencripta fail.
    auto falla = [&](long numero, const QString &texto) {
        ErrorSistema e(numero, texto, kOrigen);
        if (problema) {
            *problema = e;
            return QByteArray();
        }
        throw e;
    };
    const QString ruta = Utilidades::RutaArchivoClave();
    const QFileInfo fi(ruta);
    if (!fi.exists())
        return falla(53,
                     QStringLiteral("No se encontró el archivo de clave de la instalación (%1). Genérelo una "
                                    "vez por instalación, sólo para su dueño, con:\n"
                                    "  (umask 077; openssl rand -hex 32 > \"%1\")\n"
                                    "o indique en \"ArchivoClave\" el archivo de clave que ya usa.")
                         .arg(ruta));
    // Any read or write bit for group or others rejects the key, so a key file opened up by
    // mistake stops the program instead of being used.
    if (fi.permissions() &
        (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        return falla(75,
                     QStringLiteral("El archivo de clave de la instalación (%1) debe poder leerlo sólo su "
                                    "dueño. Corríjalo con:\n  chmod 600 \"%1\"")
                         .arg(ruta));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return falla(75,
                     QStringLiteral("No se puede leer el archivo de clave de la instalación (%1): %2. Debe "
                                    "pertenecer al usuario que ejecuta el programa.")
                         .arg(ruta, f.errorString()));
    // Reads at most 200 bytes and trims whitespace, so the trailing newline that CreaArchivoClave
    // writes is accepted.
    const QByteArray hex = f.read(200).trimmed();
    QByteArray clave = QByteArray::fromHex(hex);
    // Both checks are needed: fromHex skips invalid characters, so the decoded size could match
    // from bad text, while the hex length alone says nothing about the digits.
    if (hex.size() != kLargoClave * 2 || clave.size() != kLargoClave)
        return falla(75,
                     QStringLiteral("El archivo de clave de la instalación (%1) no es válido: debe tener 64 "
                                    "dígitos hexadecimales. Si se dañó, recupérelo de una copia: con otra "
                                    "clave no se leen las claves ya guardadas.")
                         .arg(ruta));
    // Clears any earlier value, so the caller's optional comes back empty on success.
    if (problema)
        problema->reset();
    return clave;
}

// Frees the OpenSSL context on every way out of Encripta and Desencripta, thrown or not; the ok
// chains test p before using it.
struct Contexto {
    EVP_CIPHER_CTX *p = EVP_CIPHER_CTX_new();
    ~Contexto() { EVP_CIPHER_CTX_free(p); }
};

[[noreturn]] void FallaCifrado(const QString &texto)
{
    throw ErrorSistema(5, texto, kOrigen);
}

// The text of a number with at most four decimals whose value the double holds as the nearest to it,
// from its ten-thousandths; none for any other. It is the text of QString::number(d, 'g', 15): such a
// decimal has fewer than 16 significant digits, so the 15 that 'g' writes are its own, without an
// exponent from 0.0001 on. A quantity, a rate or an amount of a row is written so without Qt's exact
// conversion of the binary value, which is slow (a division of big numbers for every value).
std::optional<qint64> Diezmilesimos(double d)
{
    // Only magnitudes under 1e11 qualify, where a value with four decimals has at most 15
    // significant digits; negative zero and NaN fail too.
    if (!(std::fabs(d) < 1e11) || (d == 0 && std::signbit(d)))
        return std::nullopt;
    // The round trip proves d is the double nearest a four-decimal number: 0.1 gives 1000, and
    // 1000/10000.0 is 0.1 again; 1/3 gives 3333, and 0.3333 differs, so it fails.
    const qint64 diezmilesimos = std::llround(d * 10000);
    if (double(diezmilesimos) / 10000.0 != d)
        return std::nullopt;
    return diezmilesimos;
}

std::optional<QString> TextoDeDiezmilesimos(double d)
{
    const std::optional<qint64> exactos = Diezmilesimos(d);
    if (!exactos)
        return std::nullopt;
    const qint64 diezmilesimos = *exactos;
    const qint64 absoluto = diezmilesimos < 0 ? -diezmilesimos : diezmilesimos;
    // Works on the magnitude, so '/' and '%' split the whole part from the fraction without sign
    // trouble.
    QString t = QString::number(absoluto / 10000);
    qint64 decimales = absoluto % 10000;
    if (decimales != 0) {
        int cifras = 4;
        // Drops trailing zeros while counting the digits left, then pads back to that count: 10500
        // has fraction 500, which becomes 5 with 2 digits, "05", giving "1.05".
        for (; decimales % 10 == 0; decimales /= 10)
            --cifras;
        t += QLatin1Char('.') + QString::number(decimales).rightJustified(cifras, QLatin1Char('0'));
    }
    return diezmilesimos < 0 ? QLatin1Char('-') + t : t;
}

QString ComoTextoNumero(double d)
{
    // Infinities and NaN keep Qt's own text.
    if (!std::isfinite(d))
        return QString::number(d);
    QString t = TextoDeDiezmilesimos(d).value_or(QString());
    // Values that are not exact ten-thousandths fall back to 15 significant digits, with the
    // exponent mark in upper case.
    if (t.isEmpty())
        t = QString::number(d, 'g', 15).toUpper();
    // The '.' written above becomes the suite locale's decimal mark, so the text is in that
    // locale.
    t.replace(QLatin1Char('.'), LocaleSuite().decimalPoint());
    return t;
}

} // namespace

// ---------------------------------------------------------------- dates and locale

std::optional<QDate> ParseFecha(const QString &texto)
{
    // Day and month take one or two digits and the year two or four; surrounding text makes the
    // match fail.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int dia = m.captured(1).toInt();
    const int mes = m.captured(2).toInt();
    int anio = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        anio += anio < 50 ? 2000 : 1900;
    const QDate d(anio, mes, dia);
    // QDate rejects impossible dates such as 31/02, which the pattern lets through.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Money, numbers and dates follow the installation's locale from the first moment, whatever the
// machine's is.
static void FijaLocaleSuite()
{
    // Runs when the application object is built, so default-constructed QLocale objects made
    // afterwards follow LocaleSuite.
    QLocale::setDefault(LocaleSuite());
}
Q_COREAPP_STARTUP_FUNCTION(FijaLocaleSuite)

QString TextoFecha(const QDate &fecha)
{
    // A two-digit year, which ParseFecha reads back through its pivot at 50.
    return fecha.toString(QStringLiteral("dd/MM/yy"));
}

QLocale LocaleSuite()
{
    // Worked out once on the first call and kept for the life of the process.
    static const QLocale locale = [] {
        const QString nombre = InstallationSettings::text(QStringLiteral("Locale"), QStringLiteral("es_AR"));
        QLocale l(nombre);
        // An unknown name makes QLocale fall back to C; only an explicit "C" keeps it, and any
        // other unknown name gives Spanish (Argentina).
        if (l == QLocale::c() && nombre.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0)
            l = QLocale(QLocale::Spanish, QLocale::Argentina);
        return l;
    }();
    return locale;
}

// ---------------------------------------------------------------- values

QString Utilidades::ValorTexto(const QVariant &valor) const
{
    // Null or invalid values are written as empty text.
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (valor.metaType().id()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A date-time at exactly midnight is written as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        // Booleans become "1" and "0", which Moneda::Parse reads back as numbers.
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return ComoTextoNumero(valor.toDouble());
    default:
        break;
    }
    // Moneda is a custom type, so the switch cannot catch it; its text keeps up to four decimals
    // in the suite's locale.
    if (valor.metaType() == QMetaType::fromType<Moneda>())
        return valor.value<Moneda>().Texto(-1, false, LocaleSuite());
    return valor.toString();
}

Moneda Utilidades::ValorMoneda(const QString &texto) const
{
    const std::optional<Moneda> m = Moneda::Parse(texto, LocaleSuite());
    if (!m)
        throw ErrorSistema(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un importe").arg(texto),
                           kOrigen);
    return *m;
}

Moneda Utilidades::ValorMoneda(const QVariant &valor) const
{
    const std::optional<Moneda> m = Moneda::DesdeVariant(valor, LocaleSuite());
    if (!m)
        throw ErrorSistema(
            13, QStringLiteral("No coinciden los tipos: \"%1\" no es un importe").arg(valor.toString()),
            kOrigen);
    return *m;
}

Moneda Utilidades::ValorMonedaDelTexto(const QVariant &valor) const
{
    const int tipo = valor.metaType().id();
    // A non-null real skips the text round trip and goes to the direct path for exact
    // ten-thousandths.
    if (!valor.isNull() && (tipo == QMetaType::Double || tipo == QMetaType::Float))
        return ValorMonedaDelTextoDeReal(valor.toDouble());
    return ValorMoneda(ValorTexto(valor));
}

Moneda Utilidades::ValorMonedaDelTextoDeReal(double d) const
{
    // The text TextoDeDiezmilesimos would write reads back as those ten-thousandths.
    if (const std::optional<qint64> exactos = Diezmilesimos(d))
        return Moneda::DesdeDiezmilesimos(*exactos);
    // Other reals go through their 15-digit text, which Parse rounds to four decimals.
    return ValorMoneda(ComoTextoNumero(d));
}

long long Utilidades::ValorEntero(const QString &texto) const
{
    const std::optional<Moneda> m = Moneda::Parse(texto, LocaleSuite());
    if (!m) {
        // Digits alone that do not fit are an overflow, anything else is not a number.
        static const QRegularExpression soloDigitos(QStringLiteral("^[+-]?\\d+$"));
        // Plain digits always form a number, so a failure on them can only come from size.
        if (soloDigitos.match(texto.trimmed()).hasMatch())
            throw ErrorSistema(6, QStringLiteral("Desbordamiento: %1").arg(texto.trimmed()), kOrigen);
        throw ErrorSistema(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un número").arg(texto),
                           kOrigen);
    }
    // Halves round away from zero before truncation: "2,5" gives 3 and "-2,5" gives -3.
    return m->Redondeado(0).ParteEntera();
}

long long Utilidades::ValorEntero(const QVariant &valor) const
{
    return ValorMoneda(valor).Redondeado(0).ParteEntera();
}

// ---------------------------------------------------------------- texts

QString Utilidades::AlineaDerecha(const QString &texto, int ancho) const
{
    // Text longer than ancho is returned whole, never cut.
    return texto.size() >= ancho ? texto : texto.rightJustified(ancho, QLatin1Char(' '));
}

QString Utilidades::AlineaIzquierda(const QString &texto, int ancho) const
{
    if (ancho <= 0)
        return QString();
    // Unlike AlineaDerecha, this cuts text longer than ancho.
    return texto.leftJustified(ancho, QLatin1Char(' '), true);
}

QString Utilidades::FormatoCodigo(const QString &codigo, int ancho) const
{
    QString t = codigo.trimmed();
    // Only non-empty, all-digit codes shorter than ancho are right-aligned: "42" with ancho 5
    // becomes "   42", while "A42" stays as it is.
    if (t.isEmpty() || t.size() >= ancho)
        return t;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return t;
    return t.rightJustified(ancho, QLatin1Char(' '));
}

QString Utilidades::QuitaCaracter(const QString &texto, const QString &c1, const QString &c2,
                                  const QString &c3) const
{
    QString t = texto;
    for (const QString *c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            t.remove(*c);
    return t;
}

QString Utilidades::Reemplaza(const QString &texto, const QString &buscado, const QString &reemplazo) const
{
    // An empty search text returns the input unchanged instead of inserting the replacement
    // between characters.
    if (buscado.isEmpty())
        return texto;
    QString t = texto;
    return t.replace(buscado, reemplazo);
}

QString Utilidades::ReemplazaCadena(const QString &texto, const QString &buscado,
                                    const QString &reemplazo) const
{
    return Reemplaza(texto, buscado, reemplazo);
}

int Utilidades::CantidadPalabras(const QString &texto) const
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // Runs of whitespace count as one separator, and leading or trailing blanks give no empty
    // words.
    return int(texto.split(blancos, Qt::SkipEmptyParts).size());
}

QString Utilidades::FechaFormula(const QString &fecha) const
{
    const std::optional<QDate> d = ParseFecha(fecha);
    if (!d)
        throw ErrorSistema(13, QStringLiteral("Fecha no válida: \"%1\"").arg(fecha.trimmed()), kOrigen);
    // Gives Date(yyyy,mm,dd) with zero padding: "5/3/24" becomes Date(2024,03,05).
    return QStringLiteral("Date(%1,%2,%3)")
        .arg(d->year(), 4, 10, QLatin1Char('0'))
        .arg(d->month(), 2, 10, QLatin1Char('0'))
        .arg(d->day(), 2, 10, QLatin1Char('0'));
}

bool Utilidades::SeleccionaFecha(QString &fecha) const
{
    // Unparsable text opens the picker on today's date; fecha changes only when a valid date is
    // chosen.
    const QDate inicial = ParseFecha(fecha).value_or(QDate::currentDate());
    const std::optional<QDate> elegida = dialogs().pickDate(inicial, QStringLiteral("Seleccione la fecha"));
    if (!elegida || !elegida->isValid())
        return false;
    fecha = TextoFecha(*elegida);
    return true;
}

// ---------------------------------------------------------------- paths

QString Utilidades::AgregaBarra(const QString &ruta) const
{
    QString t = ruta.trimmed();
    if (t.isEmpty())
        return t;
    // Trailing slashes of either kind are removed and exactly one '/' added: "/tmp//" becomes
    // "/tmp/", and a bare root gives "/".
    while (t.size() > 1 && (t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\'))))
        t.chop(1);
    if (t == QLatin1String("/") || t == QLatin1String("\\"))
        return QStringLiteral("/");
    return t + QLatin1Char('/');
}

bool Utilidades::EsArregloControl(const QObject *control) const
{
    return control && control->property("Index").isValid();
}

PartesRuta Utilidades::SeparaRuta(const QString &ruta) const
{
    PartesRuta p;
    // The last '/' or '\' splits folder from file; with neither, corte is -1, the folder is empty
    // and the whole text is the file.
    const int corte = int(std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\'))));
    p.Carpeta = ruta.left(corte + 1);
    p.Archivo = ruta.mid(corte + 1);
    const int punto = int(p.Archivo.lastIndexOf(QLatin1Char('.')));
    // Requiring punto > 0 keeps a leading dot, as in ".bashrc", part of the name with no
    // extension.
    if (punto > 0) {
        p.Nombre = p.Archivo.left(punto);
        p.Extension = p.Archivo.mid(punto + 1);
    } else {
        p.Nombre = p.Archivo;
    }
    return p;
}

void Utilidades::SeparaRuta(const QString &ruta, QString &carpeta, QString &nombre, QString &extension) const
{
    const PartesRuta p = SeparaRuta(ruta);
    carpeta = p.Carpeta;
    nombre = p.Nombre;
    extension = p.Extension;
}

// ---------------------------------------------------------------- passwords

QString Utilidades::Encripta(const QString &texto) const
{
    // Empty text stays empty instead of being encrypted.
    if (texto.isEmpty())
        return QString();
    const QByteArray clave = LeeClave(nullptr);
    const QByteArray plano = texto.toUtf8();
    // A fresh random nonce on every call makes the same password encrypt differently each time;
    // GCM must never reuse a nonce under one key.
    QByteArray nonce(kLargoNonce, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kLargoNonce) != 1)
        FallaCifrado(QStringLiteral("No se pudo generar un número aleatorio para cifrar."));
    QByteArray cifrado(plano.size(), '\0');
    QByteArray tag(kLargoTag, '\0');
    // The marker is authenticated as additional data, so the tag check fails if the marker differs
    // when decrypting.
    const QByteArray aad = kMarcaCifrado.toLatin1();
    Contexto ctx;
    int n = 0;
    int total = 0;
    // Each step runs only if the one before returned 1; total keeps the Update output length
    // before Final overwrites n.
    const bool ok =
        ctx.p && EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.p, nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(clave.constData()),
                           reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
        EVP_EncryptUpdate(ctx.p, nullptr, &n, reinterpret_cast<const unsigned char *>(aad.constData()),
                          int(aad.size())) == 1 &&
        EVP_EncryptUpdate(ctx.p, reinterpret_cast<unsigned char *>(cifrado.data()), &n,
                          reinterpret_cast<const unsigned char *>(plano.constData()),
                          int(plano.size())) == 1 &&
        (total = n,
         EVP_EncryptFinal_ex(ctx.p, reinterpret_cast<unsigned char *>(cifrado.data()) + total, &n) == 1) &&
        EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kLargoTag, tag.data()) == 1;
    if (!ok)
        FallaCifrado(QStringLiteral("No se pudo cifrar la clave."));
    // GCM adds no padding, so total + n is the plain text length.
    cifrado.truncate(total + n);
    // Stored form: the marker, then base64 of nonce, cipher text and tag in that order, which is
    // the order Desencripta slices.
    return kMarcaCifrado + QString::fromLatin1((nonce + cifrado + tag).toBase64());
}

int Utilidades::LargoEncriptado(int bytes)
{
    if (bytes <= 0)
        return 0;
    // The mark, then nonce, text and tag in base 64 (four characters for every three bytes begun).
    return int(kMarcaCifrado.size()) + 4 * ((kLargoNonce + bytes + kLargoTag + 2) / 3);
}

QString Utilidades::Desencripta(const QString &texto) const
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QString();
    // Text without the marker is refused instead of being returned as it is, so a stored password
    // that was never encrypted raises ErrorSistema 5.
    if (!t.startsWith(kMarcaCifrado))
        FallaCifrado(QStringLiteral("La clave guardada no está cifrada en el formato de esta instalación."));
    const auto decod = QByteArray::fromBase64Encoding(t.mid(kMarcaCifrado.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // Data shorter than nonce plus tag cannot be valid; nonce and tag alone pass and decrypt to
    // empty text.
    if (!decod || decod.decoded.size() < kLargoNonce + kLargoTag)
        FallaCifrado(QStringLiteral("La clave guardada está dañada."));
    const QByteArray &datos = decod.decoded;
    const QByteArray clave = LeeClave(nullptr);
    const QByteArray nonce = datos.left(kLargoNonce);
    const QByteArray tag = datos.right(kLargoTag);
    const QByteArray cifrado = datos.mid(kLargoNonce, datos.size() - kLargoNonce - kLargoTag);
    const QByteArray aad = kMarcaCifrado.toLatin1();
    QByteArray plano(cifrado.size(), '\0');
    Contexto ctx;
    int n = 0;
    int total = 0;
    // The expected tag is set before Final, which checks it; any change to nonce, text, tag or
    // marker makes Final fail.
    const bool ok =
        ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.p, nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(clave.constData()),
                           reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
        EVP_DecryptUpdate(ctx.p, nullptr, &n, reinterpret_cast<const unsigned char *>(aad.constData()),
                          int(aad.size())) == 1 &&
        EVP_DecryptUpdate(ctx.p, reinterpret_cast<unsigned char *>(plano.data()), &n,
                          reinterpret_cast<const unsigned char *>(cifrado.constData()),
                          int(cifrado.size())) == 1 &&
        (total = n, EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kLargoTag,
                                        const_cast<char *>(tag.constData())) == 1) &&
        EVP_DecryptFinal_ex(ctx.p, reinterpret_cast<unsigned char *>(plano.data()) + total, &n) == 1;
    if (!ok)
        FallaCifrado(QStringLiteral("La clave guardada fue alterada o no corresponde a la clave de esta "
                                    "instalación."));
    plano.truncate(total + n);
    return QString::fromUtf8(plano);
}

bool Utilidades::CreaArchivoClave(const QString &ruta, QString *error)
{
    auto falla = [&](const QString &t) {
        if (error)
            *error = t;
        return false;
    };
    const QFileInfo fi(ruta);
    // An existing file is never replaced, since passwords stored under its key could not be read
    // under a new one.
    if (fi.exists())
        return falla(QStringLiteral("El archivo de clave %1 ya existe.").arg(ruta));
    if (!QDir().mkpath(fi.absolutePath()))
        return falla(QStringLiteral("No se puede crear la carpeta %1.").arg(fi.absolutePath()));
    unsigned char clave[kLargoClave];
    if (RAND_bytes(clave, kLargoClave) != 1)
        return falla(QStringLiteral("No se pudo generar la clave."));
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char *>(clave), kLargoClave).toHex() + QByteArrayLiteral("\n");
    // Created owner-only from the start: never readable by others, not even for a moment.
    const int fd =
        ::open(QFile::encodeName(fi.absoluteFilePath()).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // O_EXCL also fails if the file appeared after the existence check above.
    if (fd < 0)
        return falla(QStringLiteral("No se puede crear el archivo de clave %1.").arg(ruta));
    // A short or failed write counts as a failure and the partial file is removed, so no cut-off
    // key is left behind.
    const bool escrito = ::write(fd, hex.constData(), size_t(hex.size())) == hex.size();
    ::close(fd);
    if (!escrito) {
        QFile::remove(fi.absoluteFilePath());
        return falla(QStringLiteral("No se puede grabar el archivo de clave %1.").arg(ruta));
    }
    return true;
}

std::optional<ErrorSistema> Utilidades::ProblemaArchivoClave()
{
    std::optional<ErrorSistema> problema;
    // Given a place to report, LeeClave fills it instead of throwing; an empty result means the
    // key can be used.
    LeeClave(&problema);
    return problema;
}

QString Utilidades::RutaArchivoClave()
{
    const QString ruta = InstallationSettings::text(QStringLiteral("ArchivoClave")).trimmed();
    // An empty setting uses clave.key in the configuration folder; a relative path is resolved
    // against that folder and an absolute one is used as given.
    if (ruta.isEmpty())
        return InstallationSettings::configDir() + QStringLiteral("/clave.key");
    if (QFileInfo(ruta).isRelative())
        return QDir(InstallationSettings::configDir()).filePath(ruta);
    return ruta;
}

// ---------------------------------------------------------------- clean-up

QString Utilidades::LimpiaTexto(const QString &texto) const
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Tab, CR and LF are kept; other controls below 0x20 and DEL are dropped.
        if (u == u'\t' || u == u'\r' || u == u'\n') {
            out.append(c);
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (u == u'\'') {
            // A straight apostrophe becomes the acute accent U+00B4, so the result carries no '
            // character.
            out.append(QChar(0x00B4));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString Utilidades::ConvierteTexto(const QString &texto) const
{
    QString t = texto;
    // CR LF is replaced first so the pair becomes one space rather than two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : t)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return t;
}

bool Utilidades::EstaEnLista(const QString &valor, const QStringList &lista) const
{
    const QString v = valor.trimmed();
    // Matching ignores case and surrounding blanks on both sides.
    return std::any_of(lista.begin(), lista.end(),
                       [&](const QString &e) { return e.trimmed().compare(v, Qt::CaseInsensitive) == 0; });
}

QString Utilidades::LimpiaCadenaFija(const QString &campo) const
{
    QString t = campo;
    const int nul = int(t.indexOf(QChar(0)));
    // A fixed field ends at its first NUL, and trailing whitespace before it is trimmed as well.
    if (nul >= 0)
        t.truncate(nul);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}
