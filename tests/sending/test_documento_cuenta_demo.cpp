#include "FixtureDocumentoCuenta.h"

namespace
{

// A demo receipt (on account, or paid on delivery) by a rule without confirmation, through the
// receipts subsystem's own preparation and the receipt's form: its PDF goes to the contact that
// receives receipts and shows the invoices it pays, the means of payment and the total received.
class ReciboDeLaDemo : public DocumentoDeCuenta, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ReciboDeLaDemo, SaleConSuPdf)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    const QString tipo = QString::fromLatin1(GetParam());
    // A receipt under which a credit note of the same stop was applied, when the demo has one.
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 r.IDCOMPROBANTE, r.CUENTA, r.IMPORTE FROM MV_CPTE r WHERE r.TC = ? "
                       "AND r.ANULADA = 0 ORDER BY (SELECT COUNT(*) FROM MV_APLICACION a "
                       "WHERE a.TC_PRINT = r.TC AND a.IDCOMPROBANTE_PRINT = r.IDCOMPROBANTE) DESC, r.ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tipo});
    ASSERT_FALSE(rs.Eof());
    const QString id = rs.Valor(0).toString();
    QString cuenta = rs.Valor(1).toString();
    const Moneda importe = gUtilidades.ValorMoneda(rs.Valor(2));
    rs.Close();
    QStringList aplicados, notas;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC, IDCOMPROBANTE FROM MV_APLICACION "
                       "WHERE TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ? ORDER BY ID"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tipo, id});
    for (; !rs.Eof(); rs.MoveNext()) {
        aplicados << rs.Valor(0).toString() + QLatin1Char('-') + rs.Valor(1).toString();
        if (rs.Valor(2).toString() != tipo)
            notas << rs.Valor(2).toString() + QLatin1Char(' ') + rs.Valor(3).toString();
    }
    rs.Close();
    ASSERT_FALSE(aplicados.isEmpty());

    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, ASUNTO, "
                            "MENSAJE) VALUES ('CB CBCT', 0, 1, 'cobranzas@empresa.test', 'Su recibo ', "
                            "'Adjuntamos su recibo.')"));
    ejecutar(QStringLiteral("INSERT INTO MA_CONTACTOS (EMAIL, CUENTAREL, MAILPGCB) VALUES (?, ?, 1), "
                            "(?, ?, 0)"),
             {"tesoreria@cliente.test", cuenta, "ventas@cliente.test", cuenta});
    ScopedScriptedDialogs dlg;
    QString tc = tipo;
    EXPECT_EQ(verifica(cuenta, tc, id, false, false), DesenlaceDocumento::Enviado);

    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios, QStringList{QStringLiteral("tesoreria@cliente.test")});
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    EXPECT_TRUE(
        m.value("subject").toString().startsWith(QStringLiteral("Su recibo (") + tipo + ' ' + id + ')'))
        << m.value("subject").toString().toStdString();
    QTemporaryDir lectura;
    const auto adjuntos = leeAdjuntos(m, lectura.path());
    ASSERT_EQ(adjuntos.size(), 1u);
    EXPECT_EQ(adjuntos[0].nombre, cuenta + QLatin1Char('_') + tipo + QStringLiteral("1.PDF"));
    const QString texto = adjuntos[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("RECIBO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(id.left(4) + QLatin1Char('-') + id.mid(4, 8))) << texto.toStdString();
    for (const QString &a : aplicados)
        EXPECT_TRUE(texto.contains(a)) << a.toStdString() << "\n" << texto.toStdString();
    for (const QString &n : notas)
        EXPECT_TRUE(texto.contains(n)) << n.toStdString() << "\n" << texto.toStdString();
    // The means of payment by the name of their account (long names are cut in their column).
    QStringList medios;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT c.DESCRIPCION FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA "
                       "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? "
                       "AND a.[DEBE-HABER] = 'D' AND c.MEDIODEPAGO IN ('EF', 'CH', 'DB', 'TJ')"),
        rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {tipo, id.left(4), id.mid(4, 8), id.mid(12, 1)});
    for (; !rs.Eof(); rs.MoveNext())
        medios << rs.Valor(0).toString().left(15);
    rs.Close();
    ASSERT_FALSE(medios.isEmpty());
    for (const QString &medio : medios)
        EXPECT_TRUE(texto.contains(medio)) << medio.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total recibido: $ ") + FmtMoneda(importe, 2, true)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Importe a cuenta: $ 0,00"))) << texto.toStdString();

    EXPECT_EQ(
        escalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE STATUS = 'OK' AND TC = ?"), {tipo})
            .toInt(),
        1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty())
        << archivosBajo(carpetaEnvios()).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tipos, ReciboDeLaDemo, ::testing::Values("CB", "CBCT"));

// A demo payment order whose supplier line records the three withholdings: a forced send takes the
// order through the receipts subsystem's preparation and its form, and its three certificates travel
// before it, each showing the amount withheld.
TEST_F(DocumentoDeCuenta, OrdenDePagoDeLaDemoConSusCertificados)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral(
            "SELECT TOP 1 c.IDCOMPROBANTE, c.CUENTA, c.RETIBR_IMPORTE, c.RETGAN_IMPORTE, "
            "c.RETIVA_IMPORTE, c.CUIT, u.CUIT, u.CODIGO FROM MV_CPTE c JOIN TA_UNIDADNEGOCIO u ON u.CODIGO = "
            "c.UNEGOCIO WHERE c.TC = 'PG' AND c.ANULADA = 0 ORDER BY c.ID DESC"),
        rs);
    ASSERT_FALSE(rs.Eof());
    const QString id = rs.Valor(0).toString();
    const QString cuenta = rs.Valor(1).toString();
    const Moneda retIBrutos = gUtilidades.ValorMoneda(rs.Valor(2));
    const Moneda retGanancias = gUtilidades.ValorMoneda(rs.Valor(3));
    const Moneda retIVA = gUtilidades.ValorMoneda(rs.Valor(4));
    const QString cuitProveedor = rs.Valor(5).toString(), cuitAgente = rs.Valor(6).toString();
    ASSERT_FALSE(cuitProveedor.isEmpty() || cuitAgente.isEmpty() || cuitProveedor == cuitAgente);
    // The order's business unit has a tax id of its own: its gross-income number is the agent's.
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, "
                            "'901-222333-4')"),
             {QStringLiteral("INGRESOS_BRUTOS_UN_") + rs.Valor(7).toString().trimmed()});
    rs.Close();
    const QString factura =
        escalar(QStringLiteral("SELECT IDCOMPROBANTE_ORIGEN FROM MV_APLICACION WHERE TC_PRINT = 'PG' "
                               "AND IDCOMPROBANTE_PRINT = ?"),
                {id})
            .toString();
    ASSERT_FALSE(factura.isEmpty());
    ejecutar(QStringLiteral("INSERT INTO MA_CONTACTOS (EMAIL, CUENTAREL, MAILPGCB) VALUES (?, ?, 1)"),
             {"cobranzas@proveedor.test", cuenta});
    // The order's own form and the real certificates, with the withholdings the demo marks on its
    // journal lines; each certificate shows the amount its kind withheld.
    for (const char *real : {"LiqOPG", "RETIBR", "RETIGAN", "RETIVA"})
        ASSERT_TRUE(
            QFile::remove(QDir(layouts.path()).filePath(QLatin1String(real) + QStringLiteral(".txt"))));
    const char *const impuestos[] = {"Impuesto sobre los Ingresos Brutos", "Impuesto a las Ganancias",
                                     "Impuesto al Valor Agregado"};
    gModoEnvio = 1;
    ScopedScriptedDialogs dlg;
    QString c = cuenta, tc = QStringLiteral("PG");
    EXPECT_EQ(verifica(c, tc, id, false, true), DesenlaceDocumento::Enviado);

    EXPECT_EQ(mostrados, 0);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.lastText().toStdString();
    EXPECT_EQ(tc, QStringLiteral("PG"));
    const auto recibidos = servidor.mensajes();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinatarios, QStringList{QStringLiteral("cobranzas@proveedor.test")});
    const QJsonObject m = ServidorSmtpPrueba::Descompone(recibidos[0].crudo);
    EXPECT_TRUE(m.value("defectos").toArray().isEmpty());
    QTemporaryDir lectura;
    const auto adjuntos = leeAdjuntos(m, lectura.path());
    QStringList nombres;
    for (const auto &a : adjuntos)
        nombres << a.nombre;
    ASSERT_EQ(nombres,
              (QStringList{cuenta + QStringLiteral("_IBR1.PDF"), cuenta + QStringLiteral("_GAN1.PDF"),
                           cuenta + QStringLiteral("_IVA1.PDF"), cuenta + QStringLiteral("_PG1.PDF")}));
    const Moneda retenidos[] = {retIBrutos, retGanancias, retIVA};
    for (int i = 0; i < 3; ++i) {
        const QString &texto = adjuntos[i].texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("CERTIFICADO DE RETENCIÓN")) &&
                    texto.contains(QString::fromUtf8(impuestos[i])))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Importe retenido: $ ") + FmtMoneda(retenidos[i], 2, true)))
            << FmtMoneda(retenidos[i], 2, true).toStdString() << "\n"
            << texto.toStdString();
        // The agent that withheld and the supplier it withheld from, each by its tax id.
        EXPECT_TRUE(texto.contains(QStringLiteral("CUIT:") + cuitAgente)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CUIT: ") + cuitProveedor)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Ingresos Brutos N°: 901-222333-4")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Son: "))) << texto.toStdString();
    }
    const QString orden = adjuntos[3].texto;
    EXPECT_TRUE(orden.contains(QStringLiteral("ORDEN DE PAGO"), Qt::CaseInsensitive)) << orden.toStdString();
    EXPECT_TRUE(orden.contains(QStringLiteral("FCC-") + factura)) << orden.toStdString();
    for (const Moneda &retenido : retenidos)
        EXPECT_TRUE(orden.contains(FmtMoneda(retenido, 2, true))) << orden.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

// A receipt whose preparation fails at a step (its applied documents' balances cannot be read) is not
// sent: the preparation is undone and told once (Retry or Cancel), the send says why, nothing leaves,
// no file stays and no send is logged.
TEST_F(DocumentoDeCuenta, ReciboIncompletoNoSeEnvia)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    Recordset rs;
    gConexion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 IDCOMPROBANTE, CUENTA FROM MV_CPTE WHERE TC = 'CB' AND ANULADA = 0"),
        rs);
    ASSERT_FALSE(rs.Eof());
    const QString id = rs.Valor(0).toString();
    const QString cuentaRecibo = rs.Valor(1).toString();
    rs.Close();
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO) "
                            "VALUES ('CB', 0, 1, 'Recibo')"));
    ejecutar(QStringLiteral("DROP VIEW VE_SALDOAPLICACION"));
    // Any answer but Retry leaves it (a box closed otherwise answers as Cancel would).
    for (const int respuesta : {Respuesta::Cancelar, Respuesta::Abortar}) {
        SCOPED_TRACE(respuesta);
        ScopedScriptedDialogs dlg;
        dlg.answers.assign(40, respuesta);
        QString cuenta = cuentaRecibo, tc = QStringLiteral("CB");
        EXPECT_EQ(verifica(cuenta, tc, id, false, false, QStringLiteral("cliente@destino.test")),
                  DesenlaceDocumento::Detenido);
        ASSERT_EQ(dlg.shown.size(), 2u);
        EXPECT_EQ(dlg.shown.front().buttons & 0x7, Botones::ReintentarCancelar);
        EXPECT_EQ(dlg.lastText(),
                  QStringLiteral("El comprobante CB ") + id +
                      QStringLiteral(" no se envía: no se pudieron preparar todas sus líneas."));
        EXPECT_EQ(mostrados, 0);
        EXPECT_TRUE(servidor.mensajes().isEmpty());
        EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 0);
    }
}

// A receipt that is not there (its preparation leaves no line) is not sent as an empty form.
TEST_F(DocumentoDeCuenta, ReciboInexistenteNoSeEnvia)
{
    ASSERT_TRUE(iniciaServidor()) << servidor.error().toStdString();
    ejecutar(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, ASUNTO) "
                            "VALUES ('CB', 0, 1, 'Recibo')"));
    ScopedScriptedDialogs dlg;
    const QString id = QStringLiteral("000199999999X");
    QString cuenta = QStringLiteral("C00001"), tc = QStringLiteral("CB");
    EXPECT_EQ(verifica(cuenta, tc, id, false, false, QStringLiteral("cliente@destino.test")),
              DesenlaceDocumento::Detenido);
    EXPECT_EQ(dlg.lastText(), QStringLiteral("No se encontró el comprobante CB ") + id + QLatin1Char('.'));
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    EXPECT_TRUE(archivosBajo(carpetaEnvios()).isEmpty());
}

} // namespace
