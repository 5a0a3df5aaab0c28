#pragma once

#include <QGroupBox>
#include <QString>
#include <optional>

#include "SubidaArchivos.h"

class QImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The composer's WhatsApp layout, the frame "Datos de Whatsapp": the number (with the account's own
// beside it), the text that carries the attachments' links, its copy to the clipboard, the number
// lookup among the account's contacts, and the picture that goes with the message (pasted or searched,
// previewed, thumbnailed and uploaded). While something uploads, the frame's "SUBIENDO ARCHIVO" panel
// floats over the window. The window shows the frame in place of its e-mail frames, hears its events
// (Usado, Enviado, Salir) and sets on it the little it needs: the silent mode and the account.
class MarcoWhatsapp : public QGroupBox
{
    Q_OBJECT

public:
    // `parent` is the window: the waiting panel floats over it.
    explicit MarcoWhatsapp(QWidget *parent);

    // The window's silent mode, which the uploads and the picture's load obey.
    void setSilencioso(bool silencioso) { m_silencioso = silencioso; }
    // The account of the message, whose contacts the number lookup lists.
    void setCuenta(const QString &cuenta) { m_cuenta = cuenta; }
    // The hidden box with the picture's path: the window's box "RutaImagen".
    QLineEdit *RutaImagen() const { return m_rutaImagen; }
    // The number box, and the text box as it is typed (the log keeps both as they stand).
    QString Numero() const;
    QString Mensaje() const;
    // The account's own WhatsApp number, into the number box and beside it.
    void MuestraNumeroCuenta(const QString &numero);

    // The switch to this layout, in the steps the window runs one by one: the attachments' link
    // cleared and the waiting panel up; the attachments uploaded; the panel down; the text written from
    // the e-mail's message and subject. A station that does not upload shows no panel and uploads
    // nothing, silently.
    void ComienzaSubida();
    void SubeAdjuntos(const QString &adjuntos, const QString &TC, const QString &IdComprobante);
    void MuestraEspera(bool visible);
    // What the dispatcher is told on a station that does not upload, when `adjuntos` (";"-separated)
    // names documents: the message goes without them, and where they are to send them otherwise.
    // Empty when there is nothing to tell.
    static QString AvisoSinSubidas(const QString &adjuntos);
    void EscribeTexto(const QString &mensaje, const QString &asunto);

    // The picture: shown from a file; its thumbnail made and uploaded (see ::GeneraThumb), which
    // returns the upload's outcome when the thumbnail was made.
    void AsignarFoto(const QString &Imagen);
    std::optional<SubidaWeb> GeneraThumb(QString &Tmp, const QString &id);

signals:
    // The frame is about to act (a control of it, or the attachments' upload): the window loads (the
    // first use of a control runs its load) and sets on the frame what it needs, as it stands now.
    void Usado();
    // The send address was opened, or could not be: the window logs the send and says so.
    void Enviado(bool abierto);
    // The frame's exit button.
    void Salir();

public slots:
    void cmdEnviarWhatsapp_Click();
    void CmdCopiar_Click();
    void cmdConsultarContacto_Click();
    void cmdPegar_Click();
    void CmdBuscar_Click();
    void imglogo_DblClick();

protected:
    // A double click on the picture opens the viewer.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    void ConstruyeEspera(QWidget *ventana);
    void Conecta();
    void GuardaTemporal(const QImage &imagen, const QString &tmp, const QString &origen);

    bool m_silencioso = false;
    QString m_cuenta;
    // The attachments' link text (or their upload's error text), which the WhatsApp text carries.
    QString m_linkAdjuntos;

    // Controls; tests and the window find each by its object name, the name of its member.
    QLineEdit *txtParaWhatsapp = nullptr;
    QLabel *LblMailWSapp = nullptr; // the account's own WhatsApp number
    QPlainTextEdit *txtMensajeWhatsapp = nullptr;
    QPushButton *CmdCopiar = nullptr;
    QLabel *lblAviso = nullptr;      // "COPIADO"
    QLabel *lblSinSubidas = nullptr; // on a station that does not upload: the document does not go
    QPushButton *cmdEnviarWhatsapp = nullptr;
    QPushButton *cmdConsultarContacto = nullptr;
    QPushButton *cmdSalir = nullptr;
    QLabel *PicLogo = nullptr; // the preview, fitted
    QLabel *imglogo = nullptr; // the picture as it is, hidden
    QPushButton *cmdPegar = nullptr;
    QPushButton *CmdBuscar = nullptr;
    QPushButton *cmdAbrirImg = nullptr;
    QLineEdit *m_rutaImagen = nullptr;
    QGroupBox *frmEspera = nullptr; // "SUBIENDO ARCHIVO", a child of the window
};
