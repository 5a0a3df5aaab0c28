#include "MotorDatos.h"

#include "ChequeoDialecto.h"
#include "ErroresNativos.h"
#include "FilasRecordset.h"
#include "SqlDialect.h"

void RegistroCursores::soltarTodos()
{
    const auto copia = abiertos;
    for (CursorMotor *c : copia)
        c->soltar();
}

CursorMotor::CursorMotor(std::shared_ptr<RegistroCursores> registro) : m_registro(std::move(registro))
{
    if (m_registro)
        m_registro->abiertos.insert(this);
}

CursorMotor::~CursorMotor()
{
    if (m_registro)
        m_registro->abiertos.erase(this);
}

QVariant CursorMotor::valor(int c) const
{
    const Clase clase = m_columnas[c].clase;
    switch (tipo(c)) {
    case TipoCelda::Nulo:
        return QVariant();
    case TipoCelda::Entero:
        return ValorEntero(entero(c), clase);
    case TipoCelda::Real:
        return ValorReal(real(c), clase);
    case TipoCelda::Texto: {
        const QByteArrayView b = bytes(c);
        return ValorTexto(b.data(), b.size(), clase);
    }
    case TipoCelda::Binario:
        return QVariant(bytes(c).toByteArray());
    case TipoCelda::Variante:
        return variante(c);
    }
    return QVariant();
}

void CursorMotor::volcarFila(FilasRecordset &filas) const
{
    filas.leerFila(*this);
}

MotorDatos::MotorDatos() : m_cursores(std::make_shared<RegistroCursores>()) {}

MotorDatos::~MotorDatos() = default;

bool MotorDatos::resultadoAbierto() const
{
    return m_cursores && !m_cursores->abiertos.empty();
}

bool MotorDatos::loteEntero(const QStringList &) const
{
    return false;
}

FalloMotor FalloDialecto(const QString &motivo, long nativo)
{
    // As SQL Server would answer the statement: refused before it ran, nothing done.
    FalloMotor f;
    f.numero = ErroresNativos::kErrorProveedor;
    f.nativo = nativo;
    f.descripcion = motivo;
    return f;
}

std::optional<QString> TextoParaSqlite(const QString &sql, FalloMotor *fallo)
{
    QString motivo;
    long nativo = 102;
    if (!ChequeoDialecto::Admitir(sql, &motivo, &nativo)) {
        *fallo = FalloDialecto(motivo, nativo);
        return std::nullopt;
    }
    return SqlDialect::ASqlite(sql);
}
