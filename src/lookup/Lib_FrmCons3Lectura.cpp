#include "Lib_FrmCons3.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Globales.h"
#include "LecturaLista.h"
#include "ModeloConsulta.h"
#include "StepRunner.h"

#include <QTimer>
#include <climits>

// The list's rows read while the window is up: the first part before it paints, the rest a pass of
// the event loop at a time, so that typing and scrolling answer meanwhile.

namespace
{
// A query that cannot be read: the data-access layer's general error of a statement.
constexpr long kErrorLectura = -2147217900;
// How long a pass of the event loop reads rows.
constexpr qint64 kMilisegundosTramo = 8;
} // namespace

std::unique_ptr<LectorFilas> Lib_FrmCons3::AbreLector() const
{
    auto lector = std::make_unique<LectorFilas>();
    QString error;
    // The rows are read while the window is up, and its handlers (and whatever they call, Cfg
    // among them) go on using gConexion meanwhile: the list reads on a connection of its own, as
    // SQL Server answers one statement at a time on a connection. The separate instance for UsarUDBC
    // is never connected in this program.
    ConexionDatos *conexion = gConexion.ConexionLectura(&error);
    if (!conexion || !conexion->LeerFilas(SQL, m_parametros, *lector, &error))
        throw ErrorSistema(kErrorLectura, error, QStringLiteral("ConexionDatos"));
    return lector;
}

OpcionesLectura Lib_FrmCons3::OpcionesDeLectura() const
{
    OpcionesLectura o;
    o.CheckBoxes = CheckBoxes;
    o.CampoDevuelto = CampoDevuelto;
    o.ValoresDefault = ValoresDefault;
    o.ColoreaStock = EsSi(MuestraStock) && m_esArticulos;
    const QVariant *niveles[4] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i)
        o.Niveles[i] = *niveles[i];
    return o;
}

void Lib_FrmCons3::PasaFilas(bool indexarAhora)
{
    // The rows read so far join the list in one step: one repaint, not one per row.
    TramoFilas t = m_lectura->Toma();
    m_modelo->AgregaFilas(std::move(t.columnas), std::move(t.colores), std::move(t.marcas), indexarAhora);
    SigueBusqueda();
}

void Lib_FrmCons3::SigueLeyendo()
{
    if (!m_lectura)
        return;
    const bool quedan = m_lectura->Lee(INT_MAX, kMilisegundosTramo);
    PasaFilas();
    if (quedan)
        QTimer::singleShot(0, this, &Lib_FrmCons3::SigueLeyendo);
    else
        TerminaLectura();
}

void Lib_FrmCons3::CompletaLectura()
{
    if (m_lectura) {
        m_lectura->Lee(INT_MAX);
        PasaFilas(false); // the whole list is waited for: no key comes meanwhile
        TerminaLectura();
    }
    m_modelo->CompletaOrden();
}

void Lib_FrmCons3::DetieneLectura()
{
    m_lectura.reset();
    m_viva = BusquedaViva();
    m_primeraIntacta = false;
}

void Lib_FrmCons3::TerminaLectura()
{
    const QString error = m_lectura ? m_lectura->Error() : QString();
    m_lectura.reset();
    if (!error.isEmpty())
        StepRunner::reportando(QStringLiteral("FORM_LOAD")).paso([&] {
            throw ErrorSistema(kErrorLectura, error, QStringLiteral("ConexionDatos"));
        });
    m_modelo->CompletaIndices();
    if (OrdenarPorLwv) {
        // A large list's sort is worked out on another thread; ListaTerminada follows it.
        m_modelo->OrdenaAparte();
    } else {
        ListaTerminada();
    }
}

bool Lib_FrmCons3::ListaCompleta() const
{
    return !m_lectura && !m_modelo->OrdenPendiente();
}

void Lib_FrmCons3::ListaTerminada()
{
    if (m_lectura)
        return;
    if (m_viva.activa) {
        // The search that followed the rows: its answer over the whole list, in its final order.
        m_viva.activa = false;
        const int fila = m_modelo->Busqueda(m_viva.columna, m_viva.texto);
        if (fila != 0)
            SeleccionaFila(fila - 1);
    } else if (m_primeraIntacta && m_modelo->rowCount() > 0) {
        // The first row stays the chosen one when the operator has not moved yet.
        SeleccionaFila(0);
    }
    m_primeraIntacta = false;
}
