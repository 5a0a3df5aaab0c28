#pragma once

#include "ConsultaSentencias.h"

#include <QString>
#include <QVector>
#include <optional>

// The lookup-definition file "consultas.slv": records of 1202 bytes (Titulo 100, Tabla 100, Campos
// 500, Filtro 500, CR LF), Windows-1252 text padded with blanks, no header.
struct MascaraConsulta {
    QString Titulo;
    QString Tabla;
    QString Campos; // "|A|B|"
    QString Filtro;

    static constexpr int Largo = 1202;
    QByteArray Registro() const;
    static MascaraConsulta DesdeRegistro(const QByteArray &registro);
};

// The definition as a lookup uses it: table and filter without the characters 0 and 255, column list
// with the bars that part its columns turned into commas (a bar inside a caption, a literal or
// parentheses stays) and one comma cut from each end, "*" for none; the search column is the one the
// first column reads, when the list has two columns or more.
DefinicionConsulta DecodificaMascara(const MascaraConsulta &m);

// The first definition whose table equals `tabla` (both trimmed, any case); std::nullopt when there
// is none or the file cannot be read.
std::optional<DefinicionConsulta> BuscaDefinicionConsulta(const QString &ruta, const QString &tabla);

// The eleven definitions every new installation gets, in the order they are written.
QVector<MascaraConsulta> MascarasPredeterminadas();

// Appends records after the last whole record of the file (created when missing). The file is
// written under a temporary name and renamed, so a failure leaves it as it was.
bool AgregaMascaras(const QString &ruta, const QVector<MascaraConsulta> &mascaras, QString *error = nullptr);
