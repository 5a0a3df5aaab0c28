#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

// Record-selection formulas as the callers write them:
//   {mv_viajes.tc}= 'VJ' AND {mv_viajes.fecha} >= Date(2026,3,1)
//   ( {V_MV_Cpte.tc} = 'FC' OR  {V_MV_Cpte.tc} = 'NC') and {VE_CPTES_SALDOS.PAGO}=0
// A term compares one {table.field} with =, <>, <, <=, >, >= to a quoted text ('' stands for one
// quote), a number, Date(y,m,d) or DateTime(y,m,d,h,n,s). AND binds tighter than OR; parentheses
// group; keywords and names in any case. The formula becomes SQL with "?" markers and the values in a
// separate list, so no value ever becomes SQL text.

struct FormulaField {
    QString tabla;
    QString campo;
};

class SelectionFormula
{
public:
    struct Nodo;

    SelectionFormula();
    ~SelectionFormula();
    SelectionFormula(SelectionFormula &&) noexcept;
    SelectionFormula &operator=(SelectionFormula &&) noexcept;

    // Parses `texto`. An empty (blank) text is a valid formula that selects everything. On a
    // malformed text returns false and leaves a Spanish message naming the place in `error`.
    bool parse(const QString &texto, QString *error);

    bool vacia() const;
    // Every {table.field} named, in order of appearance (repeats included).
    std::vector<FormulaField> campos() const;

    // Maps a formula field to the SQL expression that reads it (for instance "v.FECHA"); returns an
    // empty text and sets the error when the table or field is not known to the report.
    using Resolver = std::function<QString(const FormulaField &, QString *error)>;

    // SQL condition with "?" markers; values appended to `parametros` in marker order (QString,
    // qlonglong, double, QDate, QDateTime). An empty formula gives an empty condition.
    bool compilar(const Resolver &resolver, QString *sql, QVariantList *parametros, QString *error) const;

private:
    std::unique_ptr<Nodo> m_raiz;
};

// One formula text "Name = 'value'" (blanks around "=" optional). The value is what stands between
// the first quote after "=" and the last quote of the text, a doubled quote read as one; a text without
// quotes gives the trimmed rest. Returns false for a text without a name or "=".
bool ParseAsignacionFormula(const QString &texto, QString *nombre, QString *valor);

// Appends one term to a formula being written, after " AND " unless the formula is still blank (a
// formula of blanks selects everything, and " AND " after it would not read).
void AgregaTermino(QString &formula, const QString &termino);
