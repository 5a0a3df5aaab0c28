#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

// The statement texts of the lookups, as plain functions: what the lookup service builds from a
// table, a definition or a caller's statement, and what the list and tree windows make of a typed
// filter. No widgets and no database here; the field scan arrives as a callable.

// One definition of "consultas.slv", decoded.
struct DefinicionConsulta {
    QString Tabla;
    QString Campos;        // "A,B,C", or "*"
    QString CampoBusqueda; // the column the first column of the list reads; empty for one column or "*"
    QString Filtro;        // condition without WHERE, or ""
};

// " (" + where + ") " unless the condition is one character or already begins with "(".
QString NormalizaWhere(const QString &where);

// Rows of a generated statement: the number "TopConsArt" begins with, rounded half to even; 1000
// when that number is 0 (also an empty or non-numeric text).
long LimiteFilas(const QString &topConsArt);

// Field names of a table in table order; std::nullopt when the table cannot be read.
using CamposDeTabla = std::function<std::optional<QStringList>(const QString &tabla)>;

struct ArmadoConsulta {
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

// A definition may give a column the caption its list shows, in any of T-SQL's forms:
// "NOMBRE AS [Nombre y apellido]", "NOMBRE Nombre", "Nombre = NOMBRE". The list finds the column by its
// caption or by the column it reads, and filters and sorts on that column. The column a select-list
// item reads: NOMBRE for the items above; an item without a caption of its own is itself (trimmed).
QString OrigenDeColumna(const QString &item);
// For each item of a statement's select list, in order: the column it reads when it has a caption;
// an expression without caption (LEFT(NOMBRE, 3)) itself, as the database gives such a column no
// name to filter on; "" for a column by its name alone. Empty when the list cannot be told (no SELECT
// or FROM at the statement's own level).
QStringList OrigenesDeColumnas(const QString &sql);

// The columns of a list ("A,LEFT(B, 3),C AS [x, y]"), split at its own commas: not those inside
// parentheses, literals, bracketed or quoted names. Each trimmed; one empty column for an empty list.
QStringList ColumnasDeLista(const QString &lista);

// The F5 filters of both windows. A typed text never becomes SQL: each filter is one condition with
// a "?" whose value is bound, and the conditions are set into the caller's statement where its own
// WHERE, GROUP BY, HAVING and ORDER BY stand, found on its tokens (literals, quoted names, comments
// and subqueries do not count).
struct CondicionFiltro {
    QString Condicion; // e.g. "NOMBRE like ?"
    QString Valor;     // the pattern bound to its "?"
};

// Where a statement's own clauses stand: just after its WHERE keyword (-1 when it has none), where
// its GROUP BY / HAVING / ORDER BY tail begins (the text's length when it has none), and its ORDER BY
// (-1 when none).
struct PartesSentencia {
    int condicion = -1;
    int cola = 0;
    int orden = -1;
};
PartesSentencia UbicaPartes(const QString &sql);

// The statement with every condition added: before its tail, after its own condition (which is
// put in parentheses, so that an OR in it does not swallow the filters); `ordenAgregado` becomes
// an "order by" tail when the statement has no ORDER BY of its own.
struct ConsultaFiltrada {
    QString Sentencia;
    QVariantList Parametros;
};
ConsultaFiltrada AplicaFiltros(const QString &base, const QVector<CondicionFiltro> &filtros,
                               const QString &ordenAgregado = QString());

// The list window's filter of a typed text in the box of `campo`: with LIKE search, the words
// anywhere in the field in the typed order; without it, the field begins with the text and "*" is a
// wildcard (the box shows the text with its "*" turned into "%" while the filter is built). Fields
// of the article views take the view's name in front, as the statement names them.
struct FiltroLista {
    CondicionFiltro Condicion;
    QString TextoCaja;
};
FiltroLista ArmaFiltroLista(const QString &base, const QString &campo, const QString &texto, bool usaLike);

// The tree window's filter: the description contains the typed text.
CondicionFiltro ArmaFiltroArbol(const QString &texto);

// Stock level 1..4 of an article row from its reorder point and its stock.
int NivelStock(double puntoPedido, double stock);

// The statement the family tree reads, whatever statement it was given.
QString SentenciaFamilias();
