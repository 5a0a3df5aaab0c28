#pragma once

#include "TiposCampo.h"

#include <QString>
#include <optional>

// Rules of the list lookup window that need no widget: its columns, the quantity keys, the
// maintenance program of a table and the stock shortage report.

// A column of the list made from a field: its caption and its width in capital letters "X". A text
// field is as wide as its defined length, at most 60 letters; money and numeric fields 12; "@10" in
// ValoresDefault widens every column by 10, except in the article views, where a price column
// PRECIO1..PRECIO8 is captioned with the configured name of its price class.
struct ColumnaLista {
    QString Cabecera;
    int Letras = 0;
};
ColumnaLista ColumnaDeCampo(const CampoInfo &campo, bool vistaArticulos, const QString &valoresDefault);

// The numbers of quantity cells are their leading numbers with a point as decimal separator
// (NumeroInicial).

// The quantity cell after Insert (paso 1) or Delete (paso -1): one more or one less, with one
// decimal in the station's separator. Insert ticks the row; Delete leaves its mark, except at zero or
// below, where the row is unticked and shows "0.00".
struct CambioCantidad {
    QString Texto;
    std::optional<bool> Marcada;
};
CambioCantidad PasoCantidad(const QString &actual, int paso);

// The quantity cell after Shift+Insert answered with `respuesta` (empty when cancelled): "0.00" for
// an answer whose leading number is 0, else the number with two decimals in the station's separator,
// or the answer as typed when it does not read as a number.
QString CantidadEscrita(const QString &respuesta);

// The suite's maintenance program for a list's table: the installation setting that names it and the
// parameter it is started with.
struct Mantenimiento {
    QString Rol;
    QString Parametro;
};
Mantenimiento MantenimientoDeTabla(const QString &tablaConsulta);
// Starts it; the window does not wait for it, and a failure is the launcher's to tell.
void AbreMantenimiento(const QString &tablaConsulta);

// F12 in an article list: asks whether the article is to be reported as short of stock and, on Yes,
// records it in V_MV_FALTANTES with the moment and the program's user.
void InformaFaltanteStock(const QString &codigo, const QString &descripcion);
