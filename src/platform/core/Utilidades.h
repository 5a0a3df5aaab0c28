#pragma once

#include "ErrorSistema.h"
#include "Moneda.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <optional>
#include <type_traits>

class QObject;

// The one date parser of the program: "d/m/yy", "dd/mm/yy", "d/m/yyyy" (and "dd/mm/yyyy"), blanks
// around allowed. Two-digit years 00-49 are 20xx, 50-99 are 19xx. std::nullopt for anything else or a
// day that does not exist.
std::optional<QDate> ParseFecha(const QString &texto);
// The program's date text: "dd/mm/yy".
QString TextoFecha(const QDate &fecha);

// The locale for money, numbers and dates: the installation setting "Locale" (default "es_AR"), never
// the machine's.
QLocale LocaleSuite();

// Parts of a path, as SeparaRuta gives them.
struct PartesRuta {
    QString Carpeta;   // folder with its trailing separator, empty for a bare name
    QString Nombre;    // file name without extension
    QString Extension; // extension without the dot
    QString Archivo;   // file name with extension
};

// A recordset's value as Recordset::Valor hands it (a text, a number, a date... read in its own type,
// with the result its QVariant gives), taken by the helpers below without building that QVariant.
template <typename Valor>
concept LecturaDeCampo = !std::is_same_v<Valor, QVariant> && requires(const Valor &v)
{
    {
        v.metaType()
        } -> std::same_as<QMetaType>;
    {
        v.isNull()
        } -> std::same_as<bool>;
    {
        v.toString()
        } -> std::same_as<QString>;
    {
        v.toLongLong()
        } -> std::same_as<qlonglong>;
    {
        v.toDouble()
        } -> std::same_as<double>;
    {
        v.toBool()
        } -> std::same_as<bool>;
    {
        v.variante()
        } -> std::same_as<QVariant>;
};

// The suite's helper library. Failing operations raise ErrorSistema to the caller.
class Utilidades
{
public:
    // Text of a value; Null gives "". Dates as "dd/mm/yyyy" (with " hh:mm:ss" when they carry a
    // time), numbers in the suite's locale without thousands separators.
    QString ValorTexto(const QVariant &valor) const;
    // The same for a recordset's value as Recordset::Valor hands it, read in its own type: a text or a
    // whole number without a QVariant on the way; other kinds through their QVariant.
    template <LecturaDeCampo Valor> QString ValorTexto(const Valor &valor) const
    {
        if (valor.isNull())
            return QString();
        switch (valor.metaType().id()) {
        case QMetaType::QString:
            return valor.toString();
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(valor.toLongLong());
        default:
            return ValorTexto(valor.variante());
        }
    }
    // Money value of a text; blank gives 0; not a number raises ErrorSistema 13.
    Moneda ValorMoneda(const QString &texto) const;
    Moneda ValorMoneda(const QVariant &valor) const;
    Moneda ValorMoneda(const char *texto) const { return ValorMoneda(QString::fromUtf8(texto)); }
    // The same for a recordset's value read in its own type: what ValorMoneda of its QVariant gives.
    template <LecturaDeCampo Valor> Moneda ValorMoneda(const Valor &valor) const
    {
        if (valor.isNull())
            return Moneda();
        switch (valor.metaType().id()) {
        case QMetaType::QString:
            return ValorMoneda(valor.toString());
        case QMetaType::Bool:
            return Moneda(valor.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::LongLong:
            if (const std::optional<Moneda> m = Moneda::DesdeEntero(valor.toLongLong()))
                return *m;
            break;
        case QMetaType::Double:
            if (const std::optional<Moneda> m = Moneda::DesdeReal(valor.toDouble()))
                return *m;
            break;
        default:
            break;
        }
        // Other kinds, and the error of an amount out of range with the value's text.
        return ValorMoneda(valor.variante());
    }
    // ValorMoneda of ValorTexto of a field's value, the same amount and the same errors; a number
    // with at most four decimals is taken from its ten-thousandths without writing its text.
    Moneda ValorMonedaDelTexto(const QVariant &valor) const;
    template <LecturaDeCampo Valor> Moneda ValorMonedaDelTexto(const Valor &valor) const
    {
        const int tipo = valor.metaType().id();
        if (!valor.isNull() && (tipo == QMetaType::Double || tipo == QMetaType::Float))
            return ValorMonedaDelTextoDeReal(valor.toDouble());
        return ValorMoneda(ValorTexto(valor));
    }
    // Whole number of a text (rounded, halves away from zero); blank gives 0; not a number raises
    // ErrorSistema 13, too large ErrorSistema 6.
    long long ValorEntero(const QString &texto) const;
    long long ValorEntero(const QVariant &valor) const;
    long long ValorEntero(const char *texto) const { return ValorEntero(QString::fromUtf8(texto)); }
    template <LecturaDeCampo Valor> long long ValorEntero(const Valor &valor) const
    {
        return ValorMoneda(valor).Redondeado(0).ParteEntera();
    }

    // Right-aligned in `ancho` characters (blanks on the left); a longer text is returned whole.
    QString AlineaDerecha(const QString &texto, int ancho) const;
    // Exactly `ancho` characters: filled with blanks on the right, or cut.
    QString AlineaIzquierda(const QString &texto, int ancho) const;
    // The code in the suite's fixed-width form: trimmed; a code of digits only, shorter than the
    // width, right-aligned in blanks ("1" -> "   1"); any other code trimmed, never cut.
    QString FormatoCodigo(const QString &codigo, int ancho = 4) const;

    // Every occurrence of each given character (or text) removed.
    QString QuitaCaracter(const QString &texto, const QString &c1, const QString &c2 = QString(),
                          const QString &c3 = QString()) const;
    // Every occurrence of `buscado` replaced (exact case); an empty `buscado` changes nothing.
    QString Reemplaza(const QString &texto, const QString &buscado, const QString &reemplazo) const;
    QString ReemplazaCadena(const QString &texto, const QString &buscado, const QString &reemplazo) const;
    // Words separated by blanks, tabs or line breaks.
    int CantidadPalabras(const QString &texto) const;

    // Date literal of a report selection formula: "dd/mm/yy" -> "Date(yyyy,mm,dd)". An unparseable
    // date raises ErrorSistema 13.
    QString FechaFormula(const QString &fecha) const;
    // Shows the date picker on the date of `fecha` (today when it is not a date); on acceptance leaves
    // the chosen date in `fecha` as "dd/mm/yy" and returns true; a cancel leaves `fecha` unchanged.
    bool SeleccionaFecha(QString &fecha) const;

    // The path with exactly one trailing separator ("/"; a trailing "\" is turned into it). An empty
    // path stays empty.
    QString AgregaBarra(const QString &ruta) const;
    // The control belongs to a control array (it carries an "Index" property).
    bool EsArregloControl(const QObject *control) const;

    // Stored form of a password: authenticated encryption under the installation's key file. A missing
    // or unreadable key file raises ErrorSistema with the reason; "" stays "".
    QString Encripta(const QString &texto) const;
    // The plain text of a stored form; a damaged or foreign text raises ErrorSistema. "" stays "".
    QString Desencripta(const QString &texto) const;
    // Characters of the stored form of a text of `bytes` UTF-8 bytes (the form's length depends on
    // nothing else).
    static int LargoEncriptado(int bytes);

    // Cleaned for storing or sending: control characters other than tab and line breaks removed,
    // apostrophes turned into an acute accent (so that the text cannot close a quoted value).
    QString LimpiaTexto(const QString &texto) const;
    // A one-line text: line breaks and tabs become single blanks.
    QString ConvierteTexto(const QString &texto) const;
    // Folder, name, extension of a path.
    PartesRuta SeparaRuta(const QString &ruta) const;
    void SeparaRuta(const QString &ruta, QString &carpeta, QString &nombre, QString &extension) const;
    // True when the value is one of the list (trimmed, without regard to case).
    bool EstaEnLista(const QString &valor, const QStringList &lista) const;
    // A fixed-length record field as usable text: cut at the first NUL, trailing blanks removed.
    QString LimpiaCadenaFija(const QString &campo) const;

    // Creates a new random key file for Encripta, readable by its owner only. False (and `error`)
    // when it cannot be written; an existing file is left alone and gives false.
    static bool CreaArchivoClave(const QString &ruta, QString *error = nullptr);
    // The key file the installation names (setting "ArchivoClave"; default "clave.key" in the
    // configuration folder).
    static QString RutaArchivoClave();
    // Why the key file cannot be used (missing, readable by others, unreadable, malformed), with what
    // to do about it; nullopt when it is fine. A stored password that fails to decode is a wrong
    // password only when this is nullopt.
    static std::optional<ErrorSistema> ProblemaArchivoClave();

    // Lets callers write either gUtilidades.X() or gUtilidades().X().
    Utilidades &operator()() { return *this; }

private:
    // ValorMonedaDelTexto of a real number.
    Moneda ValorMonedaDelTextoDeReal(double d) const;
};

// The process-wide helper library.
extern Utilidades gUtilidades;
