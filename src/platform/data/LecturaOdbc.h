#pragma once

#include "ManejadoresOdbc.h"
#include "MotorDatos.h"
#include "ValoresOdbc.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

// How a driver's values are best read, learnt once per connection (MotorOdbc).
struct ModoLecturaOdbc {
    // The SQLite ODBC driver, whose declared types decide.
    bool sqlite = false;
    // Texts asked as SQL_C_CHAR come in UTF-8 (FreeTDS told ClientCharset=UTF-8, the SQLite driver):
    // one conversion, in the driver; others are asked in wide characters.
    bool utf8 = false;
    // Rows fetched at once into the bound columns (FreeTDS: a server keeps every value within its
    // declared size); 1 for a driver whose values may pass what it declares (SQLite's are not checked).
    int filasPorBloque = 1;
    // A value longer than its bound buffer is read again whole with SQLGetData (SQL_GD_BOUND).
    bool releeLigadas = false;
};

// The rows of one statement run through ODBC, read forward only. Columns are bound to buffers sized by
// their declared size, several rows at a time where the driver allows it; each value is kept as the
// recordset keeps the embedded engine's (FilasRecordset): whole numbers and BIT as integers, FLOAT as
// a double, MONEY and DECIMAL from their exact text to the nearest double, texts as UTF-8, dates as
// the same ISO text, and only what has no such form (a time, a date with milliseconds) as a QVariant.
// A statement with a long column ((MAX), TEXT, IMAGE) is read value by value with SQLGetData, each
// text or binary whole in its pieces.
class CursorOdbc final : public CursorMotor
{
public:
    // The failure the driver's records mean, as the engine reports it.
    using Fallo = std::function<FalloMotor(const QVector<ErroresNativos::Diagnostico> &)>;

    // `sentencia` has run, with its values, and stands on its first result with columns (or on none).
    CursorOdbc(Odbc::Sentencia sentencia, const ModoLecturaOdbc &modo, Fallo fallo,
               std::shared_ptr<RegistroCursores> registro);
    // The rows of one result of a request of several on `sentencia`, which stays its caller's: the read
    // ends with the result's rows (its columns unbound), and the caller moves the statement on to the
    // next result.
    CursorOdbc(void *sentencia, const ModoLecturaOdbc &modo, Fallo fallo,
               std::shared_ptr<RegistroCursores> registro);
    ~CursorOdbc() override;

    bool siguiente(FalloMotor *fallo) override;
    TipoCelda tipo(int c) const override { return m_celdas[size_t(c)].tipo; }
    qint64 entero(int c) const override { return m_celdas[size_t(c)].entero; }
    double real(int c) const override { return m_celdas[size_t(c)].real; }
    QByteArrayView bytes(int c) const override { return m_celdas[size_t(c)].bytes; }
    QVariant variante(int c) const override;
    void volcarFila(FilasRecordset &filas) const override;
    void soltar() override;
    bool pendiente() const override { return m_h != nullptr; }

    // How a column's values are read.
    enum class Lectura : quint8 {
        Texto,
        Binario,
        Entero,
        Real,
        Decimal, // MONEY, DECIMAL, NUMERIC: their text
        Logico,
        Fecha,
        Hora, // its text
        FechaHora,
        SuTexto // the SQLite driver: typed by the text SQLite keeps
    };

private:
    struct Columna {
        Lectura lectura = Lectura::Texto;
        short tipoC = 0;
        size_t ancho = 0; // bytes of one value in the buffer
        size_t desde = 0; // where the column's values begin in m_buffer
        bool largo = false;
    };
    // The current row's value of a column, in the form it is kept.
    struct Celda {
        TipoCelda tipo = TipoCelda::Nulo;
        union {
            qint64 entero = 0;
            double real;
        };
        QByteArrayView bytes;
        char iso[20]; // a date's text
    };

    void describir();
    void ligar();
    // The current row's values into m_celdas; false with *fallo when the driver fails.
    bool decodificar(FalloMotor *fallo);
    bool decodificarCelda(int c, const char *dato, long indicador, FalloMotor *fallo);
    // A text or binary value read whole with SQLGetData into m_largos[c].
    bool leerPartes(int c, FalloMotor *fallo);
    void celdaDeTexto(int c, const char *p, qsizetype n);
    void celdaPorSuTexto(int c, const char *p, qsizetype n);
    void celdaVariante(int c, QVariant v);
    QString atributo(int c, unsigned short atributo) const;
    FalloMotor falloDelDriver() const;

    Odbc::Sentencia m_manejo; // empty when the statement stays its caller's
    void *m_h = nullptr;      // the statement while it may give rows
    ModoLecturaOdbc m_modo;
    bool m_unResultado = false; // one result of a request of several (the second constructor)
    Fallo m_fallo;
    std::vector<Columna> m_lecturas;
    bool m_ligadas = false;       // columns bound; else every value read with SQLGetData
    int m_filasPorBloque = 1;     // rows of one fetch
    unsigned long m_enBloque = 0; // rows the last fetch gave (SQLULEN)
    unsigned long m_filaBloque = 0;
    std::vector<unsigned short> m_estados; // each row's status in the block
    std::vector<char> m_buffer;            // every column's values, column after column
    std::vector<long> m_indicadores;       // their lengths (SQLLEN), column after column
    std::vector<Celda> m_celdas;
    std::vector<QByteArray> m_largos;  // by column: a value read in pieces, or a text made UTF-8
    std::vector<QVariant> m_variantes; // by column: a value kept as a QVariant
};
