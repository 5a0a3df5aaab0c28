/*
 * Shared helpers reached through the global gUtilidades, plus free date and locale functions.
 * LocaleSuite fixes the suite's locale as Spanish (Argentina), which CantidadEscrita uses to read
 * typed numbers. Several text helpers hand their input back unchanged.
 */
#include "Utilidades.h"

#include "ErrorSistema.h"

Utilidades gUtilidades;

std::optional<QDate> ParseFecha(const QString &) { return std::nullopt; }
// Day and month in two digits and a two-digit year, separated by slashes.
QString TextoFecha(const QDate &f) { return f.toString(QStringLiteral("dd/MM/yy")); }
QLocale LocaleSuite() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

// A null variant gives an empty string instead of whatever toString would make of it.
QString Utilidades::ValorTexto(const QVariant &v) const { return v.isNull() ? QString() : v.toString(); }
Moneda Utilidades::ValorMoneda(const QString &) const { return {}; }
Moneda Utilidades::ValorMoneda(const QVariant &) const { return {}; }
// Blanks are trimmed first, and text that is not a whole number gives 0: " 42 " is 42 and "4x" is
// 0.
long long Utilidades::ValorEntero(const QString &t) const { return t.trimmed().toLongLong(); }
long long Utilidades::ValorEntero(const QVariant &v) const { return v.toLongLong(); }
// Right alignment never cuts, while left alignment does. "ABCDEF" at 4 stays whole on the right
// but becomes "ABCD" on the left, and "ABC" at 5 gives "  ABC" and "ABC  ".
QString Utilidades::AlineaDerecha(const QString &t, int n) const { return t.rightJustified(n); }
QString Utilidades::AlineaIzquierda(const QString &t, int n) const { return t.leftJustified(n, ' ', true); }
// Only trims; the width has no effect here.
QString Utilidades::FormatoCodigo(const QString &c, int) const { return c.trimmed(); }
QString Utilidades::QuitaCaracter(const QString &t, const QString &, const QString &, const QString &) const
{
    return t;
}
QString Utilidades::Reemplaza(const QString &t, const QString &, const QString &) const { return t; }
QString Utilidades::ReemplazaCadena(const QString &t, const QString &, const QString &) const { return t; }
int Utilidades::CantidadPalabras(const QString &) const { return 0; }
QString Utilidades::FechaFormula(const QString &) const { return {}; }
bool Utilidades::SeleccionaFecha(QString &) const { return false; }
void Utilidades::PreparaFormulario(QWidget *, bool) const {}
void Utilidades::PreparaFormulario(const QList<QWidget *> &, bool) const {}
QString Utilidades::AgregaBarra(const QString &r) const { return r; }
bool Utilidades::EsArregloControl(const QObject *) const { return false; }
QString Utilidades::Encripta(const QString &t) const { return t; }
QString Utilidades::Desencripta(const QString &t) const { return t; }
QString Utilidades::LimpiaTexto(const QString &t) const { return t; }
QString Utilidades::ConvierteTexto(const QString &t) const { return t; }
PartesRuta Utilidades::SeparaRuta(const QString &) const { return {}; }
void Utilidades::SeparaRuta(const QString &, QString &, QString &, QString &) const {}
bool Utilidades::EstaEnLista(const QString &, const QStringList &) const { return false; }
QString Utilidades::LimpiaCadenaFija(const QString &c) const { return c; }
bool Utilidades::CreaArchivoClave(const QString &, QString *) { return false; }
QString Utilidades::RutaArchivoClave() { return {}; }
