// The composer's e-mail send around the send unit (EnvioCorreo.h): reading the boxes, the wait for
// the server on a worker thread, what the operator is told of each outcome, the log and the contacts.
#include "Contactos.h"
#include "CorreoSmtp.h"
#include "FrmEnviar.h"
#include "eMailAux.h"

#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "FrmMsgBox.h"
#include "Globales.h"
#include "LargosColumnas.h"
#include "SqlBuilders.h"
#include "StepRunner.h"
#include "Utilidades.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace
{
const QString kTituloAviso = QStringLiteral("Aviso al operador");
const QString kEnvioFallido =
    QStringLiteral("No se pudo enviar el correo, verifique la configuracion de la cuenta");
const QString kMensajeEnviado = QStringLiteral("Mensaje enviado.");

// A text of several lines as one line (the log's status, the "Estado" list).
QString EnUnaLinea(const QString &texto)
{
    QStringList partes;
    for (const QString &l : texto.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            partes << t;
    }
    return partes.join(QLatin1Char(' '));
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Send

std::unique_ptr<CorreoSmtp> FrmEnviar::getDorvik()
{
    return std::make_unique<CorreoSmtp>();
}

namespace
{

// What the operator is told of a send that did not reach the server, one row per outcome: the text
// (the outcome's addresses or files follow it, one per line), the buttons and icon, and the title.
struct AvisoEnvioFallido {
    EstadoEnvio estado;
    const char *texto;
    int botones;
    const char *titulo;
};

const AvisoEnvioFallido kAvisos[] = {
    {EstadoEnvio::SinRemitente, "Por favor escriba el Email De, y vuelva a intentar",
     Botones::IconoInformacion, "Aviso al operador"},
    {EstadoEnvio::RemitenteInvalido,
     "La dirección del remitente (De) no es una dirección de correo válida, corríjala y vuelva a intentar:",
     Botones::IconoInformacion, "Aviso al operador"},
    {EstadoEnvio::DestinatarioInvalido,
     "No se ha podido agregar los destinatarios el correo con los parametros indicados, verifiquelo y "
     "vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::AdjuntoIlegible,
     "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::SinAutenticar,
     "No se ha podido autenticar en el server SMTP con los parametros indicados\r\nVerifique los puertos "
     "habituales son: 587 465 25 verifique tambien usuario y contraseña\r\ny vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::NoCreado,
     "No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
     Botones::IconoCritico, "Aviso al operador"},
    {EstadoEnvio::DireccionNoAscii,
     "El servidor de correo no admite letras con acento ni otros signos antes de la @ de una dirección. "
     "Escriba estas direcciones sin ellos, o use otras:",
     Botones::IconoInformacion, "Aviso al operador"},
};

// Transport faults, by the error number the mail component raises.
struct AvisoError {
    long numero;
    const char *titulo;
    const char *texto;
};

const AvisoError kErrores[] = {
    {3749, "Aviso al Operador",
     "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"},
    {CorreoSmtp::ErrorConexion, "Error al enviar correo", " No hay conexión a internet. Proceso cancelado."},
    {CorreoSmtp::ErrorFaltanDatos, "Error al enviar correo", "Faltan Datos. Verifique su Configuracion"},
    {CorreoSmtp::ErrorCredenciales, " No se envió el correo ",
     "La dirección de correo y/o la contraseña\r\nno son correctas."},
};

} // namespace

// Every send of the window is this one procedure: the boxes are read, the send unit builds the
// message and sends it on a worker thread while the window shows its state, and each outcome is told
// to the operator as the table above (or the outcome and log of a message that reached the server)
// says. Contacts are recorded only once the server accepted the message. An automatic send that did
// not leave keeps the window, filled, for the operator to put it right.
bool FrmEnviar::EnviarDorvik()
{
    Cargar();
    if (m_enviando)
        return false;
    m_enviando = true;
    struct FinDeEnvio {
        FrmEnviar *f;
        ~FinDeEnvio()
        {
            f->m_enviando = false;
            f->m_paraRegistro.clear();
            f->m_notaRegistro.clear();
            if (f->m_borrarPendiente)
                f->deleteLater();
        }
    } fin{this};
    QPointer<FrmEnviar> yo(this);
    lstEstado->clear();
    lblProgreso->clear();
    // Nothing left: the composer stays open with its data for another attempt.
    const auto noSalio = [this](const ResultadoEnvio &r) {
        AvisaResultado(r);
        TerminaEnvio(false, TextoDelResultado(r), false);
        return false;
    };

    StepRunner::saltando(QStringLiteral("EnviarDorvik"))([&] {
        if (!EsProgramaFacturacionAutomatica())
            GrabaDfg(ClaveUltimoMensaje(), QString(), Texto(QStringLiteral("Mensaje")), false,
                     QStringLiteral("DATOS"), true, false);
    });

    ServidorSmtp servidor;
    DatosCorreo datos;
    std::unique_ptr<CorreoSmtp> correo;
    try {
        servidor = ElijeServidorSmtp(m_cuenta, Cfg(QStringLiteral("email_puerto")));
        datos = DatosDelEnvio();
        correo = getDorvik();
    } catch (const ErrorSistema &e) {
        ResultadoEnvio r;
        r.numeroError = e.Numero;
        r.detalle = e.Descripcion;
        return noSalio(r);
    }
    if (!correo) {
        const QString texto = QStringLiteral("No se encuentra la biblioteca Tavrimo.DLL o la misma no esta "
                                             "registrada correctamente, verifiquelo y vuelva a intentarlo");
        if (!pSilencioso)
            MsgBox(texto, Botones::IconoCritico, kTituloAviso);
        TerminaEnvio(false, texto, false);
        return false;
    }
    const ArmadoCorreo armado = ArmaMensajeCorreo(m_cuenta, datos);
    if (!armado.ok)
        return noSalio(armado.resultado);
    m_cuerpoHtml = armado.mensaje.html;

    const ResultadoEnvio r = EsperaAlServidor(*correo, servidor, armado.mensaje);
    if (!yo)
        return false;
    if (!r.LlegoAlServidor() && r.estado != EstadoEnvio::NoCreado) {
        cmdSend->setEnabled(true);
        return noSalio(r);
    }
    const bool enviado = r.estado == EstadoEnvio::Enviado || r.estado == EstadoEnvio::EnviadoEnParte;
    QString motivo;
    if (r.estado == EstadoEnvio::NoCreado) {
        AvisaResultado(r);
        motivo = TextoDelResultado(r);
    } else if (enviado) {
        TerminaEnvioAceptado(r, armado.mensaje);
    } else if (r.detalle.isEmpty()) {
        EnvioFallido();
        motivo = kEnvioFallido;
    } else {
        InformaErrorEnvio(r.detalle);
        motivo = r.detalle;
    }
    if (!yo)
        return enviado;
    TerminaEnvio(enviado, motivo, r.estado != EstadoEnvio::NoCreado);
    if (!enviado && m_envioAutomatico) {
        cmdSend->setEnabled(true);
        return false;
    }
    FinEnvio();
    if (yo)
        Descargar();
    return enviado;
}

// The send itself runs on a worker thread; meanwhile the window paints, shows the send's state in its
// "Estado" frame, and keeps what the operator could change (and its close) until the server answered.
ResultadoEnvio FrmEnviar::EsperaAlServidor(CorreoSmtp &correo, const ServidorSmtp &servidor,
                                           const MensajeCorreo &mensaje)
{
    cmdSend->setEnabled(false);
    lstEstado->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<QWidget *> enEspera{frameMetodo, frameEmail, frameMensaje, CmdConsultar, cmdExit};
    for (QWidget *w : enEspera)
        w->setEnabled(false);
    m_esperandoServidor = true;

    correo.setTiempoEspera(TiempoEsperaCorreo());
    const CuentaCorreo cuenta = m_cuenta;
    QPointer<FrmEnviar> yo(this);
    const AvisoEnvio aviso = [yo](const QString &estado, int porcentaje) {
        QMetaObject::invokeMethod(
            yo,
            [yo, estado, porcentaje] {
                if (yo)
                    yo->MuestraEstado(estado, porcentaje);
            },
            Qt::QueuedConnection);
    };
    const ResultadoEnvio r =
        EnviaSinBloquear([&] { return EnviaCorreo(correo, servidor, cuenta, mensaje, aviso); });

    QApplication::restoreOverrideCursor();
    m_esperandoServidor = false;
    for (QWidget *w : enEspera)
        w->setEnabled(true);
    return r;
}

DatosCorreo FrmEnviar::DatosDelEnvio()
{
    DatosCorreo d;
    d.De = Texto(QStringLiteral("De"));
    d.DeConfigurado = Cfg(QStringLiteral("email_de")).trimmed();
    d.Para = Texto(QStringLiteral("Para"));
    d.Seleccion = gDestinatarios;
    d.Asunto = Texto(QStringLiteral("Asunto"));
    d.Mensaje = Texto(QStringLiteral("Mensaje"));
    d.Adjuntos = txtAttach->text();
    if (!m_paginaHtml.isEmpty() && d.Mensaje == m_paginaHtml)
        d.Html = m_paginaHtml;
    return d;
}

void FrmEnviar::MuestraEstado(const QString &estado, int porcentaje)
{
    if (!estado.isEmpty())
        AgregaEstado(estado);
    if (porcentaje >= 0)
        MuestraProgreso(porcentaje);
}

// The message left: the log's row, the success notice (or which recipients the server refused), and
// one contact per address that received it.
void FrmEnviar::TerminaEnvioAceptado(const ResultadoEnvio &r, const MensajeCorreo &m)
{
    if (m.seleccionMultiple)
        m_paraRegistro = r.aceptados.join(QStringLiteral("; "));
    if (!r.rechazados.isEmpty())
        m_notaRegistro = QStringLiteral(" - Rechazados: ") + r.rechazados.join(QStringLiteral("; "));
    EnvioCorrecto();
    if (!r.rechazados.isEmpty() && !pSilencioso)
        MsgBox(QStringLiteral("El mensaje se envió a:\r\n") + r.aceptados.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\nEl servidor de correo rechazó estos destinatarios:\r\n") +
                   r.rechazados.join(QStringLiteral("\r\n")),
               Botones::IconoExclamacion, kTituloAviso);
    // The contact boxes describe the one address typed; a list gives each address its own contact.
    if (m.seleccionMultiple)
        return;
    const bool una = m.destinatarios.size() == 1;
    StepRunner pasos = StepRunner::saltando(QStringLiteral("GrabarContacto"));
    for (const QString &direccion : r.aceptados) {
        pasos([&] {
            ::GrabarContacto(direccion, una ? Marcador::Valor(TxtNombre, Marcador::Nombre) : QString(),
                             una ? Marcador::Valor(TxtCargo, Marcador::Cargo) : QString(),
                             una ? Marcador::Valor(TxtTelefono, Marcador::Celular) : QString(), QString(),
                             QString(), QString());
        });
    }
}

namespace
{

struct Aviso {
    QString texto;
    int botones = Botones::IconoCritico;
    QString titulo;
};

// The box that tells of a send that did not leave; `pdfFallido` is the report's PDF that could not be
// written, and `motivoPdf` why.
Aviso AvisoDelResultado(const ResultadoEnvio &r, const QString &pdfFallido, const QString &motivoPdf)
{
    if (r.estado == EstadoEnvio::Error) {
        Aviso a{r.detalle, Botones::IconoCritico, QStringLiteral(" No se envió el correo. ")};
        for (const AvisoError &e : kErrores) {
            if (e.numero == r.numeroError) {
                a.titulo = QString::fromUtf8(e.titulo);
                a.texto = QString::fromUtf8(e.texto);
            }
        }
        return a;
    }
    for (const AvisoEnvioFallido &f : kAvisos) {
        if (f.estado != r.estado)
            continue;
        Aviso a{QString::fromUtf8(f.texto), f.botones, QString::fromUtf8(f.titulo)};
        if (!r.detalle.isEmpty() && r.estado == EstadoEnvio::RemitenteInvalido)
            a.texto += QStringLiteral("\r\n") + r.detalle;
        for (const QString &d : r.direcciones) {
            a.texto += QStringLiteral("\r\n") + d;
            // A report whose PDF could not be written: say why, not only that the file is missing.
            if (r.estado == EstadoEnvio::AdjuntoIlegible && d == pdfFallido && !motivoPdf.isEmpty())
                a.texto += QStringLiteral("\r\nNo se pudo generar el PDF del reporte: ") + motivoPdf;
        }
        return a;
    }
    return Aviso{r.detalle.isEmpty() ? kEnvioFallido : r.detalle, Botones::IconoCritico, kTituloAviso};
}

} // namespace

QString FrmEnviar::TextoDelResultado(const ResultadoEnvio &r) const
{
    return AvisoDelResultado(r, m_pdfFallido, m_motivoPdfFallido).texto;
}

void FrmEnviar::AvisaResultado(const ResultadoEnvio &r)
{
    if (r.estado == EstadoEnvio::SinRemitente || r.estado == EstadoEnvio::RemitenteInvalido) {
        if (QWidget *de = txtfields(0))
            de->setFocus();
    }
    if (pSilencioso)
        return;
    const Aviso a = AvisoDelResultado(r, m_pdfFallido, m_motivoPdfFallido);
    MsgBox(a.texto, a.botones, a.titulo);
}

// The "Estado" frame ends with how the send ended; the status lines the worker posted before it
// ended come first. An automatic send that did not leave is logged here when its outcome was not.
void FrmEnviar::TerminaEnvio(bool enviado, const QString &motivo, bool registrado)
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (enviado) {
        if (lstEstado->count() == 0 || lstEstado->item(lstEstado->count() - 1)->text() != kMensajeEnviado)
            AgregaEstado(kMensajeEnviado);
    } else {
        lblProgreso->clear();
        AgregaEstado(QStringLiteral("No se envió el mensaje: ") + EnUnaLinea(motivo));
        if (m_envioAutomatico && !registrado)
            RegistrarEnvio(true, EnUnaLinea(motivo), QString(), false);
    }
    if (m_desenlace) {
        m_desenlace->estado = enviado ? DesenlaceDocumento::Enviado : DesenlaceDocumento::NoEnviado;
        if (!enviado && m_envioAutomatico)
            m_desenlace->motivoAutomatico = EnUnaLinea(motivo);
    }
}

// The common ending of a send that reached the server: remember the sender, and close the window.
void FrmEnviar::FinEnvio()
{
    StepRunner r = StepRunner::saltando(QStringLiteral("EnviarDorvik"));
    r([&] { EnvioManual = false; });
    r([&] { cmdSend->setEnabled(true); });
    r([&] { pSalir = true; });
    r([&] {
        if (!MostrarAntes)
            return;
        const QString de = Texto(QStringLiteral("De"));
        if (!de.trimmed().isEmpty() && Cfg(QStringLiteral("email_de")).trimmed().isEmpty())
            GrabaDfg(QStringLiteral("email_de"), de, QString(), false, QStringLiteral("DATOS"), true, false);
    });
}

// ---------------------------------------------------------------------------------------------------
// Outcome and log

void FrmEnviar::EnvioCorrecto()
{
    StepRunner r = StepRunner::saltando(QStringLiteral("EnvioCorrecto"));
    r([&] { RegistrarEnvio(false, QString(), QString(), false); });
    if (!IdEvento.isEmpty()) {
        r([&] { lblProgreso->clear(); });
        r([&] { hide(); });
        return;
    }
    // After a lookup of several addresses, and when refused recipients are told instead, no notice.
    if (gDestinatarios.size() - 1 >= 2 || !m_notaRegistro.isEmpty()) {
        r([&] { lblProgreso->clear(); });
        return;
    }
    r([&] {
        if (pSilencioso)
            return;
        FrmMsgBox aviso(this);
        aviso.Mensaje = QStringLiteral("Mensaje Enviado correctamente");
        aviso.Titulo = QStringLiteral("Aviso del mail");
        aviso.Espera = 2;
        aviso.exec();
    });
    r([&] { lblProgreso->clear(); });
}

void FrmEnviar::EnvioFallido()
{
    InformaErrorEnvio(kEnvioFallido);
}

// Told whether or not the operator saw the composer before: a message that did not leave is never
// only a row in the log.
void FrmEnviar::InformaErrorEnvio(const QString &TextoError)
{
    if (!pSilencioso)
        MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + TextoError,
               Botones::OK, QString());
    lblProgreso->clear();
    cmdSend->setEnabled(true);
    RegistrarEnvio(true, TextoError, QString(), false);
}

void FrmEnviar::RegistrarEnvio(bool HayError, const QString &TextoError, const QString &CodigoActivador,
                               const QVariant &esWhatsapp)
{
    const bool whatsapp = esWhatsapp.toBool();
    StepRunner r = StepRunner::reportando(QStringLiteral("RegistrarEnvio"));
    Recordset rs;
    if (!r([&] {
            gConexion.AbrirRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs,
                                     Cursor::Dinamico, Bloqueo::Optimista);
        }))
        return;
    if (!r([&] { rs.AddNew(); }))
        return;

    QString para = m_paraRegistro.isEmpty() ? Texto(QStringLiteral("Para")) : m_paraRegistro;
    if (whatsapp) {
        para = txtParaWhatsapp->text();
        para.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        para = gUtilidades.LimpiaTexto(para);
    }
    const QList<QPair<const char *, std::function<QVariant()>>> columnas = {
        {"De", [&] { return QVariant(whatsapp ? gUsuario : Texto(QStringLiteral("De"))); }},
        {"Para", [&] { return QVariant(para); }},
        {"Asunto",
         [&] {
             return QVariant(whatsapp ? QStringLiteral("Enviado Via Whatsapp")
                                      : Texto(QStringLiteral("Asunto")));
         }},
        {"Mensaje",
         [&] {
             return QVariant(whatsapp ? txtMensajeWhatsapp->toPlainText() : Texto(QStringLiteral("Mensaje")));
         }},
        {"Adjunto", [&] { return QVariant(whatsapp ? QString() : txtAttach->text()); }},
        {"CodigoActivador", [&] { return QVariant(CodigoActivador); }},
        {"fechahora", [&] { return QVariant(FechaServidor()); }},
        {"Usuario", [&] { return QVariant(gUsuario); }},
        {"TC", [&] { return QVariant(TC); }},
        {"IdComprobante", [&] { return QVariant(IdComprobante); }},
        {"status", [&] { return QVariant(HayError ? TextoError : QStringLiteral("OK") + m_notaRegistro); }},
        {"Cuenta", [&] { return QVariant(Cuenta); }},
        {"CuentaEmail",
         [&] { return QVariant(whatsapp ? QStringLiteral("Whatsapp") : m_cuenta.UsuarioCorreo); }},
        {"Tipo", [&] { return QVariant(QStringLiteral("E")); }},
    };
    // Each text is cut to its column's width: a long subject, list of addresses or attachment path
    // would have the server refuse the row, and the send would leave no trace.
    for (const auto &columna : columnas) {
        const QString nombre = QString::fromLatin1(columna.first);
        if (!r([&] { rs.AsignarValor(nombre, AjustadoAlCampo(rs, nombre, columna.second())); }))
            return;
    }
    if (!r([&] { rs.Update(); }))
        return;
    r([&] { rs.Close(); });
}

void FrmEnviar::MuestraProgreso(int porcentaje)
{
    lblProgreso->setText(QString::number(porcentaje) + QLatin1Char('%'));
}

void FrmEnviar::AgregaEstado(const QString &texto)
{
    lstEstado->addItem(texto);
    lstEstado->setCurrentRow(lstEstado->count() - 1);
    lstEstado->scrollToBottom();
    lstEstado->clearSelection();
}
