/*
 * Shared behaviour of the engines. Open cursors register in a set that the engine and its cursors
 * share, so closing releases every statement. Values are read by cell type and column class.
 * Batches run one statement at a time by default. SQL Server's one-pending-result rule is checked
 * before each statement.
 */
#include "MotorDatos.h"

#include "ErroresNativos.h"
#include "FilasRecordset.h"
#include "ReglasSqlServer.h"
#include "ValorCampo.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcResultados, "suite.datos.resultados")

void RegistroCursores::soltarTodos()
{
    // Iterating over a copy keeps the loop valid should soltar change the set.
    const auto copia = abiertos;
    for (CursorMotor *c : copia)
        c->soltar();
}

CursorMotor::CursorMotor(std::shared_ptr<RegistroCursores> registro) : m_registro(std::move(registro))
{
    // A cursor without a registry is tracked by no connection.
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
    // Read as a recordset's value of the same kind reads.
    const Clase clase = m_columnas[c].clase;
    switch (const TipoCelda t = tipo(c)) {
    case TipoCelda::Nulo:
        return QVariant();
    case TipoCelda::Entero:
        return ValorCampo::Entero(entero(c), clase).variante();
    case TipoCelda::Real:
        return ValorCampo::Real(real(c), clase).variante();
    case TipoCelda::Texto:
    case TipoCelda::Binario:
        return ValorCampo::Bytes(t, bytes(c), clase).variante();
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

bool MotorDatos::ejecutarVarias(const QStringList &textos, const QVector<QVariantList> &valores, int *fallida,
                                FalloMotor *fallo)
{
    // Row counts are added up but not reported.
    long filas = 0;
    for (int i = 0; i < textos.size(); ++i)
        if (!ejecutar(textos[i], valores[i], &filas, fallo)) {
            *fallida = i;
            return false;
        }
    return true;
}

bool MotorDatos::abrirVarios(const QStringList &textos, const QVector<QVariantList> &valores,
                             const PorResultado &porResultado, int *fallida, FalloMotor *fallo)
{
    for (int i = 0; i < textos.size(); ++i) {
        // The cursor is destroyed at the end of each pass, so its result is no longer pending when
        // the next statement opens.
        const std::unique_ptr<CursorMotor> cursor = abrir(textos[i], valores[i], fallo);
        if (!cursor || !porResultado(*cursor, i, fallo)) {
            *fallida = i;
            return false;
        }
    }
    return true;
}

bool MotorDatos::loteEntero(const QStringList &) const
{
    return false;
}

std::unique_ptr<MotorDatos> MotorDatos::gemelo()
{
    return nullptr;
}

bool MotorDatos::perdida() const
{
    return false;
}

const CursorMotor *MotorDatos::resultadoPendiente() const
{
    // With several pending cursors, the one returned is the first in pointer order.
    for (const CursorMotor *c : m_cursores->abiertos)
        if (c->pendiente())
            return c;
    return nullptr;
}

bool UnResultadoALaVez(const MotorDatos &motor, const QString &sql, FalloMotor *fallo)
{
    const CursorMotor *pendiente = motor.resultadoPendiente();
    if (!pendiente)
        return true;
    const QString texto =
        QStringLiteral("La conexión todavía tiene filas por leer de «%1» cuando se envía «%2»: SQL Server "
                       "no acepta otra instrucción en la misma conexión hasta que esa lectura termine o "
                       "se cierre (estado 24000).")
            .arg(pendiente->texto().simplified(), sql.simplified());
    // Joining the two texts with a NUL keeps distinct pairs distinct, so "ab"+"c" and "a"+"bc" do
    // not collide.
    return ReglasSqlServer::Aplica(lcResultados(), pendiente->texto() + QChar(0) + sql, texto, [&] {
        // As FreeTDS answers it: no native number, the cursor state.
        fallo->numero = ErroresNativos::kErrorProveedor;
        fallo->nativo = 0;
        fallo->estado = QStringLiteral("24000");
        fallo->descripcion = texto;
    });
}

FalloMotor FalloDialecto(const QString &motivo, long nativo)
{
    // As SQL Server would answer the statement: refused before it ran, nothing done.
    FalloMotor f;
    f.numero = ErroresNativos::kErrorProveedor;
    // estado stays empty. The default nativo, 102, is SQL Server's number for a syntax error.
    f.nativo = nativo;
    f.descripcion = motivo;
    return f;
}
