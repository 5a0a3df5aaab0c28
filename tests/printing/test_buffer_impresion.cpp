// The print buffer as every form reads it, on new documents printed through the print driver to PDF:
// - the buffer holds the document's lines alone, of the kinds and in the order every form of the suite
//   expects (header, tasks, supplies with their lots, other concepts, footer); the VAT by rate and the
//   documents a note corrects go beside it, and the shipped forms still print them, while a business
//   unit's own form, written on the buffer's lines, prints no row it does not know;
// - a print of every document of a type (the document filter off) prints this station's documents
//   only, and is refused, naming the document, when one is not prepared.
//
// With CONSERVAR_PDF naming a folder, the PDFs are kept there to be looked at.

#include "ConexionDatos.h"
#include "DialogosPrueba.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "ImpresionPrueba.h"
#include "PdfTexto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

const EstacionBuffer kOtroPuesto{QStringLiteral("PC9|OTRO"), QStringLiteral("PC9|OTRO")};

class BufferImpresion : public DocumentosDeDemo
{
protected:
    BufferImpresion() : DocumentosDeDemo(QStringLiteral("PC1|BUFFER")) {}

    static ResultadoBuffer Llena(const QString &tc, const QString &id)
    {
        QString t = tc;
        const ResultadoBuffer b = GeneraAuxiliarComprobante(t, id);
        EXPECT_TRUE(b.Completo()) << b.Resumen().toStdString();
        return b;
    }

    // A column of this station's rows of the document in `tabla`, in print order.
    static QStringList Columna(const QString &tabla, const QString &columna, const QString &id)
    {
        Recordset rs;
        gConexion.AbrirRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE USUARIO = ? AND IDCOMPROBANTE = ? "
                                                "ORDER BY ID")
                                     .arg(columna, tabla),
                                 rs, 0, 1, {EstacionBuffer::Actual().identidad, id});
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << gUtilidades.ValorTexto(rs.Valor(0));
        return out;
    }

    // Every document of type `tc` this station prepared, through the driver with the document filter
    // off (named by `id`), every copy to a PDF in the folder `nombre`.
    ResultadoImpresion ImprimeSinFiltro(const QString &tc, const QString &id, const QString &nombre,
                                        QString *seleccion)
    {
        PdfPorCopia pdf;
        pdf.carpeta = m_carpeta + u'/' + nombre;
        QDir().mkpath(pdf.carpeta);
        setSalidaReportes(&pdf);
        gMotorReportes.setDestinoActual(MotorReportes::Archivo);
        gMotorReportes.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReportes::ArchivoPdf));
        QStringList orden{QString()};
        int destino = MotorReportes::Archivo;
        bool contable = false;
        const ResultadoImpresion r = ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, *seleccion,
                                                         {}, destino, true, {}, {}, contable, true);
        m_pdfs = pdf.pdfs;
        return r;
    }
};

// An invoice A with a task, supply lines with a lot, an other concept and both observations: the buffer
// holds exactly the rows of its lines, and its VAT by rate lies beside it, as SQL sums its lines, and is
// printed.
TEST_F(BufferImpresion, ElBufferTieneSoloLasLineasYElIvaVaAparte)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9901, {{1000, 21}, {500, 10.5}});
    Ejecuta(
        QStringLiteral("UPDATE MV_CPTEINSUMOS SET NRO_LOTE = '|L77', NRO_SERIE = '|1' WHERE TC = 'FC' AND "
                       "IDCOMPROBANTE = ? AND RENGLON = 1"),
        {id});
    Ejecuta(QStringLiteral("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, DESCRIPCION, HORAS, "
                           "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES ('FC', ?, '3', 'Instalación', 60, 121, "
                           "121, 100)"),
            {id});
    Ejecuta(
        QStringLiteral("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, OBSERVACION, IMPORTE, "
                       "IMPORTE_S_IVA) VALUES ('FC', ?, 'EN', 'Entrega en depósito', 0, 0), ('FC', ?, 'OC', "
                       "'Flete', 121, 100), ('FC', ?, 'PP', 'Gracias por su compra', 0, 0)"),
        {id, id, id});
    Ejecuta(
        QStringLiteral("UPDATE MV_CPTE SET NETO = NETO + 200, IVA = IVA + 42, IMPORTE = IMPORTE + 242, SALDO "
                       "= SALDO + 242 WHERE TC = 'FC' AND IDCOMPROBANTE = ?"),
        {id});
    Llena(QStringLiteral("FC"), id);

    // Header, tasks, supplies with the document's lots, other concepts, footer; each group under its title.
    EXPECT_EQ(
        Columna(kTablaBuffer, QStringLiteral("TIPO"), id),
        (QStringList{"", "3", "M", "3", "TA", "3", "M", "3", "IN", "IN", "ZZ", "3", "M", "3", "OC", ""}));
    // Beside it, the VAT by rate: the supply lines' as SQL sums them, the task's and the concept's 21 %.
    const auto filas = [](const QString &sql, const QVariantList &parametros) {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, 0, 1, parametros);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList valores;
            for (int c = 0; c < rs.FieldCount(); ++c)
                valores << gUtilidades.ValorMoneda(rs.Valor(c)).TextoInvariante();
            out << valores.join(u' ');
        }
        return out;
    };
    const QStringList esperado = filas(
        QStringLiteral("SELECT TASAIVA, SUM(IVA) + CASE WHEN TASAIVA = 21 THEN 42 ELSE 0 END, SUM(IMPORTE) + "
                       "CASE WHEN TASAIVA = 21 THEN 200 ELSE 0 END FROM MV_CPTEINSUMOS WHERE TC = 'FC' AND "
                       "IDCOMPROBANTE = ? GROUP BY TASAIVA ORDER BY TASAIVA"),
        {id});
    const QStringList datos =
        filas(QStringLiteral("SELECT ALICUOTA, IVA, NETO FROM AUX_MV_CPTEDATOS WHERE USUARIO = ? AND "
                             "IDCOMPROBANTE = ? AND TIPO = 'IV' ORDER BY ID"),
              {EstacionBuffer::Actual().identidad, id});
    EXPECT_EQ(Columna(kTablaDatosBuffer, QStringLiteral("TIPO"), id), (QStringList{"IV", "IV"}));
    EXPECT_EQ(datos, esperado);

    const QString texto =
        TextoDePdf(ImprimeEnPdf(QStringLiteral("FC"), id, QStringLiteral("buffer_y_datos")));
    ASSERT_FALSE(texto.isEmpty());
    for (const QString &linea : {QStringLiteral("IVA 10,5 %: $ 52,50"), QStringLiteral("IVA 21 %: $ 252,00"),
                                 QStringLiteral("Neto gravado 21 %: $ 1.200,00"), QStringLiteral("Flete"),
                                 QStringLiteral("Instalación"), QStringLiteral("Entrega en depósito"),
                                 QStringLiteral("Gracias por su compra")})
        EXPECT_TRUE(texto.contains(linea)) << linea.toStdString() << "\n" << texto.toStdString();
}

// A debit note A applied to an invoice: the invoice is named beside the buffer, not among its lines,
// and the note's form prints it under its title before the note's lines.
TEST_F(BufferImpresion, LosComprobantesAsociadosVanAparte)
{
    const QString nota = Documento(QStringLiteral("ND"), QStringLiteral("A"), 9911, {{800, 21}});
    const QString factura = IdDeDemo("FC", "c.LETRA = 'A'");
    Ejecuta(
        QStringLiteral("INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                       "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('ND', ?, 'FC', ?, ?, "
                       "?, 'A', 968)"),
        {nota, factura, factura.left(4), factura.mid(4, 8)});
    Llena(QStringLiteral("ND"), nota);
    EXPECT_EQ(Columna(kTablaBuffer, QStringLiteral("TIPO"), nota), (QStringList{"", "3", "M", "3", "IN"}));
    EXPECT_EQ(Columna(kTablaDatosBuffer, QStringLiteral("TIPO"), nota),
              (QStringList{"3", "M", "3", "AS", "IV"}));
    const QString nombrada = QStringLiteral("Factura A ") + factura.left(4) + u'-' + factura.mid(4, 8);
    EXPECT_TRUE(Columna(kTablaDatosBuffer, QStringLiteral("TEXTO"), nota).value(3).startsWith(nombrada));

    const QString texto =
        TextoDePdf(ImprimeEnPdf(QStringLiteral("ND"), nota, QStringLiteral("nota_asociada")));
    ASSERT_FALSE(texto.isEmpty());
    const qsizetype titulo = texto.indexOf(QStringLiteral("Comprobantes asociados"));
    const qsizetype asociada = texto.indexOf(nombrada);
    const qsizetype insumos = texto.indexOf(QStringLiteral("Insumos - Materiales Utilizados"));
    EXPECT_GE(titulo, 0) << texto.toStdString();
    EXPECT_GT(asociada, titulo) << texto.toStdString();
    EXPECT_GT(insumos, asociada) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("IVA 21 %: $ 168,00"))) << texto.toStdString();
}

// A business unit that prints its electronic invoices with a form of its own, written on the buffer's
// lines: every row it reads is one of those lines, none a VAT amount or a name the form does not know.
TEST_F(BufferImpresion, ElFormularioPropioDeUnaUnidadSoloVeLineas)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9921, {{5000, 21}, {4000, 10.5}});
    QTemporaryDir formularios;
    QFile rpt(formularios.filePath(QStringLiteral("eFC-A.RPT")));
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.close();
    QFile txt(formularios.filePath(QStringLiteral("eFC-A.txt")));
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.write("[Reporte]\nTitulo = Factura de la unidad\nHoja = vertical\nLetra = 8\nMargen = 10\nTotal =\n"
              "[Tablas]\nV_MV_CPTE = c\nAux_MV_CPte = a\nAUX_MV_CPTE = a\n"
              "[Consulta]\n"
              "SELECT a.ID AS ID, '<' + ISNULL(a.TIPO, '') + '>' AS MARCA, a.COLUMNA1 AS C1,\n"
              "       CASE WHEN a.TIPO = 'M' THEN a.SECCION ELSE a.COLUMNA2 END AS C2, a.COLUMNA6 AS C6,\n"
              "       a.COLUMNA7 AS C7, a.COLUMNA17 AS C17\n"
              "FROM AUX_MV_CPTE a JOIN V_MV_CPTE c ON c.TC = a.TC AND c.IDCOMPROBANTE = a.IDCOMPROBANTE\n"
              "     AND c.IDCOMPLEMENTO = a.IDCOMPLEMENTO\n"
              "WHERE {Seleccion}\n"
              "[Orden]\nCampos = a.ID\n"
              "[Columnas]\nColumna = Fila | MARCA | 6\nColumna = C1 | C1 | 14\nColumna = C2 | C2 | 40\n"
              "Columna = C6 | C6 | 14\nColumna = C7 | C7 | 14\nColumna = C17 | C17 | 14\n");
    txt.close();
    // The unit of the document's point of sale, which uses electronic invoicing with forms of its own.
    Ejecuta(
        QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, RAZON_SOCIAL, CUIT, PDV, USAEFC, "
                       "RUTA_REPORTE) VALUES ('0099', 'Sucursal', 'Distribuidora La Pampeana S.R.L.', "
                       "'30-71234567-9', ?, 1, ?)"),
        {id.left(4), formularios.path()});
    Llena(QStringLiteral("FC"), id);
    const QString pdf = ImprimeEnPdf(QStringLiteral("FC"), id, QStringLiteral("formulario_de_la_unidad"));
    Ejecuta(QStringLiteral("DELETE FROM TA_UNIDADNEGOCIO WHERE CODIGO = '0099'"));
    const QString texto = TextoDePdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    ASSERT_TRUE(texto.contains(QStringLiteral("Artículo 2"))) << texto.toStdString();
    const QStringList tipos = Columna(kTablaBuffer, QStringLiteral("TIPO"), id);
    EXPECT_EQ(texto.count(u'<'), tipos.size()) << texto.toStdString();
    for (const char *ajeno : {"<IV>", "<AS>", "ALICUOTA", "CONTENIDO", "EXENTO", "1050.0000", "420.0000"})
        EXPECT_FALSE(texto.contains(QLatin1String(ajeno))) << ajeno << "\n" << texto.toStdString();
}

// With the document filter off, a print after a fill that left this station's buffer empty is refused
// and names the document, although another station prepared it; no file is written.
TEST_F(BufferImpresion, SinFiltroNuncaElDocumentoDeOtroPuesto)
{
    const QString id = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9931, {{3333, 21}});
    QString tc = QStringLiteral("FC");
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, id, kOtroPuesto).Completo());
    // This station's fill of a document that does not exist empties its buffer.
    tc = QStringLiteral("FC");
    ASSERT_EQ(GeneraAuxiliarComprobante(tc, id.left(12) + u'Z').documentos, 0);
    ScopedScriptedDialogs dialogos;
    QString seleccion;
    const ResultadoImpresion r =
        ImprimeSinFiltro(QStringLiteral("FC"), id, QStringLiteral("sin_filtro_vacio"), &seleccion);
    EXPECT_TRUE(r.sinPreparar);
    EXPECT_EQ(r.impresiones, 0);
    for (const QString &archivo : std::as_const(m_pdfs))
        EXPECT_FALSE(QFileInfo::exists(archivo)) << archivo.toStdString();
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("El comprobante FC ") + id +
                                                QStringLiteral(" no se imprime: no está preparado")))
        << dialogos.shown[0].text.toStdString();
    // The selection keeps the station even without the document.
    EXPECT_TRUE(seleccion.contains(QStringLiteral("{Aux_MV_CPte.USUARIO} = '") +
                                   EstacionBuffer::Actual().identidad + u'\''))
        << seleccion.toStdString();
}

// This station prepared two invoices of a range, another station a third: the print without the
// document filter prints this station's two, each on its own paper; one of them left incomplete refuses
// the print, naming it.
TEST_F(BufferImpresion, SinFiltroLosDocumentosDelPuesto)
{
    const QString primero = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9941, {{1111, 21}});
    const QString segundo = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9942, {{2345, 21}});
    const QString ajeno = Documento(QStringLiteral("FC"), QStringLiteral("A"), 9943, {{7777, 21}});
    QString tc = QStringLiteral("FC");
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, ajeno, kOtroPuesto).Completo());
    tc = QStringLiteral("FC");
    const ResultadoBuffer b = GeneraAuxiliarComprobantes(
        tc, primero.left(4), primero.mid(4, 8), QStringLiteral("A"), QStringLiteral("0"), 3, segundo.left(4),
        segundo.mid(4, 8), QStringLiteral("A"), QStringLiteral("0"), {}, {}, {}, false);
    ASSERT_TRUE(b.Completo()) << b.Resumen().toStdString();
    ASSERT_EQ(b.documentos, 2);
    {
        QString seleccion;
        const ResultadoImpresion r =
            ImprimeSinFiltro(QStringLiteral("FC"), primero, QStringLiteral("sin_filtro_dos"), &seleccion);
        EXPECT_TRUE(r.Completo());
        // One paper per document, in the order they were prepared: each with its own number, lines
        // and foot.
        ASSERT_EQ(m_pdfs.size(), 2);
        EXPECT_EQ(r.impresiones, 2);
        const struct {
            QString id, propio, ajeno;
        } hojas[] = {{primero, QStringLiteral("1.111,00"), QStringLiteral("2.345,00")},
                     {segundo, QStringLiteral("2.345,00"), QStringLiteral("1.111,00")}};
        for (int i = 0; i < 2; ++i) {
            const QString texto = TextoDePdf(m_pdfs.at(i));
            EXPECT_TRUE(
                texto.contains(QStringLiteral("Nº ") + hojas[i].id.left(4) + u'-' + hojas[i].id.mid(4, 8)))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(hojas[i].propio)) << texto.toStdString();
            const QString total =
                gUtilidades
                    .ValorMoneda(Valor(QStringLiteral("SELECT IMPORTE FROM MV_CPTE WHERE TC = "
                                                      "'FC' AND IDCOMPROBANTE = ?"),
                                       {hojas[i].id}))
                    .Texto(2, true);
            EXPECT_TRUE(texto.contains(QStringLiteral("Total: $ ") + total)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(hojas[i].ajeno)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("7.777,00"))) << texto.toStdString();
        }
    }
    Ejecuta(QStringLiteral(
                "UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = NULL WHERE USUARIO = ? AND IDCOMPROBANTE = ?"),
            {EstacionBuffer::Actual().identidad, segundo});
    ScopedScriptedDialogs dialogos;
    QString seleccion;
    const ResultadoImpresion r =
        ImprimeSinFiltro(QStringLiteral("FC"), primero, QStringLiteral("sin_filtro_incompleto"), &seleccion);
    EXPECT_TRUE(r.sinPreparar);
    EXPECT_EQ(r.impresiones, 0);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("El comprobante FC ") + segundo +
                                                QStringLiteral(" no se imprime: su preparación para imprimir "
                                                               "quedó incompleta")))
        << dialogos.shown[0].text.toStdString();
}

} // namespace
