/*
 * Finds a column by its first case-insensitive match and a formula value by its last, so a later
 * formula of the same name overrides an earlier one.
 */
#include "ReportData.h"

int ReportData::indice(const QString &campo) const
{
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ReportData::formula(const QString &nombre) const
{
    for (int i = int(formulas.size()) - 1; i >= 0; --i) {
        if (formulas.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0)
            return formulas.at(i).second;
    }
    return QString();
}
