#pragma once

#include "ManejadoresOdbc.h"
#include "MotorDatos.h"
#include "ValoresOdbc.h"

#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The rows of one statement run through ODBC, read forward only. Every value is read whole: a text in
// wide characters, its pieces gathered before it is decoded (a piece cut in the middle of a letter
// would otherwise decode as two marks), a binary in its pieces, numbers, dates and BIT in their own C
// types.
class CursorOdbc final : public CursorMotor
{
public:
    // The failure the driver's records mean, as the engine reports it.
    using Fallo = std::function<FalloMotor(const QVector<ErroresNativos::Diagnostico> &)>;

    // `sentencia` has run and stands on its first result with columns (or on none); `vinculos` holds
    // the values it ran with. `sqlite`: the SQLite ODBC driver, whose declared types decide.
    CursorOdbc(Odbc::Manejo sentencia, std::unique_ptr<ValoresOdbc::Vinculos> vinculos, bool sqlite,
               Fallo fallo, std::shared_ptr<RegistroCursores> registro);
    // The rows of one result of a request of several on `sentencia`, which stays its caller's: the read
    // ends with the result's rows, and the caller moves the statement on to the next result.
    CursorOdbc(void *sentencia, bool sqlite, Fallo fallo, std::shared_ptr<RegistroCursores> registro);
    ~CursorOdbc() override;

    bool siguiente(FalloMotor *fallo) override;
    TipoCelda tipo(int c) const override;
    qint64 entero(int c) const override { return m_fila[c].toLongLong(); }
    double real(int c) const override { return m_fila[c].toDouble(); }
    QByteArrayView bytes(int) const override { return QByteArrayView(); }
    QVariant variante(int c) const override { return m_fila[c]; }
    void soltar() override;
    bool pendiente() const override { return m_h != nullptr; }

    // How a column's values are read.
    enum class Lectura : quint8 {
        Texto,
        Binario,
        Entero,
        EnteroLargo,
        Real,
        Logico,
        Fecha,
        Hora,
        FechaHora,
        SuTexto
    };

private:
    void describir();
    // One value of the current row; false with *fallo when the driver fails.
    bool leer(int c, QVariant *v, FalloMotor *fallo);
    bool leerPartes(int c, bool ancho, QVariant *v, FalloMotor *fallo);
    QVariant valorPorSuTexto(int c, const QByteArray &datos) const;
    QString atributo(int c, unsigned short atributo) const;

    Odbc::Manejo m_manejo;
    void *m_h = nullptr; // the statement while it may give rows
    std::unique_ptr<ValoresOdbc::Vinculos> m_vinculos;
    bool m_sqlite;
    bool m_unResultado = false; // one result of a request of several (the second constructor)
    Fallo m_fallo;
    QVector<Lectura> m_lecturas;
    QVector<QVariant> m_fila;
};
