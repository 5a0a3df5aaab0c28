#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The statement texts of the lookups, as plain functions: what the lookup service builds from a
// table, a definition or a caller's statement, and what the list and tree windows make of a typed
// filter. No widgets and no database here; the field scan arrives as a callable.

// One definition of "consultas.slv", decoded.
struct DefinicionConsulta
{
    QString Tabla;
    QString Campos;         // "A,B,C", or "*"
    QString CampoBusqueda;  // text before the first comma; empty for one column or "*"
    QString Filtro;         // condition without WHERE, or ""
};

// " (" + where + ") " unless the condition is one character or already begins with "(".
QString NormalizaWhere(const QString &where);

// Rows of a generated statement: the number "TopConsArt" begins with, rounded half to even; 1000
// when that number is 0 (also an empty or non-numeric text).
long LimiteFilas(const QString &topConsArt);

// Field names of a table in table order; std::nullopt when the table cannot be read.
using CamposDeTabla = std::function<std::optional<QStringList>(const QString &tabla)>;

struct ArmadoConsulta
{
    enum class Origen { Llamador, Definicion, Opcional, Fija, Escaneo };
    Origen origen = Origen::Llamador;
    QString Sentencia;
    // A definition without search column and none given by the caller: the lookup stops with the
    // message "Debe configurar la consulta para esta tabla".
    bool FaltaCampoBusqueda = false;
};

// Builds the statement of one lookup. `campoBusqueda` and `where` are the caller's variables and are
// written back as the lookup leaves them. `definicion` is the definition found for `sql` (only
// consulted when `sql` holds no SELECT). `camposDeTabla` serves the field scan.
ArmadoConsulta ArmaConsulta(const QString &sql, QString &campoBusqueda, QString &where,
                            const QString &sentenciaOpcional, const QString &topConsArt,
                            const std::optional<DefinicionConsulta> &definicion,
                            const CamposDeTabla &camposDeTabla);

// The table a statement reads: the word after its first "from" (case-insensitive).
QString TablaDeConsulta(const QString &sql);

// The F5 filter of the list window. `base` is the text the list was last loaded from; the result
// holds the new statement, its part before ORDER BY / GROUP BY and the text the box shows while
// the filter is built (its "*" turned into "%" without LIKE search).
struct FiltroLista
{
    QString Sentencia;
    QString TextoCaja;
};
FiltroLista ArmaFiltroLista(const QString &base, const QString &campo, const QString &texto,
                            bool usaLike);

// The F5 filter of the tree window: a condition on Descripcion containing the typed text.
QString ArmaFiltroArbol(const QString &sql, const QString &texto);

// A text as an SQL literal between apostrophes, every apostrophe in it doubled.
QString LiteralTexto(const QString &texto);

// Stock level 1..4 of an article row from its reorder point and its stock.
int NivelStock(double puntoPedido, double stock);

// The statement the family tree reads, whatever statement it was given.
QString SentenciaFamilias();
