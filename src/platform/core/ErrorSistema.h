#pragma once

#include <QString>
#include <exception>

// An error raised by one of our layers to the procedure that called it, carrying what the suite's
// error reporter shows: number, description and source. Procedures catch it in their step runner
// (skip and go on, or report and apply Retry/Ignore/Abort); it never crosses a Qt event handler.
class ErrorSistema : public std::exception
{
public:
    ErrorSistema() = default;
    ErrorSistema(long numero, QString descripcion, QString origen = QString(), long numeroNativo = 0)
        : Numero(numero), Descripcion(std::move(descripcion)), Origen(std::move(origen)),
          NumeroNativo(numeroNativo)
    {
        m_what = Descripcion.toUtf8();
    }

    const char *what() const noexcept override { return m_what.constData(); }

    long Numero = 0;
    QString Descripcion;
    QString Origen;
    long NumeroNativo = 0;

private:
    QByteArray m_what;
};
