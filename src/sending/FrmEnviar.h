#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "EnvioCorreo.h"
#include "EnvioEnCurso.h"
#include "MarcoContactos.h"
#include "MarcoWhatsapp.h"

class CorreoSmtp;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QVBoxLayout;

// Key of the user's last message in TA_CONFIGURACION: "UM_" + user + program name.
QString ClaveUltimoMensaje();
// The running program is the suite's automatic-invoicing program (installation setting
// "ProgramaFacturacionAutomatica"); the task-timer program (setting "ProgramaTareas").
bool EsProgramaFacturacionAutomatica();
bool EsProgramaTareas();

// What VerificaeMail did with a document of an account.
struct DesenlaceDocumento {
    enum Estado {
        SinRegla,    // not forced, and no active rule for its type: nothing was done
        Detenido,    // the document could not be read or exported (the operator was told): nothing left
        VistaPrevia, // only shown on the screen
        Enviado,     // the mail server took the message, sent at once or from the composer
        NoEnviado,   // the composer was shown (for review, or after an automatic send that did not
                     // leave) and closed without a send that left
    };
    Estado estado = SinRegla;
    // An automatic send that did not leave: why (also in the send log).
    QString motivoAutomatico;
};

// "Formulario Envio de eMail": the composer through which a document leaves the program, by e-mail
// or by WhatsApp Web. Callers set the public members, write into its boxes and show it; the first use
// of a box (or the first showing) runs its load once, which sees the members set before that moment.
//
//   FrmEnviar &f = FrmEnviar::Instancia();
//   f.archAdjunto = archivoRpt;             // before touching any box: the load converts it to PDF
//   f.setTexto("Asunto", titulo);           // loads the window
//   f.MostrarAntes = true;
//   f.exec();                               // returns when the composer is unloaded
//
// The window holds the e-mail layout; the WhatsApp layout and the contact boxes are widgets of their
// own (MarcoWhatsapp, MarcoContactos), whose operations the window's keep their names for; the window
// owns the send in progress, an EnvioEnCurso.
class FrmEnviar : public QDialog
{
    Q_OBJECT

public:
    explicit FrmEnviar(QWidget *parent = nullptr);
    ~FrmEnviar() override;

    // The one composer of the process, created on first use and created anew after an unload.
    static FrmEnviar &Instancia();

    // Members set by callers before the window is used.
    QString IdEvento;          // not empty: a successful send only hides the window, no notice
    bool desdeTablero = false; // kept for callers
    QString NroOT;             // kept for callers
    bool seEnvio = false;      // kept for callers
    bool MostrarAntes = false; // the operator sees the composer before the send
    QString ArchivoWeb;        // HTML file shown in the browser box over the message box
    QString TC;                // document type of the message (log)
    QString IdComprobante;     // document id of the message (log)
    QString Cuenta;            // account code of the message (log)
    bool EnvioManual = false;  // manual mode: the browser box stays hidden
    QString archAdjunto;       // attachment paths ";"-separated; a report file becomes a PDF at load
    QString pTC;               // kept for callers
    QString pIDCPTE;           // kept for callers
    bool pSalir = false;       // true once the window closed or a send finished
    bool pSilencioso = false;  // minimised, and the send shows no message boxes
    QVariant pAutomatico;      // kept for callers

    // Load (runs once; every later call does nothing) and unload (every close, whoever asks).
    void Cargar();
    bool Cargado() const { return m_cargado; }
    void Descargar();
    bool Descargado() const { return m_descargado; }

    // The text-box array "txtfields": "De" (0), "Para" (1), "Asunto" (2), "Mensaje" (3),
    // "RutaImagen" (4). Using it loads the window.
    QList<QWidget *> txtfields();
    QWidget *txtfields(int indice);
    // Text of the box with that DataField (without regard to case); setting it loads the window.
    QString Texto(const QString &campo);
    void setTexto(const QString &campo, const QString &texto);

    // The account read at load (for the send and for tests).
    const CuentaCorreo &CuentaEnvio() const { return m_cuenta; }
    QString CuerpoHtml() const { return m_cuerpoHtml; }
    bool ModoWhatsapp() const;
    // The send is talking to the mail server (on its worker thread): keys, the close box and the
    // boxes wait for it, the "Estado" frame shows how it goes.
    bool EsperandoServidor() const;

    // Public operations of the composer.
    // One upload of a file (SubidaArchivos.h) in the window's silent mode; it loads the window.
    SubidaWeb uploadAdjuntoWeb(const QString &archivoOriginal, const QString &NombreArchivo,
                               const QString &Ext, bool MantenerNombre = false, bool EsContrato = false,
                               bool EsPresupuesto = false);
    // The budget link of the message. Link mode (CambiarLink): the message's link is refreshed for the
    // recipient of "Para". Document mode: the document is exported (unless `Archivo` is given), uploaded
    // to the budget folder, recorded among the account's files, and the message becomes its link;
    // false, with the operator told why, when the export or the upload failed (no link, no record).
    bool ObtenerLink(const QString &Suc, const QString &Nro, const QString &Letra, bool CambiarLink,
                     QString &Archivo, QString &ArchivoAdjunto);
    // A ready HTML page to the account: shown, sent as the message body and attached; the composer is
    // shown without waiting. Raises ErrorSistema when the page or a lookup cannot be read.
    void EnviarMail_Especial(const QString &Cuenta, const QString &Arch);
    void AbrirAdjunto(const QString &QueArchivo, const QVariant &MostrarVentana);
    void GrabarContacto(const QString &EMail, const QString &CuentaContacto, const QString &NombreCuenta);
    long ObtenerIdContacto(const QString &EMail);
    void ActualizaContestado(const QString &Usuario, const QString &UIDL, const QString &CuentaEmail);
    void CargaMensaje();
    void VerificarContacto();
    void Rtf_Html_EliminarTemp(const QString &ruta);
    void RegistrarEnvio(bool HayError, const QString &TextoError, const QString &CodigoActivador,
                        const QVariant &esWhatsapp);
    // E-mails one document of an account: forced, or by the first rule of v_ma_email for its type.
    // Exports it, fills the composer and sends at once (a rule without confirmation, or the last send
    // made with "ENVIO AUTOMATICO") or shows it modally. A failed export stops it with a message. An
    // automatic send that does not leave is told to the operator, logged, and the filled composer is
    // shown to put it right.
    DesenlaceDocumento VerificaeMail(QString &Cuenta, QString &TC, const QString &IdComprobante,
                                     bool &PorPantalla, bool &ForzarEnvio, const QString &eMailFijo);
    // One e-mail send of what the boxes hold; true when the mail server took the message.
    bool EnviarDorvik();
    std::unique_ptr<CorreoSmtp> getDorvik();

    // Operations the composer's callers know by these names, done by the free functions of the same
    // names (SubidaArchivos.h, Whatsapp.h, Imagenes.h) or by the WhatsApp frame.
    void crearArchivo(const QString &ruta, const QString &dato, bool NoAgrega);
    QString GetStringFile(const QString &Value, bool Force);
    bool SubirArchivoHTTPS(const QString &sURL, const QString &sRutaArchivo, const QString &sRutaDestino);
    QString URLEncode(const QString &str);
    QString ColorARGB(const QString &Color);
    void Escalar_Imagen(const QString &Img1, QLabel *Destino);
    void AsignarFoto(const QString &Imagen) { m_whatsapp->AsignarFoto(Imagen); }
    void GeneraThumb(QString &Tmp, const QString &id) { m_whatsapp->GeneraThumb(Tmp, id); }

    // Status list and progress label of the "Estado" frame.
    void MuestraProgreso(int porcentaje);
    void AgregaEstado(const QString &texto);

signals:
    // Every send ends here once, whether or not it left; `automatico`: VerificaeMail sent without the
    // operator; `motivo`: why it did not leave, in one line.
    void EnvioTerminado(bool enviado, bool automatico, const QString &motivo);

public slots:
    void cmdSend_Click();
    void cmdExit_Click();
    void cmdBrowse_Click();
    void CmdAbrir_Click();
    void CmdConsultar_Click();
    void optMetodoEnvio_Click(int Index);
    void Image1_Click();
    void Image2_Click();
    void cmdSalir_Click();
    void txtfields_LostFocus(int Index);
    // The WhatsApp layout's and the contact boxes' own.
    void cmdEnviarWhatsapp_Click() { m_whatsapp->cmdEnviarWhatsapp_Click(); }
    void CmdCopiar_Click() { m_whatsapp->CmdCopiar_Click(); }
    void cmdConsultarContacto_Click() { m_whatsapp->cmdConsultarContacto_Click(); }
    void cmdPegar_Click() { m_whatsapp->cmdPegar_Click(); }
    void CmdBuscar_Click() { m_whatsapp->CmdBuscar_Click(); }
    void imglogo_DblClick() { m_whatsapp->imglogo_DblClick(); }
    void cmdAbrirImg_Click() { m_whatsapp->imglogo_DblClick(); }
    void TxtNombre_GotFocus() { m_contactos->AlEntrar(MarcoContactos::Nombre); }
    void TxtNombre_LostFocus() { m_contactos->AlSalir(MarcoContactos::Nombre); }
    void TxtCargo_GotFocus() { m_contactos->AlEntrar(MarcoContactos::Cargo); }
    void TxtCargo_LostFocus() { m_contactos->AlSalir(MarcoContactos::Cargo); }
    void TxtTelefono_GotFocus() { m_contactos->AlEntrar(MarcoContactos::Telefono); }
    void TxtTelefono_LostFocus() { m_contactos->AlSalir(MarcoContactos::Telefono); }

public:
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    // The window's parts, top to bottom (FrmEnviar.cpp).
    void construye();
    QGroupBox *ConstruyeMetodo();
    QGroupBox *ConstruyeEmail();
    QGroupBox *ConstruyeMensaje();
    QGroupBox *ConstruyeEstado();
    MarcoWhatsapp *ConstruyeWhatsapp();
    void ConstruyeBotones(QVBoxLayout *raiz);
    bool ProcesaTecla(int tecla);
    void CargaCuentaCorreo();

    // A send, from its start to its one ending (FrmEnviarCorreo.cpp). The send button, pressed by the
    // operator or, without them, by VerificaeMail (`automatico`).
    void PulsaEnviar(bool automatico);
    bool Envia(bool automatico, const std::function<void(EnvioEnCurso &)> &cuerpo);
    void EnviaMensaje(EnvioEnCurso &envio);
    void AtiendeRespuesta(EnvioEnCurso &envio, const ResultadoEnvio &r, const MensajeCorreo &m);
    void TerminaEnvio(const EnvioEnCurso &envio);
    void EnvioCorrecto();
    void EnvioFallido();
    void InformaErrorEnvio(const QString &TextoError);
    void FinEnvio();

    // The WhatsApp frame's events: about to act (the load, and what the frame needs of the window), the
    // send address opened or not.
    void AlUsarWhatsapp();
    void WhatsappEnviado(bool abierto);

    // VerificaeMail's steps over one document (FrmEnviarDocumentos.cpp).
    struct DocumentoEnCurso;
    bool DecideElEnvio(DocumentoEnCurso &d);
    bool ExportaElDocumento(DocumentoEnCurso &d);
    bool LlenaElComposer(DocumentoEnCurso &d);
    void EnviaOMuestra(DocumentoEnCurso &d);
    // ObtenerLink's steps.
    bool GeneraDocumentoDelLink(const QString &Suc, const QString &Nro, const QString &Letra,
                                QString &Archivo, QString &ArchivoAdjunto);
    void RegistraArchivoDelLink(bool presupuesto);

    // The send's steps around the widget-free send unit (EnvioCorreo.h).
    DatosCorreo DatosDelEnvio();
    ResultadoEnvio EsperaAlServidor(EnvioEnCurso &envio, CorreoSmtp &correo, const ServidorSmtp &servidor,
                                    const MensajeCorreo &mensaje);
    void AvisaResultado(const ResultadoEnvio &r);
    // What the operator is told of a send that did not leave (the text of AvisaResultado's box).
    QString TextoDelResultado(const ResultadoEnvio &r) const;
    void TerminaEnvioAceptado(EnvioEnCurso &envio, const ResultadoEnvio &r, const MensajeCorreo &m);
    void MuestraEstado(const QString &estado, int porcentaje);
    // The report file handed in becomes the PDF that is attached (the load's step 2).
    void ConvierteReporte();
    void BorraTemporales();

    // The WhatsApp layout shares the window with the e-mail one, at the same height.
    void MuestraDisenio(bool whatsapp);

    // Controls, private: callers use the boxes by field name; tests find a control by its object name
    // (the name of the member, e.g. "cmdSend"; the method options are the array "optMetodoEnvio").
    QLineEdit *txtAttach = nullptr;
    QPushButton *cmdBrowse = nullptr;                     // "Agregar"
    QPushButton *CmdAbrir = nullptr;                      // "Abrir"
    QPushButton *cmdSend = nullptr;                       // "[F2] Enviar Email"
    QPushButton *CmdConsultar = nullptr;                  // "[F5] Consultar"
    QPushButton *cmdExit = nullptr;                       // "[ESC] Salir"
    QCheckBox *chkAutomatico = nullptr;                   // "ENVIO AUTOMATICO"
    QGroupBox *frameMetodo = nullptr;                     // "Método de envío"
    QRadioButton *optMetodoEnvio[2] = {nullptr, nullptr}; // "Email", "Whatsapp"
    QLabel *Image1 = nullptr;                             // "Whatsapp"
    QLabel *Image2 = nullptr;                             // "Email"
    QGroupBox *frameEmail = nullptr;                      // "Datos de email"
    MarcoContactos *m_contactos = nullptr;                // the contact boxes, in "Datos de email"
    QGroupBox *frameMensaje = nullptr;                    // "Mensaje"
    QTextBrowser *WebBrowser = nullptr;
    QGroupBox *frameEstado = nullptr; // "Estado"
    QListWidget *lstEstado = nullptr;
    QLabel *lblProgreso = nullptr;       // "%"
    MarcoWhatsapp *m_whatsapp = nullptr; // "Datos de Whatsapp"

    bool m_cargado = false;
    bool m_descargado = false;
    // The contact check leaves the focus where it goes: "Para" is being left for a box the operator
    // chose with the mouse or a shortcut, or the window is loading (it opens in "Para").
    bool m_focoElegido = false;
    bool m_mostrada = false;             // shown once: the first showing puts the focus in "Para"
    std::optional<EnvioEnCurso> m_envio; // the send that runs, from Envia to its end
    CuentaCorreo m_cuenta;
    QString GeneraLinkPresupuesto;
    QString m_cuerpoHtml;
    bool ConservarTemporales = false;
    QList<QWidget *> m_txtfields;
    QStringList m_temporales;    // files the composer made or took over; removed at unload
    QStringList m_carpetasEnvio; // sending folders of the documents it carries; removed at unload
    QString m_paginaHtml;        // the HTML page given as the message; sent as it is while unchanged
    QString m_pdfFallido;        // the PDF of the report when its export failed, and why
    QString m_motivoPdfFallido;
};
