// The composer's e-mail send around the send unit (EnvioCorreo.h): reading the boxes, the wait for
// the server on a worker thread, what the operator is told of each outcome, the log and the contacts.
#include "Contactos.h"
#include "CorreoSmtp.h"
#include "EnvioEnCurso.h"
#include "FrmEnviar.h"
#include "TrabajoEnHilo.h"
#include "eMailAux.h"

#include "Comprobacion.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "Dialogos.h"
#include "ErrorReporter.h"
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
// (the outcome's addresses or files follow it, one per line) and the icon, under kTituloAviso.
struct AvisoEnvioFallido {
    EstadoEnvio estado;
    const char *texto;
    int botones;
};

const AvisoEnvioFallido kAvisos[] = {
    {EstadoEnvio::SinRemitente, "Por favor escriba el Email De, y vuelva a intentar",
     Botones::IconoInformacion},
    {EstadoEnvio::RemitenteInvalido,
     "La dirección del remitente (De) no es una dirección de correo válida, corríjala y vuelva a intentar:",
     Botones::IconoInformacion},
    {EstadoEnvio::DestinatarioInvalido,
     "No se ha podido agregar los destinatarios el correo con los parametros indicados, verifiquelo y "
     "vuelva a intentarlo",
     Botones::IconoCritico},
    {EstadoEnvio::AdjuntoIlegible,
     "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
     Botones::IconoCritico},
    {EstadoEnvio::SinAutenticar,
     "No se ha podido autenticar en el server SMTP con los parametros indicados\r\nVerifique los puertos "
     "habituales son: 587 465 25 verifique tambien usuario y contraseña\r\ny vuelva a intentarlo",
     Botones::IconoCritico},
    {EstadoEnvio::NoCreado,
     "No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
     Botones::IconoCritico},
    {EstadoEnvio::DireccionNoAscii,
     "El servidor de correo no admite letras con acento ni otros signos antes de la @ de una dirección. "
     "Escriba estas direcciones sin ellos, o use otras:",
     Botones::IconoInformacion},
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

// ---------------------------------------------------------------------------------------------------
// A send from its start to its end

void FrmEnviar::cmdSend_Click()
{
    PulsaEnviar(false);
}

void FrmEnviar::PulsaEnviar(bool automatico)
{
    Cargar();
    gModoEnvio = chkAutomatico->checkState() != Qt::Unchecked ? 1 : 0;
    Envia(automatico, [this](EnvioEnCurso &envio) {
        if (!Texto(QStringLiteral("Asunto")).trimmed().isEmpty())
            return EnviaMensaje(envio);
        const QString aviso = QStringLiteral("Debe informar el asunto del mensaje");
        MsgBox(aviso, Botones::IconoInformacion, QStringLiteral("Aviso al operador!"));
        if (QWidget *w = txtfields(2))
            w->setFocus();
        envio.fin.motivo = aviso;
    });
}

bool FrmEnviar::EnviarDorvik()
{
    Cargar();
    return Envia(false, [this](EnvioEnCurso &envio) { EnviaMensaje(envio); });
}

// The one way a send runs, one at a time: the window makes it here and owns it while `cuerpo` runs it
// and tells how it ended, and TerminaEnvio ends it. The window, if it was unloaded meanwhile, goes once
// the send is over; until then an unload only marks the send (borrarVentana), so the window is there.
bool FrmEnviar::Envia(bool automatico, const std::function<void(EnvioEnCurso &)> &cuerpo)
{
    if (m_envio)
        return false;
    m_envio.emplace(automatico);
    QPointer<FrmEnviar> yo(this);
    cuerpo(*m_envio);
    SUITE_CHECK(yo, return false);
    TerminaEnvio(*m_envio);
    const bool enviado = m_envio->fin.enviado;
    const bool borrarVentana = m_envio->borrarVentana;
    m_envio.reset();
    if (borrarVentana)
        deleteLater();
    return enviado;
}

// The message of the boxes through the send unit: it is built and sent on a worker thread while the
// window shows its state, and each outcome is told to the operator as the tables above (or the
// outcome and log of a message that reached the server) say. Contacts are recorded only once the
// server accepted the message.
void FrmEnviar::EnviaMensaje(EnvioEnCurso &envio)
{
    QPointer<FrmEnviar> yo(this);
    lstEstado->clear();
    lblProgreso->clear();
    // Nothing left: the composer stays open with its data for another attempt.
    const auto noSalio = [&](const ResultadoEnvio &r) {
        AvisaResultado(r);
        envio.fin.motivo = TextoDelResultado(r);
    };

    StepRunner::saltando(QStringLiteral("EnviarDorvik"))([&] {
        // The box shows, sends and remembers the message with its signature on a line of its own.
        const QString mensaje = Texto(QStringLiteral("Mensaje"));
        const QString separado = FirmaEnSuLinea(mensaje, Cfg(QStringLiteral("Nombre")));
        if (separado != mensaje)
            setTexto(QStringLiteral("Mensaje"), separado);
    });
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
        envio.fin.motivo = QStringLiteral("No se encuentra la biblioteca Tavrimo.DLL o la misma no esta "
                                          "registrada correctamente, verifiquelo y vuelva a intentarlo");
        if (!pSilencioso)
            MsgBox(envio.fin.motivo, Botones::IconoCritico, kTituloAviso);
        return;
    }
    const ArmadoCorreo armado = ArmaMensajeCorreo(m_cuenta, datos);
    if (!armado.ok)
        return noSalio(armado.resultado);
    m_cuerpoHtml = armado.mensaje.html;

    envio.fin.intentado = true;
    const ResultadoEnvio r = EsperaAlServidor(envio, *correo, servidor, armado.mensaje);
    if (!yo)
        return;
    if (!r.LlegoAlServidor() && r.estado != EstadoEnvio::NoCreado) {
        cmdSend->setEnabled(true);
        return noSalio(r);
    }
    AtiendeRespuesta(envio, r, armado.mensaje);
}

// The mail server answered (or the message could not be made): the send reached its talk with the
// server, which closes the window afterwards.
void FrmEnviar::AtiendeRespuesta(EnvioEnCurso &envio, const ResultadoEnvio &r, const MensajeCorreo &m)
{
    EnvioEnCurso::Fin &fin = envio.fin;
    fin.conServidor = true;
    fin.registrado = r.estado != EstadoEnvio::NoCreado;
    fin.enviado = r.estado == EstadoEnvio::Enviado || r.estado == EstadoEnvio::EnviadoEnParte;
    if (r.estado == EstadoEnvio::NoCreado) {
        AvisaResultado(r);
        fin.motivo = TextoDelResultado(r);
    } else if (fin.enviado) {
        TerminaEnvioAceptado(envio, r, m);
    } else if (r.detalle.isEmpty()) {
        EnvioFallido();
        fin.motivo = kEnvioFallido;
    } else {
        InformaErrorEnvio(r.detalle);
        fin.motivo = r.detalle;
    }
}

// Every ending of a send, sent or not, in this order: the "Estado" frame ends with how the send ended
// (after the status lines the worker posted before it ended), an automatic send that did not leave is
// logged when its outcome was not, the outcome goes to whoever waits for it, and a send that talked to
// the mail server closes the window, except an automatic one that did not leave: its window stays,
// filled, for the operator.
void FrmEnviar::TerminaEnvio(const EnvioEnCurso &envio)
{
    const EnvioEnCurso::Fin &fin = envio.fin;
    const QString motivo = EnUnaLinea(fin.motivo);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (fin.enviado) {
        if (lstEstado->count() == 0 || lstEstado->item(lstEstado->count() - 1)->text() != kMensajeEnviado)
            AgregaEstado(kMensajeEnviado);
    } else {
        lblProgreso->clear();
        AgregaEstado(QStringLiteral("No se envió el mensaje: ") + motivo);
        // A message that went to the mail component and did not leave (the server unreachable, its
        // certificate not trusted, the login refused...) is found later in the mail log and in
        // SVERR.LOG, whether the operator sent it or it went by itself. A manual send the boxes
        // stopped before (no subject, an address that is none) is only told to the operator.
        const bool aRegistrar = envio.automatico || fin.intentado;
        if (aRegistrar && !fin.registrado)
            RegistrarEnvio(true,
                           motivo.startsWith(kEnvioFallido) ? motivo
                                                            : kEnvioFallido + QStringLiteral(": ") + motivo,
                           QString(), false);
        if (aRegistrar || fin.registrado) {
            const QString para =
                envio.paraRegistro.isEmpty() ? Texto(QStringLiteral("Para")) : envio.paraRegistro;
            AnotaError(QStringLiteral("EnviarDorvik"), QStringLiteral("No se envió el correo \"") +
                                                           EnUnaLinea(Texto(QStringLiteral("Asunto"))) +
                                                           QStringLiteral("\" a ") + EnUnaLinea(para) +
                                                           QStringLiteral(": ") + motivo);
        }
    }
    emit EnvioTerminado(fin.enviado, envio.automatico, motivo);
    if (!fin.conServidor)
        return;
    if (!fin.enviado && envio.automatico) {
        cmdSend->setEnabled(true);
        return;
    }
    QPointer<FrmEnviar> yo(this);
    FinEnvio();
    if (yo)
        Descargar();
}

// The send itself runs on a worker thread; meanwhile the window paints, shows the send's state in its
// "Estado" frame, and keeps what the operator could change (and its close) until the server answered.
ResultadoEnvio FrmEnviar::EsperaAlServidor(EnvioEnCurso &envio, CorreoSmtp &correo,
                                           const ServidorSmtp &servidor, const MensajeCorreo &mensaje)
{
    cmdSend->setEnabled(false);
    lstEstado->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<QWidget *> enEspera{frameMetodo, frameEmail, frameMensaje, CmdConsultar, cmdExit};
    for (QWidget *w : enEspera)
        w->setEnabled(false);
    envio.esperandoServidor = true;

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
        EnHiloSinBloquear([&] { return EnviaCorreo(correo, servidor, cuenta, mensaje, aviso); });

    QApplication::restoreOverrideCursor();
    envio.esperandoServidor = false;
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
void FrmEnviar::TerminaEnvioAceptado(EnvioEnCurso &envio, const ResultadoEnvio &r, const MensajeCorreo &m)
{
    if (m.seleccionMultiple)
        envio.paraRegistro = r.aceptados.join(QStringLiteral("; "));
    if (!r.rechazados.isEmpty())
        envio.notaRegistro = QStringLiteral(" - Rechazados: ") + r.rechazados.join(QStringLiteral("; "));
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
            ::GrabarContacto(direccion, una ? m_contactos->Valor(MarcoContactos::Nombre) : QString(),
                             una ? m_contactos->Valor(MarcoContactos::Cargo) : QString(),
                             una ? m_contactos->Valor(MarcoContactos::Telefono) : QString(), QString(),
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
        Aviso a{QString::fromUtf8(f.texto), f.botones, kTituloAviso};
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
    if (gDestinatarios.size() - 1 >= 2 || (m_envio && !m_envio->notaRegistro.isEmpty())) {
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

    // What the send in progress adds to the boxes' texts: a lookup's addresses, the refused ones.
    const QString paraRegistro = m_envio ? m_envio->paraRegistro : QString();
    const QString notaRegistro = m_envio ? m_envio->notaRegistro : QString();
    QString para = paraRegistro.isEmpty() ? Texto(QStringLiteral("Para")) : paraRegistro;
    if (whatsapp) {
        para = m_whatsapp->Numero();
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
         [&] { return QVariant(whatsapp ? m_whatsapp->Mensaje() : Texto(QStringLiteral("Mensaje"))); }},
        {"Adjunto", [&] { return QVariant(whatsapp ? QString() : txtAttach->text()); }},
        {"CodigoActivador", [&] { return QVariant(CodigoActivador); }},
        {"fechahora", [&] { return QVariant(FechaServidor()); }},
        {"Usuario", [&] { return QVariant(gUsuario); }},
        {"TC", [&] { return QVariant(TC); }},
        {"IdComprobante", [&] { return QVariant(IdComprobante); }},
        {"status", [&] { return QVariant(HayError ? TextoError : QStringLiteral("OK") + notaRegistro); }},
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
