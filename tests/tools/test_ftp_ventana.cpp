/*
 * Drives the FTP main window against a local test server: each test opens the form, types server,
 * user and key into its boxes, and calls its click handlers directly, as the operator would. The
 * window's answers are read from its title, its list rows and the message boxes it records in
 * `dialogos`, while `dialogos.files`, `answers` and `inputs` script the replies to save dialogs,
 * yes/no questions and text prompts. The results are then checked on the server's disk through
 * `servidor.local` and on the local side through `enLocal` and `archivosLocales`. The slow variant
 * caps the server so long transfers and listings stay in progress long enough to be cancelled or
 * closed.
 */
#include "AjustesUsuario.h"
#include "ClienteFtp.h"
#include "EntornoFtp.h"
#include "FrmMsg.h"
#include "Utilidades.h"
#include "cFTP.h"
#include "frmMainFTP.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

class VentanaFtp : public EntornoFtp
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so `servidor.raiz()` exists before the folders and files are
        // made in it.
        EntornoFtp::SetUp();
        QDir(servidor.raiz()).mkpath(QStringLiteral("Docs"));
        QDir(servidor.raiz()).mkpath(QStringLiteral("Vacia"));
        GrabaBytes(servidor.local(QStringLiteral("/Docs/dentro.txt")), "d");
        // "Hola, servidor." is 15 bytes, the size the listing and the download tests later expect
        // for this file.
        GrabaBytes(servidor.local(QStringLiteral("/leeme.txt")), "Hola, servidor.");
        GrabaBytes(servidor.local(QStringLiteral("/x.txt")), "x");
    }
    std::unique_ptr<frmMainFTP> abrir()
    {
        auto v = std::make_unique<frmMainFTP>();
        v->show();
        return v;
    }
    QString servidorTexto() const { return QStringLiteral("127.0.0.1:%1").arg(servidor.puerto()); }
    void conectar(frmMainFTP &v)
    {
        v.txtServer->setText(servidorTexto());
        v.txtUser->setText(servidor.usuario());
        v.txtPassword->setText(servidor.clave());
        // The handler returns only after the login and first listing. An ASSERT failure inside
        // this helper ends only the helper, so the calling test goes on.
        v.cmdConnect_Click();
        ASSERT_TRUE(v.windowTitle().startsWith(QStringLiteral("Conectado a ")))
            << v.windowTitle().toStdString();
    }
    static QStringList filas(const frmMainFTP &v)
    {
        QStringList t;
        for (int i = 0; i < v.lv->topLevelItemCount(); ++i)
            t << v.lv->topLevelItem(i)->text(0);
        return t;
    }
    static QTreeWidgetItem *fila(const frmMainFTP &v, const QString &nombre)
    {
        // Matches the shown text of column 0 exactly, so names the window escapes must be looked
        // up in their escaped form.
        const auto encontradas = v.lv->findItems(nombre, Qt::MatchExactly);
        return encontradas.isEmpty() ? nullptr : encontradas.first();
    }
    static void elegir(frmMainFTP &v, const QString &nombre)
    {
        QTreeWidgetItem *f = fila(v, nombre);
        ASSERT_NE(f, nullptr) << nombre.toStdString();
        // Clearing first leaves exactly one selected row, the one the handlers act on.
        v.lv->clearSelection();
        f->setSelected(true);
    }
};

TEST_F(VentanaFtp, AbreConLosAjustesGuardadosEnModoPasivoBinario)
{
    // Stores the password through Encripta so the window must decrypt it to fill the box.
    ASSERT_TRUE(
        GrabaAjustes(frmMainFTP::kAplicacion, frmMainFTP::kSeccion,
                     {{QStringLiteral("Server"), QStringLiteral("ftp.empresa.com.ar")},
                      {QStringLiteral("User"), QStringLiteral("ventas")},
                      {QStringLiteral("Password"), gUtilidades.Encripta(QStringLiteral("s3creta"))}}));
    auto v = abrir();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("No Conectado."));
    EXPECT_EQ(v->txtServer->text(), QStringLiteral("ftp.empresa.com.ar"));
    EXPECT_EQ(v->txtUser->text(), QStringLiteral("ventas"));
    EXPECT_EQ(v->txtPassword->text(), QStringLiteral("s3creta"));
    EXPECT_EQ(v->txtPassword->echoMode(), QLineEdit::Password);
    // A fresh window starts in passive, binary mode, and the radio buttons mirror the client's
    // state both ways.
    EXPECT_TRUE(v->mFTP->ModoPasivo());
    EXPECT_FALSE(v->mFTP->TransferenciaAscii());
    EXPECT_TRUE(v->optPassive->isChecked());
    EXPECT_TRUE(v->optBin->isChecked());
    EXPECT_FALSE(v->pb->isVisible());
    v->optActive->click();
    EXPECT_FALSE(v->mFTP->ModoPasivo());
    v->optAscii->click();
    EXPECT_TRUE(v->mFTP->TransferenciaAscii());

    // A value stored before passwords were encrypted is taken as it is.
    ASSERT_TRUE(GrabaAjustes(frmMainFTP::kAplicacion, frmMainFTP::kSeccion,
                             {{QStringLiteral("Password"), QStringLiteral("vieja")}}));
    // The temporary window is destroyed at the end of this statement; only the password box it
    // loaded is checked.
    EXPECT_EQ(abrir()->txtPassword->text(), QStringLiteral("vieja"));
}

TEST_F(VentanaFtp, ConectarListaLaRaizYGuardaLosAjustesSinLaClaveEnClaro)
{
    auto v = abrir();
    conectar(*v);
    EXPECT_TRUE(v->windowTitle().startsWith(QStringLiteral("Conectado a ") + servidorTexto() +
                                            QStringLiteral(" como operador a la hora: ")));
    EXPECT_EQ(v->TxtDir->text(), QStringLiteral("/"));
    QStringList esperadas = {QStringLiteral(".."), QStringLiteral("Docs"), QStringLiteral("Vacia"),
                             QStringLiteral("leeme.txt"), QStringLiteral("x.txt")};
    QStringList vistas = filas(*v);
    ASSERT_FALSE(vistas.isEmpty());
    EXPECT_EQ(vistas.first(), QStringLiteral(".."));
    // Only ".." has a fixed place; the server's order for the other rows is not relied on, so they
    // are sorted before comparing.
    std::sort(vistas.begin() + 1, vistas.end());
    EXPECT_EQ(vistas, esperadas);

    const QTreeWidgetItem *docs = fila(*v, QStringLiteral("Docs"));
    // Directories show a marker in the size column and leave date and permissions empty.
    EXPECT_EQ(docs->text(1), QStringLiteral("< DIRECTORIO >"));
    EXPECT_EQ(docs->text(2), QString());
    EXPECT_EQ(docs->text(3), QString());
    const QTreeWidgetItem *leeme = fila(*v, QStringLiteral("leeme.txt"));
    EXPECT_EQ(leeme->text(1), QStringLiteral("15"));
    EXPECT_EQ(leeme->text(2),
              FechaHoraGeneral(QFileInfo(servidor.local(QStringLiteral("/leeme.txt"))).lastModified()));
    EXPECT_EQ(leeme->text(3), QStringLiteral(" -  -  -  -  N  -  -  -  - "));
    EXPECT_FALSE(leeme->icon(0).isNull());

    const QByteArray ajustes = LeeBytes(ArchivoAjustes(frmMainFTP::kAplicacion));
    EXPECT_TRUE(ajustes.contains("Server=" + servidorTexto().toLatin1()));
    EXPECT_TRUE(ajustes.contains("User=operador"));
    // The key in clear must not appear anywhere in the settings file, yet decrypting the stored
    // value must give it back.
    EXPECT_FALSE(ajustes.contains(servidor.clave().toLatin1()));
    const QString guardada =
        LeeAjuste(frmMainFTP::kAplicacion, frmMainFTP::kSeccion, QStringLiteral("Password"));
    EXPECT_EQ(gUtilidades.Desencripta(guardada), servidor.clave());
    EXPECT_TRUE(dialogos.shown.empty());

    v->cmdDisconnect_Click();
    // The title after a disconnect has no final period, unlike the one a new window shows.
    EXPECT_EQ(v->windowTitle(), QStringLiteral("No Conectado"));
    EXPECT_EQ(v->lv->topLevelItemCount(), 0);
}

TEST_F(VentanaFtp, IngresoRechazadoNoGuardaNada)
{
    auto v = abrir();
    v->txtServer->setText(servidorTexto());
    v->txtUser->setText(servidor.usuario());
    v->txtPassword->setText(QStringLiteral("equivocada"));
    v->cmdConnect_Click();
    // A rejected login produces exactly one critical box and must not create the settings file at
    // all.
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("No se pudo conectar"));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::IconoCritico);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("No Conectado."));
    EXPECT_FALSE(QFile::exists(ArchivoAjustes(frmMainFTP::kAplicacion)));
}

TEST_F(VentanaFtp, BorrarPreguntaYDiceLoQueHizo)
{
    auto v = abrir();
    conectar(*v);
    // ".." cannot be deleted; no question is even asked.
    elegir(*v, QStringLiteral(".."));
    v->cmdDelete_Click();
    EXPECT_TRUE(dialogos.shown.empty());

    elegir(*v, QStringLiteral("x.txt"));
    // Scripts the answer to the confirmation question; the second box is the report of what was
    // done.
    dialogos.answers = {Respuesta::Si};
    v->cmdDelete_Click();
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("Esta usted seguro que desea eliminarx.txt?"));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Delete?"));
    EXPECT_EQ(dialogos.shown[0].buttons, Botones::IconoPregunta + Botones::SiNo);
    EXPECT_EQ(dialogos.shown[1].text, QStringLiteral("El Archivo x.txt fue eliminado correctamente."));
    EXPECT_FALSE(QFile::exists(servidor.local(QStringLiteral("/x.txt"))));
    // A successful delete refreshes the list, so the row is gone.
    EXPECT_EQ(fila(*v, QStringLiteral("x.txt")), nullptr);

    elegir(*v, QStringLiteral("Vacia"));
    dialogos.shown.clear();
    dialogos.answers = {Respuesta::Si};
    v->cmdDelete_Click();
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_EQ(dialogos.shown[1].text, QStringLiteral("El directorio Vacia fue eliminado correctamente"));
    EXPECT_FALSE(QDir(servidor.local(QStringLiteral("/Vacia"))).exists());

    // Answering No changes nothing; a failure shows the server's reply and keeps the list.
    elegir(*v, QStringLiteral("leeme.txt"));
    dialogos.shown.clear();
    dialogos.answers = {Respuesta::No};
    v->cmdDelete_Click();
    EXPECT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(QFile::exists(servidor.local(QStringLiteral("/leeme.txt"))));
    // The file is removed behind the window's back, so the next delete gets an FTP 550 error
    // reply. That reply is shown as is and the list is kept.
    QFile::remove(servidor.local(QStringLiteral("/leeme.txt")));
    dialogos.shown.clear();
    dialogos.answers = {Respuesta::Si};
    v->cmdDelete_Click();
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_TRUE(dialogos.shown[1].text.startsWith(QStringLiteral("550 ")))
        << dialogos.shown[1].text.toStdString();
    EXPECT_NE(fila(*v, QStringLiteral("leeme.txt")), nullptr);
}

TEST_F(VentanaFtp, BajadaYSubidaPorElDialogoDeArchivos)
{
    auto v = abrir();
    conectar(*v);
    bool barraVisible = false;
    // Samples the bar and the cancel button while progress events arrive, proving both are shown
    // during the transfer and hidden after it.
    QObject::connect(v->mFTP, &cFTP::FileTransferProgress,
                     [&] { barraVisible = v->pb->isVisible() && v->cmdCancelar->isVisible(); });
    elegir(*v, QStringLiteral("leeme.txt"));
    // Scripts the save dialog's answer to this path.
    dialogos.files = {enLocal(QStringLiteral("bajado.txt"))};
    v->cmdDownload_Click();
    EXPECT_EQ(LeeBytes(enLocal(QStringLiteral("bajado.txt"))), QByteArray("Hola, servidor."));
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.startsWith(QStringLiteral("Bajada completada en ")));
    EXPECT_TRUE(dialogos.shown[0].text.endsWith(QStringLiteral(" Segundos.")));
    EXPECT_TRUE(barraVisible);
    EXPECT_FALSE(v->pb->isVisible());
    // The message window's bar takes the file size as its maximum: 15 bytes for this file.
    EXPECT_EQ(FrmMsg::Instancia()->pb->maximum(), 15);

    // The bar of the last event of a transfer is left as it was.
    barraVisible = false;
    // Uploads 1000 bytes, so the form's bar maximum becomes 1000.
    GrabaBytes(enLocal(QStringLiteral("subir.bin")), DatosPrueba(1000));
    dialogos.files = {enLocal(QStringLiteral("subir.bin"))};
    v->cmdUpload_Click();
    EXPECT_EQ(LeeBytes(servidor.local(QStringLiteral("/subir.bin"))), DatosPrueba(1000));
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_TRUE(dialogos.shown[1].text.startsWith(QStringLiteral("Subida de archivos completa en ")));
    EXPECT_TRUE(dialogos.shown[1].text.endsWith(QStringLiteral(" segundos.")));
    EXPECT_TRUE(barraVisible);
    EXPECT_EQ(v->pb->maximum(), 1000);
    // The bar keeps what the last progress event set, 765 of 1000 here, rather than being filled
    // to the maximum when the transfer ends.
    EXPECT_EQ(v->pb->value(), 765);
    EXPECT_NE(fila(*v, QStringLiteral("subir.bin")), nullptr);

    // A directory row, "..", or no row: nothing to download.
    dialogos.shown.clear();
    // Neither a directory nor ".." is downloaded, and neither is an empty selection; none of them
    // shows any box.
    for (const QString &nombre : {QStringLiteral("Docs"), QStringLiteral("..")}) {
        elegir(*v, nombre);
        v->cmdDownload_Click();
    }
    v->lv->clearSelection();
    v->cmdDownload_Click();
    EXPECT_TRUE(dialogos.shown.empty());
}

// Names from the server are only names: one with control or invisible characters is shown escaped
// (in the list and in the boxes that name it), and downloaded, as proposed, under its bare name in the
// folder in use; names that cannot be in the folder ("../../evil") are not listed, and the operator is
// told once, not at every refresh.
TEST_F(VentanaFtp, NombresDelServidorSeMuestranEscapadosYLasBajadasQuedanEnLaCarpetaElegida)
{
    // Both names hold characters the list must not show raw: an invisible one in the first and an
    // escape sequence in the second.
    GrabaBytes(servidor.local(QStringLiteral("/factura\u202Efdp.txt")), "invertido");
    GrabaBytes(servidor.local(QStringLiteral("/nota\x1b[2J.txt")), "con escape");
    // Adds a raw entry to the server's listing whose name would leave the current folder.
    ASSERT_TRUE(servidor.agregaAlListado("type=file;size=4; ../../evil\r\n", QByteArray()));
    auto v = abrir();
    conectar(*v);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    // The warning about the dropped name is the one the client keeps in AvisoListado, shown once
    // at connect.
    EXPECT_EQ(dialogos.shown[0].text, v->mFTP->AvisoListado());
    EXPECT_TRUE(
        dialogos.shown[0].text.startsWith(QStringLiteral("El servidor listó un nombre que no puede")));
    QStringList vistas = filas(*v);
    vistas.sort();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral(".."), QStringLiteral("Docs"), QStringLiteral("Vacia"),
                                   QStringLiteral("factura\\u202Efdp.txt"), QStringLiteral("leeme.txt"),
                                   QStringLiteral("nota\\x1B[2J.txt"), QStringLiteral("x.txt")}));
    // A refresh meets the same bad name again but adds no second box.
    v->cmdRefresh_Click();
    EXPECT_EQ(dialogos.shown.size(), 1u);

    // A download into the local folder, then one that takes the proposed name.
    elegir(*v, QStringLiteral("leeme.txt"));
    dialogos.files = {enLocal(QStringLiteral("leeme.txt"))};
    v->cmdDownload_Click();
    elegir(*v, QStringLiteral("factura\\u202Efdp.txt"));
    // kPropuesto makes the save dialog accept the name the window proposed, which
    // dialogos.proposed records.
    dialogos.files = {ScriptedDialogs::kPropuesto};
    v->cmdDownload_Click();
    // The proposal is the bare name in the local folder, with the invisible character replaced by
    // "_".
    EXPECT_EQ(dialogos.proposed.back(), enLocal(QStringLiteral("factura_fdp.txt")));
    EXPECT_EQ(LeeBytes(enLocal(QStringLiteral("factura_fdp.txt"))), QByteArray("invertido"));
    // Only the two downloads land locally; nothing is written outside the chosen folder.
    EXPECT_EQ(archivosLocales(),
              (QStringList{QStringLiteral("factura_fdp.txt"), QStringLiteral("leeme.txt")}));

    // The question before a delete shows the name escaped; the file goes under its own name.
    elegir(*v, QStringLiteral("nota\\x1B[2J.txt"));
    dialogos.shown.clear();
    dialogos.answers = {Respuesta::Si};
    v->cmdDelete_Click();
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_EQ(dialogos.shown[0].text,
              QStringLiteral("Esta usted seguro que desea eliminarnota\\x1B[2J.txt?"));
    EXPECT_EQ(dialogos.shown[1].text,
              QStringLiteral("El Archivo nota\\x1B[2J.txt fue eliminado correctamente."));
    EXPECT_FALSE(QFile::exists(servidor.local(QStringLiteral("/nota\x1b[2J.txt"))));
    // No message may carry the raw escape character.
    for (const auto &m : dialogos.shown)
        EXPECT_FALSE(m.text.contains(QChar(0x1b))) << m.text.toStdString();
}

// A folder listed with more entries than the limit shows its first ones and tells the operator why
// the rest is missing.
TEST_F(VentanaFtp, ListadoDemasiadoLargoMuestraSusPrimerasEntradasYLoDice)
{
    QByteArray largo;
    // Lists 10000 entries more than LectorListado::MaximoEntradas on top of the real files, so the
    // cap is certain to be reached.
    for (int i = 0; i < LectorListado::MaximoEntradas + 10000; ++i)
        largo += "type=file;size=1;modify=20240101000000; a" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(servidor.agregaAlListado(largo, QByteArray()));
    auto v = abrir();
    conectar(*v);
    // "..", the entries the limit keeps (the real ones first).
    EXPECT_EQ(v->lv->topLevelItemCount(), LectorListado::MaximoEntradas + 1);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(
        dialogos.shown[0].text,
        QStringLiteral("La lista de la carpeta es demasiado larga: se muestran sus primeras %1 entradas.")
            .arg(QLocale().toString(LectorListado::MaximoEntradas)));
}

TEST_F(VentanaFtp, DialogoDeGuardarCanceladoNoTransfiereNadaPeroRefresca)
{
    auto v = abrir();
    conectar(*v);
    // This file appears only after the first listing; its row proves the cancelled dialog still
    // refreshes.
    GrabaBytes(servidor.local(QStringLiteral("/nuevo.txt")), "n");
    elegir(*v, QStringLiteral("leeme.txt"));
    // `dialogos.files` is left empty, so the save dialog is cancelled.
    v->cmdDownload_Click();
    EXPECT_TRUE(dialogos.shown.empty());
    EXPECT_TRUE(archivosLocales().isEmpty());
    EXPECT_FALSE(v->pb->isVisible());
    EXPECT_NE(fila(*v, QStringLiteral("nuevo.txt")), nullptr);
}

TEST_F(VentanaFtp, RenombrarYCrearUnDirectorio)
{
    auto v = abrir();
    conectar(*v);
    elegir(*v, QStringLiteral("Docs"));
    // The unused scripted input proves no prompt was shown for a directory.
    dialogos.inputs = {QStringLiteral("no se usa")};
    v->cmdRename_Click(); // directories are not renamed here
    EXPECT_EQ(dialogos.inputs.size(), 1u);

    elegir(*v, QStringLiteral("leeme.txt"));
    // The new name is trimmed of its surrounding spaces before use.
    dialogos.inputs = {QStringLiteral("  renombrado.txt ")};
    v->cmdRename_Click();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text, QStringLiteral("Se ha renombrado al archivo correctamente"));
    EXPECT_TRUE(QFile::exists(servidor.local(QStringLiteral("/renombrado.txt"))));
    EXPECT_NE(fila(*v, QStringLiteral("renombrado.txt")), nullptr);

    dialogos.inputs = {QStringLiteral("Informes 2024")};
    v->cmdCreateDir_Click();
    ASSERT_EQ(dialogos.shown.size(), 2u);
    EXPECT_EQ(dialogos.shown[1].text, QStringLiteral("El Directorio Informes 2024 fue creado correctamente"));
    EXPECT_EQ(dialogos.shown[1].buttons, Botones::IconoInformacion);
    EXPECT_TRUE(QDir(servidor.local(QStringLiteral("/Informes 2024"))).exists());
    EXPECT_EQ(fila(*v, QStringLiteral("Informes 2024"))->text(1), QStringLiteral("< DIRECTORIO >"));

    // A name with a line break is refused before it reaches the server.
    dialogos.inputs = {QStringLiteral("a\nDELE /x.txt")};
    v->cmdCreateDir_Click();
    ASSERT_EQ(dialogos.shown.size(), 3u);
    EXPECT_TRUE(dialogos.shown[2].text.startsWith(QStringLiteral("CreateFTPDirectory error code: 1003")));
    EXPECT_TRUE(QFile::exists(servidor.local(QStringLiteral("/x.txt"))));
}

TEST_F(VentanaFtp, DobleClicYLaCajaDeDirectorioNavegan)
{
    auto v = abrir();
    conectar(*v);
    elegir(*v, QStringLiteral("Docs"));
    // Double click on a directory enters it and lists its contents.
    v->lv_DblClick();
    EXPECT_EQ(v->TxtDir->text(), QStringLiteral("/Docs"));
    EXPECT_EQ(filas(*v), QStringList({QStringLiteral(".."), QStringLiteral("dentro.txt")}));

    // Double click on a file downloads it.
    elegir(*v, QStringLiteral("dentro.txt"));
    dialogos.files = {enLocal(QStringLiteral("dentro.txt"))};
    v->lv_DblClick();
    EXPECT_EQ(LeeBytes(enLocal(QStringLiteral("dentro.txt"))), QByteArray("d"));

    elegir(*v, QStringLiteral(".."));
    v->lv_DblClick();
    EXPECT_EQ(v->TxtDir->text(), QStringLiteral("/"));

    // Through a real double click on the row.
    const QRect r = v->lv->visualItemRect(fila(*v, QStringLiteral("Docs")));
    // A real mouse double click goes through Qt's events, so QTRY_COMPARE polls with event
    // processing until the directory changes.
    QTest::mouseDClick(v->lv->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_COMPARE(v->TxtDir->text(), QStringLiteral("/Docs"));

    v->TxtDir->setText(QStringLiteral("/Vacia"));
    // Return in the directory box lists the typed folder.
    QTest::keyClick(v->TxtDir, Qt::Key_Return);
    EXPECT_EQ(filas(*v), QStringList({QStringLiteral("..")}));
    // A folder that does not exist changes nothing and says nothing.
    const size_t vistos = dialogos.shown.size();
    v->TxtDir->setText(QStringLiteral("/no existe"));
    // Calls the key handler directly with 13, the carriage return character code.
    v->TxtDir_KeyPress(13);
    EXPECT_EQ(dialogos.shown.size(), vistos);
    // A failed change leaves the client in the folder it was in.
    EXPECT_EQ(v->mFTP->GetFTPDirectory(), QStringLiteral("/Vacia"));
}

class VentanaFtpLenta : public VentanaFtp
{
protected:
    // 1 << 20 is 1,048,576 bytes, four times the 262,144 given to setLimite, so the transfers
    // below stay running across several progress events.
    void preparaServidor(ServidorFtpPrueba &s) override { ASSERT_TRUE(s.setLimite(256 * 1024)); }
};

TEST_F(VentanaFtpLenta, CerrarDuranteUnaTransferenciaPrimeroLaDetiene)
{
    GrabaBytes(servidor.local(QStringLiteral("/grande.bin")), DatosPrueba(1 << 20));
    // A local file already holds other bytes, so the test can show a stopped download does not
    // overwrite it.
    GrabaBytes(enLocal(QStringLiteral("grande.bin")), "anterior");
    auto v = abrir();
    conectar(*v);
    elegir(*v, QStringLiteral("grande.bin"));
    dialogos.files = {enLocal(QStringLiteral("grande.bin"))};
    bool cerrada = true;
    // The window is the context object, so this slot is disconnected once the window is destroyed.
    QObject::connect(v->mFTP, &cFTP::FileTransferProgress, v.get(), [&] {
        // close() returns false when the window refuses the close. `cerrada` then records whether
        // it is still visible, and it stays true only if it is.
        if (v->isVisible() && !v->close())
            cerrada = v->isVisible();
    });
    v->cmdDownload_Click();
    EXPECT_TRUE(cerrada); // the close was put off while the transfer ran
    // The close put off during the transfer takes effect after it stops, so the window hides
    // later.
    QTRY_VERIFY(!v->isVisible());
    // The stopped download leaves the earlier contents and shows no box.
    EXPECT_EQ(LeeBytes(enLocal(QStringLiteral("grande.bin"))), QByteArray("anterior"));
    EXPECT_TRUE(dialogos.shown.empty());
}

TEST_F(VentanaFtpLenta, ElBotonCancelarDetieneUnaTransferencia)
{
    GrabaBytes(servidor.local(QStringLiteral("/grande.bin")), DatosPrueba(1 << 20));
    auto v = abrir();
    conectar(*v);
    elegir(*v, QStringLiteral("grande.bin"));
    dialogos.files = {enLocal(QStringLiteral("grande.bin"))};
    QObject::connect(v->mFTP, &cFTP::FileTransferProgress, v.get(), [&] {
        // Pressing cancel from inside a progress event, as an operator would mid-transfer.
        if (v->cmdCancelar->isVisible())
            QTest::mouseClick(v->cmdCancelar, Qt::LeftButton);
    });
    v->cmdDownload_Click();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("cancelada por el operador")))
        << dialogos.shown[0].text.toStdString();
    // A cancelled download leaves no local file, and the cancel button is hidden again.
    EXPECT_TRUE(archivosLocales().isEmpty());
    EXPECT_FALSE(v->cmdCancelar->isVisible());
}

// A listing that takes long offers "Cancelar" where a transfer has it (without the bar, which only a
// transfer shows); pressed, the listing stops with nothing told, and the next refresh lists again.
TEST_F(VentanaFtpLenta, ElBotonCancelarDetieneUnListadoLargo)
{
    QByteArray largo;
    // Builds at least 8 << 20 = 8,388,608 bytes of listing, enough to keep it running under the
    // server's cap.
    for (int i = 0; largo.size() < (8 << 20); ++i)
        largo += "type=file;size=1;modify=20240101000000; f" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(servidor.agregaAlListado(largo, QByteArray()));
    auto v = abrir();
    bool barraVisible = false;
    QTimer operador;
    // The timer plays the operator: every 10 ms during the connect it presses cancel as soon as
    // the button shows, and records whether the bar was shown too.
    QObject::connect(&operador, &QTimer::timeout, v.get(), [&] {
        if (!v->cmdCancelar->isVisible())
            return;
        barraVisible = v->pb->isVisible();
        QTest::mouseClick(v->cmdCancelar, Qt::LeftButton);
    });
    operador.start(10);
    conectar(*v);
    // Stopped so it cannot cancel the refresh below.
    operador.stop();
    EXPECT_FALSE(barraVisible);
    // After cancelling, only ".." is listed, no box is shown, and the client is no longer busy.
    EXPECT_EQ(filas(*v), QStringList({QStringLiteral("..")}));
    EXPECT_TRUE(dialogos.shown.empty());
    EXPECT_FALSE(v->cmdCancelar->isVisible());
    EXPECT_FALSE(v->mFTP->Ocupado());

    // With empty data added to the listing, the refresh shows only the real files, as expected
    // below.
    ASSERT_TRUE(servidor.agregaAlListado(QByteArray(), QByteArray()));
    v->cmdRefresh_Click();
    QStringList vistas = filas(*v);
    vistas.sort();
    EXPECT_EQ(vistas, QStringList({QStringLiteral(".."), QStringLiteral("Docs"), QStringLiteral("Vacia"),
                                   QStringLiteral("leeme.txt"), QStringLiteral("x.txt")}));
}

} // namespace
