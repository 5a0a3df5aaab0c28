#pragma once

#include "ConexionDatos.h"
#include "Globales.h"

#include <QStringList>

// The first column of every row the query returns on the process's connection, as texts.
inline QStringList Columna(const QString &sql)
{
    QStringList valores;
    Recordset rs;
    gConexion.AbrirRecordset(sql, rs);
    for (; !rs.Eof(); rs.MoveNext())
        valores << rs.Valor(0).toString();
    gConexion.CerrarRecordset(rs);
    return valores;
}
