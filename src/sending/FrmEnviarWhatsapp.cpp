// The composer's WhatsApp layout, the upload of its attachments and its pictures.
#include "FrmEnviar.h"
#include "FrmImgNew.h"
#include "Imagenes.h"
#include "SubidaArchivos.h"
#include "Whatsapp.h"

#include "DialogoArchivos.h"
#include "Dialogos.h"
#include "ErrorSistema.h"
#include "Formatos.h"
#include "SqlBuilders.h"
#include "StepRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

// The WhatsApp text box keeps CR LF line breaks as the rest of the composer does.
QString TextoMensaje(const QPlainTextEdit *caja)
{
    return caja->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void AgregaLink(QPlainTextEdit *caja, const QString &link)
{
    if (link.isEmpty())
        return;
    QString t = TextoMensaje(caja) + kCrLf + QStringLiteral("Link del documento : ") + link;
    caja->setPlainText(t.replace(kCrLf, QStringLiteral("\n")));
}

QImage ImagenDe(const QLabel *etiqueta)
{
    return etiqueta->pixmap().toImage();
}

// Both layouts keep the window's height (10635 twips).
constexpr int kAltoVentana = 709;
} // namespace

// ---- layouts --------------------------------------------------------------------------------------

// The WhatsApp layout shares the window with the e-mail one. Done once: the waiting panel floats over
// the window rather than making it taller, and the text and the picture preview share the frame's room.
void FrmEnviar::PreparaLayoutWhatsapp()
{
    if (property("layoutWhatsappListo").toBool())
        return;
    setProperty("layoutWhatsappListo", true);
    if (layout())
        layout()->removeWidget(frmEspera);
    if (auto *grilla = qobject_cast<QGridLayout *>(frameWhatsapp->layout())) {
        grilla->setRowStretch(2, 3); // the text
        grilla->setRowStretch(6, 2); // the picture preview
    }
    PicLogo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    PicLogo->setMinimumHeight(150);
    PicLogo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// "SUBIENDO ARCHIVO": over the top of the WhatsApp text (1920 twips from the window's top), above
// everything, and painted before the work starts.
void FrmEnviar::MuestraEspera(bool visible)
{
    PreparaLayoutWhatsapp();
    if (visible) {
        frmEspera->adjustSize();
        frmEspera->setGeometry(frameWhatsapp->x(), 128, frameWhatsapp->width(), frmEspera->height());
        frmEspera->raise();
    }
    frmEspera->setVisible(visible);
    if (visible)
        QApplication::processEvents();
}

// The frames just shown or hidden are laid out first, so the height set here is the one that stays.
void FrmEnviar::AjustaAlto()
{
    if (layout())
        layout()->activate();
    resize(width(), kAltoVentana);
}

// The e-mail buttons belong to the e-mail layout: the WhatsApp frame has its own.
void FrmEnviar::MuestraBotonesEmail(bool visible)
{
    for (QWidget *b : {static_cast<QWidget *>(cmdSend), static_cast<QWidget *>(CmdConsultar),
                       static_cast<QWidget *>(cmdExit)})
        b->setVisible(visible);
}

// ---- upload road --------------------------------------------------------------------------------

QString FrmEnviar::uploadAdjuntoWeb(const QString &archivoOriginal, const QString &NombreArchivo,
                                    const QString &Ext, bool MantenerNombre, bool EsContrato,
                                    bool EsPresupuesto)
{
    Cargar();
    return ::uploadAdjuntoWeb(pSilencioso, LinkAdjuntoWeb, archivoOriginal, NombreArchivo, Ext,
                              MantenerNombre, EsContrato, EsPresupuesto);
}

void FrmEnviar::crearArchivo(const QString &ruta, const QString &dato, bool NoAgrega)
{
    ::crearArchivo(ruta, dato, NoAgrega);
}

QString FrmEnviar::GetStringFile(const QString &Value, bool Force)
{
    return ::GetStringFile(Value, Force);
}

bool FrmEnviar::SubirArchivoHTTPS(const QString &sURL, const QString &sRutaArchivo,
                                  const QString &sRutaDestino)
{
    return ::SubirArchivoHTTPS(sURL, sRutaArchivo, sRutaDestino);
}

QString FrmEnviar::URLEncode(const QString &str)
{
    return ::URLEncode(str);
}

QString FrmEnviar::ColorARGB(const QString &Color)
{
    return ::ColorARGB(Color);
}

// ---- WhatsApp layout ----------------------------------------------------------------------------

void FrmEnviar::optMetodoEnvio_Click(int Index)
{
    Cargar();
    const bool whatsapp = Index == 1;
    StepRunner r = StepRunner::saltando(QStringLiteral("optMetodoEnvio_Click"));
    if (!whatsapp) {
        r([&] {
            setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
            frameWhatsapp->setVisible(false);
            frameEmail->setVisible(true);
            frameMensaje->setVisible(true);
            frameEstado->setVisible(true);
            MuestraBotonesEmail(true);
            AjustaAlto();
        });
        return;
    }
    r([&] {
        LinkAdjuntoWeb.clear();
        frameWhatsapp->setVisible(true);
        frameEmail->setVisible(false);
        frameMensaje->setVisible(false);
        frameEstado->setVisible(false);
        MuestraBotonesEmail(false);
        PreparaLayoutWhatsapp();
        AjustaAlto();
        setWindowTitle(QStringLiteral("Formulario Envio de Whatsapp"));
        MuestraEspera(true);
    });
    r([&] {
        if (archAdjunto.isEmpty())
            archAdjunto = txtAttach->text();
    });
    r([&] {
        SubeAdjuntosWhatsapp(
            LinkAdjuntoWeb, archAdjunto, TC, IdComprobante, QDate::currentDate(),
            [this](QString &link, const QString &archivo, const QString &nombre, const QString &ext) {
                ::uploadAdjuntoWeb(pSilencioso, link, archivo, nombre, ext, false, false, false);
            });
    });
    r([&] { MuestraEspera(false); });
    r([&] {
        const QString texto =
            TextoWhatsapp(Texto(QStringLiteral("mensaje")), Texto(QStringLiteral("Asunto")), LinkAdjuntoWeb);
        txtMensajeWhatsapp->setPlainText(QString(texto).replace(kCrLf, QStringLiteral("\n")));
    });
}

void FrmEnviar::cmdEnviarWhatsapp_Click()
{
    Cargar();
    const QString numero = txtParaWhatsapp->text();
    const QString texto = TextoMensaje(txtMensajeWhatsapp);
    const QString aviso = ValidaEnvioWhatsapp(numero, texto);
    if (!aviso.isEmpty()) {
        MsgBox(aviso, Botones::OK + Botones::IconoInformacion, QStringLiteral("Aviso"));
        return;
    }
    const bool abierto = AbrirWhatsapp(DireccionWhatsapp(numero, texto));
    // A send whose address could not be opened is logged as failed, not as sent.
    const QString error = abierto ? QString() : QStringLiteral("No se pudo abrir WhatsApp Web");
    RegistrarEnvio(!abierto, error, QString(), true);
    if (!abierto)
        MsgBox(error, Botones::OK + Botones::IconoInformacion, QStringLiteral("Aviso"));
    pSalir = true;
}

void FrmEnviar::CmdCopiar_Click()
{
    StepRunner::saltando(QStringLiteral("CmdCopiar_Click"))(
        [&] { CopiaTextoWhatsapp(TextoMensaje(txtMensajeWhatsapp), lblAviso); });
}

void FrmEnviar::cmdConsultarContacto_Click()
{
    StepRunner::saltando(QStringLiteral("cmdConsultarContacto_Click"))(
        [&] { txtParaWhatsapp->setText(ConsultaNumeroWhatsapp(Cuenta)); });
}

// ---- pictures -----------------------------------------------------------------------------------

void FrmEnviar::cmdPegar_Click()
{
    Cargar();
    StepRunner r = StepRunner::reportando(QStringLiteral("Click"));
    MuestraEspera(true);
    QString id;
    QString tmp;
    QImage imagen;
    bool valida = true;
    const bool sigue = r.pasos({
        [&] { id = IdImagen(FechaServidor()); },
        [&] {
            const QClipboard *portapapeles = QApplication::clipboard();
            imagen = portapapeles ? portapapeles->image() : QImage();
            valida = !imagen.isNull();
        },
        [&] {
            if (!valida)
                return;
            tmp = RutaTemporalImagen(id);
            QDir().mkpath(QFileInfo(tmp).path());
            QString error;
            if (!GuardaImagen(imagen, tmp, "JPG", 95, &error))
                throw ErrorSistema(75, error, QStringLiteral("cmdPegar"));
            imagen = QImage(tmp);
            imglogo->setPixmap(QPixmap::fromImage(imagen));
            ::Escalar_Imagen(imagen, PicLogo);
        },
    });
    if (!valida) {
        MuestraEspera(false);
        MsgBox(QStringLiteral("Imagen no válida"), Botones::OK + Botones::IconoCritico,
               QStringLiteral("Aviso"));
        return;
    }
    if (sigue && !tmp.isEmpty()) {
        r([&] { GeneraThumb(tmp, id); });
        r([&] { AgregaLink(txtMensajeWhatsapp, LinkAdjuntoWeb); });
    }
    MuestraEspera(false);
}

void FrmEnviar::CmdBuscar_Click()
{
    Cargar();
    // A failure of the search is reported; the window keeps what it had.
    StepRunner::reportando(QStringLiteral("CmdBuscar_Click"))([&] {
        DialogoArchivos dialogo;
        dialogo.Filter = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
        dialogo.DialogTitle = QStringLiteral("Buscar Archivos");
        dialogo.FilterIndex = 1;
        dialogo.Opcion = true;
        const QString ruta = dialogo.ShowOpen();
        if (ruta.isEmpty())
            return;
        setTexto(QStringLiteral("RutaImagen"), ruta.trimmed());
        AsignarFoto(ruta);
        const QString id = IdImagen(FechaServidor());
        QString tmp = RutaTemporalImagen(id);
        QDir().mkpath(QFileInfo(tmp).path());
        QString error;
        if (!GuardaImagen(ImagenDe(imglogo), tmp, "JPG", 95, &error))
            throw ErrorSistema(75, error, QStringLiteral("CmdBuscar"));
        const QImage guardada(tmp);
        imglogo->setPixmap(QPixmap::fromImage(guardada));
        ::Escalar_Imagen(guardada, PicLogo);
        GeneraThumb(tmp, id);
        AgregaLink(txtMensajeWhatsapp, LinkAdjuntoWeb);
        AsignarFoto(ruta);
    });
}

void FrmEnviar::AsignarFoto(const QString &Imagen)
{
    Cargar();
    try {
        if (ExisteArchivo(Imagen)) {
            const QImage imagen(Imagen);
            if (imagen.isNull())
                throw ErrorSistema(481, QStringLiteral("Imagen no válida"), QStringLiteral("AsignarFoto"));
            imglogo->setPixmap(QPixmap::fromImage(imagen));
            imglogo->setToolTip(Imagen);
            ::Escalar_Imagen(imagen, PicLogo);
        } else {
            imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        }
        imglogo->update();
    } catch (const ErrorSistema &e) {
        if (!pSilencioso)
            MsgBox(e.Descripcion, Botones::OK + Botones::IconoCritico,
                   QStringLiteral("Aviso al operador!!!"));
        imglogo->clear();
    }
}

void FrmEnviar::GeneraThumb(QString &Tmp, const QString &id)
{
    Cargar();
    MuestraEspera(true);
    if (::GeneraThumb(Tmp, id, pSilencioso, LinkAdjuntoWeb))
        setTexto(QStringLiteral("RutaImagen"), Tmp);
    MuestraEspera(false);
}

void FrmEnviar::Escalar_Imagen(const QString &Img1, QLabel *Destino)
{
    ::Escalar_Imagen(QImage(Img1), Destino);
}

void FrmEnviar::imglogo_DblClick()
{
    Cargar();
    const QString ruta = Texto(QStringLiteral("RutaImagen"));
    if (ruta.isEmpty())
        return;
    FrmImgNew visor(this);
    visor.pImagen = ruta;
    visor.exec();
}

void FrmEnviar::cmdAbrirImg_Click()
{
    imglogo_DblClick();
}
