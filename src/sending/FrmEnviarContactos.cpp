// The composer's contact boxes, recipient lookup and contact book.
#include "Contactos.h"
#include "FrmEnviar.h"
#include "FrmEnviarFiltro.h"
#include "eMailAux.h"

#include "ErrorSistema.h"
#include "StepRunner.h"

#include <QLineEdit>

void FrmEnviar::CmdConsultar_Click()
{
    Cargar();
    StepRunner r = StepRunner::saltando(QStringLiteral("CmdConsultar_Click"));
    QString para;
    if (r([&] { para = ConsultaDestinatarios(gDestinatarios); }))
        setTexto(QStringLiteral("Para"), para);
}

void FrmEnviar::VerificarContacto()
{
    InstalaFiltroComplementos(this);
    // Moving the focus to the name box makes the recipient box lose it, which checks again.
    static bool enCurso = false;
    if (enCurso)
        return;
    enCurso = true;
    StepRunner r = StepRunner::saltando(QStringLiteral("VerificarContacto"));
    QString para;
    std::optional<ContactoConocido> conocido;
    bool leido = r([&] {
        para = Texto(QStringLiteral("Para"));
        if (!para.isEmpty())
            conocido = BuscaContacto(para);
    });
    if (leido && !r.huboError()) {
        if (conocido) {
            Marcador::MuestraValor(TxtNombre, conocido->Nombre_y_Apellido, Marcador::Nombre);
            Marcador::MuestraValor(TxtCargo, conocido->Cargo, Marcador::Cargo);
            Marcador::MuestraValor(TxtTelefono, conocido->Telefono, Marcador::Celular);
        } else {
            Marcador::Vacia(TxtNombre);
            Marcador::Muestra(TxtCargo, Marcador::Cargo);
            Marcador::Muestra(TxtTelefono, Marcador::Celular);
            TxtNombre->setFocus();
        }
    }
    if (ModoPruebaEmail()) {
        setTexto(QStringLiteral("Asunto"), AsuntoPrueba());
        setTexto(QStringLiteral("Mensaje"), MensajePrueba());
    }
    enCurso = false;
}

void FrmEnviar::GrabarContacto(const QString &EMail, const QString &CuentaContacto,
                               const QString &NombreCuenta)
{
    Cargar();
    ::GrabarContacto(Texto(QStringLiteral("Para")), Marcador::Valor(TxtNombre, Marcador::Nombre),
                     Marcador::Valor(TxtCargo, Marcador::Cargo),
                     Marcador::Valor(TxtTelefono, Marcador::Celular), EMail, CuentaContacto, NombreCuenta);
}

long FrmEnviar::ObtenerIdContacto(const QString &EMail)
{
    Cargar();
    long id = 0;
    StepRunner::reportando(QStringLiteral("ObtenerIdContacto"))(
        [&] { id = ::ObtenerIdContacto(Texto(QStringLiteral("Para")), EMail); });
    return id;
}

void FrmEnviar::ActualizaContestado(const QString &Usuario, const QString &UIDL, const QString &)
{
    ::ActualizaContestado(Usuario, UIDL);
}

void FrmEnviar::TxtNombre_GotFocus()
{
    Marcador::AlEntrar(TxtNombre, Marcador::Nombre);
}

void FrmEnviar::TxtNombre_LostFocus()
{
    Marcador::AlSalir(TxtNombre, Marcador::Nombre);
}

void FrmEnviar::TxtCargo_GotFocus()
{
    Marcador::AlEntrar(TxtCargo, Marcador::Cargo);
}

void FrmEnviar::TxtCargo_LostFocus()
{
    Marcador::AlSalir(TxtCargo, Marcador::Cargo);
}

void FrmEnviar::TxtTelefono_GotFocus()
{
    Marcador::AlEntrar(TxtTelefono, Marcador::Celular);
}

void FrmEnviar::TxtTelefono_LostFocus()
{
    Marcador::AlSalir(TxtTelefono, Marcador::Celular);
}
