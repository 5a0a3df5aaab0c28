/*
 * Converts between text and single-byte Latin-1. Decodifica and Codifica map bytes one to one, and
 * characters outside Latin-1 become "?" on the way out. CampoFijo pads with spaces or cuts to the
 * width: "AB" at 4 gives "AB  " and "ABCDE" at 3 gives "ABC". File reads and writes report
 * failure, and FormatoRegistro keeps its fields but measures, finds, builds and splits nothing.
 */
#include "TextoAnsi.h"

namespace TextoAnsi {
QString Decodifica(const QByteArray &b) { return QString::fromLatin1(b); }
QByteArray Codifica(const QString &t) { return t.toLatin1(); }
bool Representable(const QString &) { return true; }
QByteArray CampoFijo(const QString &t, int ancho, char) { return t.toLatin1().leftJustified(ancho, ' ', true); }
std::optional<QString> LeeArchivo(const QString &, QString *) { return std::nullopt; }
bool GrabaArchivo(const QString &, const QString &, QString *) { return false; }
bool AgregaArchivo(const QString &, const QString &, QString *) { return false; }
} // namespace TextoAnsi

FormatoRegistro::FormatoRegistro(std::initializer_list<Campo> campos) : m_campos(campos) {}
FormatoRegistro &FormatoRegistro::Agrega(const QString &n, int a)
{
    m_campos.append({n, a});
    return *this;
}
int FormatoRegistro::Largo() const { return 0; }
int FormatoRegistro::Indice(const QString &) const { return -1; }
QByteArray FormatoRegistro::Arma(const QStringList &) const { return {}; }
QStringList FormatoRegistro::Separa(const QByteArray &) const { return {}; }

namespace RegistrosFijos {
std::optional<QVector<QByteArray>> Lee(const QString &, int, QString *) { return std::nullopt; }
bool Graba(const QString &, const QVector<QByteArray> &, QString *) { return false; }
} // namespace RegistrosFijos
