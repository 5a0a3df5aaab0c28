#pragma once

#include "LectorFilas.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

// Rows read for a lookup list and not yet in it: the cells by column, as the list shows them, and a
// colour and a check mark per row.
struct TramoFilas {
    QVector<QVector<QString>> columnas;
    QVector<QColor> colores;
    QVector<char> marcas;
    int Filas() const { return int(marcas.size()); }
};

// What the reading of a list needs to know of its window.
struct OpcionesLectura {
    bool CheckBoxes = false;
    QString CampoDevuelto; // its value in ValoresDefault ticks the row
    QString ValoresDefault;
    bool ColoreaStock = false; // "SI" in MuestraStock on an article list
    QVariant Niveles[4];       // the colours of the four stock levels, as configured
};

// The rows of a lookup list's statement, read in parts while the window is shown. Each row's first
// cell is its first field's text trimmed, the others the suite's code form of their text; an article
// row takes the colour of its stock level, and a row whose CampoDevuelto value is among
// ValoresDefault starts ticked. No widgets here.
class LecturaLista
{
public:
    LecturaLista(std::unique_ptr<LectorFilas> lector, const OpcionesLectura &opciones);

    bool Abierta() const { return m_lector != nullptr; } // rows remain to be read
    // Reads at most `maximo` rows, or until about `milisegundos` have passed when not negative.
    // Returns false once the last row is read (or the read failed: Error() says why).
    bool Lee(int maximo, qint64 milisegundos = -1);
    const QString &Error() const { return m_error; }
    // The rows read since the last call.
    TramoFilas Toma();

private:
    void LeeFila();

    std::unique_ptr<LectorFilas> m_lector;
    OpcionesLectura m_opciones;
    int m_campos = 0;
    int m_punto = -1;
    int m_stock = -1;
    int m_devuelto = -1;
    bool m_colorea = false;
    QColor m_niveles[4];
    TramoFilas m_tramo;
    QString m_error;
};

// A stored colour (VB order: &H00BBGGRR) as a Qt colour; invalid when the value is no number.
QColor ColorSuite(const QVariant &valor);
