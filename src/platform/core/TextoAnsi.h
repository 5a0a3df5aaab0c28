#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The suite's "ANSI" files are Windows-1252 text. Qt's own converters do not all know that code
// page, so it lives here, with the fixed-width records many of those files are made of.
namespace TextoAnsi
{

// Windows-1252 bytes to text (the five unassigned bytes 0x81 0x8D 0x8F 0x90 0x9D map to the C1
// controls of the same number, as Windows does).
QString Decodifica(const QByteArray &bytes);
// Text to Windows-1252 bytes; characters without a byte become '?'.
QByteArray Codifica(const QString &texto);
// True when every character of the text has a Windows-1252 byte.
bool Representable(const QString &texto);
// True when every character has a byte Windows-1252 assigns: the five unassigned bytes, which
// Decodifica keeps as C1 controls for a file's round trip, have no character in a server's code page
// and its converters refuse them.
bool TodosAsignados(const QString &texto);

// A text exactly `ancho` bytes long: cut, or filled with `relleno` on the right.
QByteArray CampoFijo(const QString &texto, int ancho, char relleno = ' ');

// Whole file as text; std::nullopt (and `error`) when it cannot be read.
std::optional<QString> LeeArchivo(const QString &ruta, QString *error = nullptr);
// Replaces the file with the text through the atomic writer (ArchivoAtomico.h): on any failure the old
// file stays as it was and the result is false.
bool GrabaArchivo(const QString &ruta, const QString &texto, QString *error = nullptr);
// Appends the text at the end of the file (created when missing); a failed append leaves the file as
// it was (AgregaArchivoSeguro).
bool AgregaArchivo(const QString &ruta, const QString &texto, QString *error = nullptr);

} // namespace TextoAnsi

// Layout of a fixed-width record: named fields of a width in bytes, in order. A trailing CR LF, when
// the file has one, is an ordinary two-byte field (e.g. "FinLinea").
class FormatoRegistro
{
public:
    struct Campo {
        QString nombre;
        int ancho = 0;
    };

    FormatoRegistro() = default;
    FormatoRegistro(std::initializer_list<Campo> campos);
    FormatoRegistro &Agrega(const QString &nombre, int ancho);

    int Largo() const; // bytes of one record
    int Cantidad() const { return int(m_campos.size()); }
    int Indice(const QString &nombre) const; // -1 when absent; case-insensitive
    const QVector<Campo> &Campos() const { return m_campos; }

    // One record from field values in order (missing values are blanks; each value is cut or
    // blank-filled to its width).
    QByteArray Arma(const QStringList &valores) const;
    // Field values of one record, decoded, fill characters kept (a short record is blank-filled).
    QStringList Separa(const QByteArray &registro) const;

private:
    QVector<Campo> m_campos;
};

// Reads and writes files of fixed-width records.
namespace RegistrosFijos
{
// Every record of the file, `largo` bytes each; a short last record is blank-filled.
std::optional<QVector<QByteArray>> Lee(const QString &ruta, int largo, QString *error = nullptr);
// Replaces the file with the records through the atomic writer.
bool Graba(const QString &ruta, const QVector<QByteArray> &registros, QString *error = nullptr);
} // namespace RegistrosFijos
