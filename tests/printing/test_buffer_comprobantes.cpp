/*
 * Checks how GeneraAuxiliarComprobante and GeneraAuxiliarComprobantes fill the print buffer
 * AUX_MV_CPTE, its image table AUX_MV_CPTEQR and the AUX_ERR log, in the test database that
 * ConBaseDePrueba sets up. The fixture seeds document types, currencies, one customer and a
 * payment-form setting. It also seeds the invoice kFactura with two header (EN), two other-concept
 * (OC) and one footer (PP) observation. Each test fills a station's buffer and reads its rows back
 * by station identity in ID order. SeleccionTest adds five more documents to check which documents
 * each way of selecting puts in the buffer.
 */
#include "ConexionDatos.h"
#include "Formatos.h"
#include "GeneraAuxiliarComprobantes.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "Utilidades.h"

#include <gtest/gtest.h>

namespace
{

// Lower-case letters in both halves: a writer that upper-cases or cuts the identity shows here.
const EstacionBuffer kCaja{QStringLiteral("Caja-Norte|ana.perez"), QStringLiteral("CAJA-NORTE|ANA.PEREZ")};
// Second station, used to show that a fill replaces only its own station's rows; reads filter on
// the identity, the first field.
const EstacionBuffer kMostrador{QStringLiteral("Mostrador|jorge"), QStringLiteral("MOSTRADOR|JORGE")};

// The seeded invoice's key. Documento splits it with mid(0,4), mid(4,8) and mid(12,1) into branch
// 0002, number 00000015 and letter A. The range and task tests pass these same parts separately.
const QString kFactura = QStringLiteral("000200000015A");

// One buffer row as text, as Filas reads it: a NULL column becomes "<null>", so a NULL and an
// empty string compare differently in the expectations.
struct Fila {
    QString tipo, seccion, columna2, columna6, columna7, encabezado, pie;
};

class BufferComprobantesTest : public ConBaseDePrueba
{
protected:
    // Base setup must run first so the schema exists; the rows seeded here are what every test of
    // this fixture and of SeleccionTest starts from.
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SIGNO) VALUES ('FC', 'Factura', 1), "
                           "('NC', 'Nota de Crédito', -1), ('RM', 'Remito', 0)"));
        base.ejecutar(
            QStringLiteral("INSERT INTO TA_MONEDAS VALUES ('1', 'Pesos', '$'), ('2', 'Dólares', 'U$S')"));
        base.ejecutar(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, RAZON_SOCIAL, CUIT, CONDIVA) VALUES ('C00007', "
                           "'Carnicería D''Angelo', '30-12345678-1', '1')"));
        // Amount 1234.5 is what the amount-in-words checks expect to read as "con 50/100".
        Documento("FC", QStringLiteral("000200000015A"), 0, 1234.5);
        Observacion("FC", kFactura, "EN", "Entregar por la mañana");
        Observacion("FC", kFactura, "EN", "Segunda observación de cabecera");
        // Padded text, 150 with VAT and 121.2 without: letter A must print 121,20 in both amount
        // columns, with the text trimmed.
        Observacion("FC", kFactura, "OC", "  Flete de Toay ", 150, 121.2);
        // A zero amount and apostrophes: the zero prints as 0,00 unless IgnoraImportesCeroEnOC
        // says otherwise, and the apostrophes are dropped from the line text.
        Observacion("FC", kFactura, "OC", "Devolución de envases del cliente 'habitual'", 0, 0);
        Observacion("FC", kFactura, "PP", "Gracias por su compra");
        // The text sits in VALORAUX with VALOR empty, under the key for business unit 0001, which
        // is the UNEGOCIO every Documento writes.
        Configuracion("FormaDePago_UN_0001", "", "Transferencia bancaria a 30 días");
    }

    // Inserts one MV_CPTE row. QString::arg fills the lowest placeholder left, so the chained
    // calls fill %1–%2, then %3, then %4–%6 from the key's parts, then %7 and %8. Every document
    // belongs to customer C00007 and business unit 0001.
    void Documento(const char *tc, const QString &id, int complemento, double importe,
                   const QString &moneda = QStringLiteral("1"))
    {
        base.ejecutar(
            QStringLiteral(
                "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
                "CUENTA, NOMBRE, IMPORTE, MONEDA, UNEGOCIO) VALUES ('%1', '%2', %3, '%4', '%5', '%6', "
                "'2026-05-04', 'C00007', 'Carnicería D''Angelo', %7, '%8', '0001')")
                .arg(QLatin1String(tc), id)
                .arg(complemento)
                .arg(id.mid(0, 4), id.mid(4, 8), id.mid(12, 1))
                .arg(importe)
                .arg(moneda));
    }

    // Adds one observation with bound parameters, so apostrophes reach the table unchanged. Every
    // observation carries trip number 000100000042X, which the OC rows show in COLUMNA13. A failed
    // ASSERT here returns from this helper only.
    void Observacion(const char *tc, const QString &id, const char *tipo, const QString &texto,
                     double importe = 0, double sinIva = 0)
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, "
                "IMPORTE, IMPORTE_S_IVA, FECHAVJ, NROVIAJE) VALUES (?, ?, 0, ?, ?, ?, ?, '2026-05-03', ?)"),
            nullptr,
            {QString::fromLatin1(tc), id, QString::fromLatin1(tipo), texto, importe, sinIva,
             QStringLiteral("000100000042X")}));
    }

    // Adds a setting under group DATOS; valor and aux go to VALOR and VALORAUX.
    void Configuracion(const char *clave, const QString &valor, const QString &aux = QString())
    {
        ASSERT_TRUE(gConexion.Ejecutar(
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', ?, ?, ?)"),
            nullptr, {QString::fromLatin1(clave), valor, aux}));
    }

    // The station's rows in print order.
    QVector<Fila> Filas(const EstacionBuffer &estacion = kCaja)
    {
        // Reads only rows whose USUARIO is the station's identity, ordered by ID, which is the
        // print order the tests compare.
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT TIPO, SECCION, COLUMNA2, COLUMNA6, COLUMNA7, ENCABEZADO, "
                           "PIEDEPAGINA FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID"),
            rs, 0, 1, {estacion.identidad});
        QVector<Fila> filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            // NULL becomes "<null>" so it can't be mistaken for an empty string.
            auto t = [&](int i) {
                return rs.Valor(i).isNull() ? QStringLiteral("<null>") : rs.Valor(i).toString();
            };
            filas.append({t(0), t(1), t(2), t(3), t(4), t(5), t(6)});
        }
        return filas;
    }

    // The station's row types in order, for comparing whole layouts.
    QStringList Tipos(const EstacionBuffer &estacion = kCaja)
    {
        QStringList tipos;
        for (const Fila &f : Filas(estacion))
            tipos << f.tipo;
        return tipos;
    }

    // The column text is spliced into the SELECT, so it may be an expression such as the CONCAT
    // used to check every row's key.
    QStringList Columna(const QString &columna, const EstacionBuffer &estacion = kCaja)
    {
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID").arg(columna), rs, 0, 1,
            {estacion.identidad});
        QStringList valores;
        for (; !rs.Eof(); rs.MoveNext())
            valores << (rs.Valor(0).isNull() ? QStringLiteral("<null>") : rs.Valor(0).toString());
        return valores;
    }

    // First column of the query's first row as a number, or -1 when the query returns no row.
    double Numero(const QString &sql, const QVariantList &parametros = {})
    {
        Recordset rs;
        gConexion.AbrirRecordset(sql, rs, 0, 1, parametros);
        return rs.Eof() ? -1 : rs.Valor(0).toDouble();
    }

    // tc is taken by value because the fill can rewrite the type it is given (it comes back
    // trimmed). The defaults fill kFactura for kCaja.
    ResultadoBuffer Llena(QString tc = QStringLiteral("FC"), const QString &id = kFactura,
                          const EstacionBuffer &estacion = kCaja)
    {
        return GeneraAuxiliarComprobante(tc, id, estacion);
    }
};

TEST_F(BufferComprobantesTest, FacturaCompletaEnOrdenDeImpresion)
{
    QString tc = QStringLiteral("FC");
    // Calls the fill directly with a modifiable type variable, as a caller would.
    const ResultadoBuffer r = GeneraAuxiliarComprobante(tc, kFactura, kCaja);
    EXPECT_TRUE(r.Completo()) << r.Resumen().toStdString();
    EXPECT_EQ(r.documentos, 1);

    // Only the first of the two EN observations becomes the header text.
    const QString cabecera = QStringLiteral("Entregar por la mañana");
    const QString titulo = QStringLiteral("Otros Conceptos - Observaciones - Comentarios");
    const QString n = QStringLiteral("<null>");
    const QVector<Fila> esperadas = {
        // the first header observation only
        {"", n, n, n, n, cabecera, n},
        {"3", n, n, n, n, cabecera, n},
        {"M", titulo, n, n, n, cabecera, n},
        {"3", n, n, n, n, cabecera, n},
        // letter A: both amounts without VAT; the text trimmed, apostrophes dropped
        {"OC", n, "Flete de Toay", "121,20", "121,20", cabecera, n},
        {"OC", n, "Devolución de envases del cliente habitual", "0,00", "0,00", cabecera, n},
        {"", n, n, n, n, cabecera, "Gracias por su compra"},
    };
    // The size check is fatal, so the loop below never indexes past either vector.
    const QVector<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), esperadas.size());
    // The row index streamed with each failure tells which row differs.
    for (int i = 0; i < filas.size(); ++i) {
        const Fila &f = filas[i], &e = esperadas[i];
        EXPECT_EQ(f.tipo, e.tipo) << i;
        EXPECT_EQ(f.seccion, e.seccion) << i;
        EXPECT_EQ(f.columna2, e.columna2) << i;
        EXPECT_EQ(f.columna6, e.columna6) << i;
        EXPECT_EQ(f.columna7, e.columna7) << i;
        EXPECT_EQ(f.encabezado, e.encabezado) << i;
        EXPECT_EQ(f.pie, e.pie) << i;
    }
    // Every row carries the document's key and the document-wide texts.
    const QString letras =
        QLatin1Char(' ') + ImporteEnLetras(QStringLiteral("1234,50"), 0, QStringLiteral("Pesos"));
    // Guards the expectation itself: an empty ImporteEnLetras result would give " ", and the loop
    // below could then pass on a blank column.
    EXPECT_TRUE(letras.contains(QStringLiteral("Pesos con 50/100"))) << letras.toStdString();
    for (const QString &v : Columna(QStringLiteral("IMPORTEENLETRAS")))
        EXPECT_EQ(v, letras);
    // The payment form is padded with spaces to 250 characters on every row.
    for (const QString &v : Columna(QStringLiteral("FORMADEPAGO")))
        EXPECT_EQ(v, QStringLiteral("Transferencia bancaria a 30 días").leftJustified(250));
    // Passes an expression as the column, to check all three key parts of every row at once.
    for (const QString &v : Columna(QStringLiteral("CONCAT(TC, '|', IDCOMPROBANTE, '|', IDCOMPLEMENTO)")))
        EXPECT_EQ(v, QStringLiteral("FC|000200000015A|0"));
    // the trip of the other concept, as the document shows it
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA12")).at(4), QStringLiteral("03/05/2026"));
    // The trip number each Observacion writes.
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA13")).at(4), QStringLiteral("000100000042X"));
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA3")).at(4), n); // no data
    // COLUMNA1 is written as an empty string rather than NULL, unlike COLUMNA3.
    EXPECT_EQ(Columna(QStringLiteral("COLUMNA1")).at(4), QString());
}

// Letter B prints the amount with VAT in COLUMNA6 and without VAT in COLUMNA7.
// IgnoraImportesCeroEnOC decides whether a zero amount prints as 0,00 or as nothing.
TEST_F(BufferComprobantesTest, LetraBMuestraElImporteConIvaYLosCerosSegunLaConfiguracion)
{
    const QString b = QStringLiteral("000200000016B");
    Documento("FC", b, 0, 500);
    Observacion("FC", b, "OC", "Flete", 150, 121.2);
    Observacion("FC", b, "OC", "Sin cargo", 0, 0);
    struct Caso {
        const char *valor; // IgnoraImportesCeroEnOC
        const char *cero;  // what a zero amount prints
    } casos[] = {{nullptr, "0,00"}, {"si", ""}, {"SI", ""}, {" SI", "0,00"}, {"NO", "0,00"}};
    for (const Caso &c : casos) {
        // Each case starts with no setting, so only its own value is seen.
        base.ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'IgnoraImportesCeroEnOC'"));
        if (c.valor)
            Configuracion("IgnoraImportesCeroEnOC", QString::fromLatin1(c.valor));
        // Each fill replaces this station's rows from the previous case.
        ASSERT_TRUE(Llena(QStringLiteral("FC"), b).Completo());
        QStringList importes;
        // Only OC rows carry amounts; header, title and footer rows are skipped.
        for (const Fila &f : Filas())
            if (f.tipo == u"OC")
                importes << f.columna6 + u'/' + f.columna7;
        EXPECT_EQ(importes, (QStringList{QStringLiteral("150,00/121,20"),
                                         QString::fromLatin1(c.cero) + u'/' + QString::fromLatin1(c.cero)}))
            << (c.valor ? c.valor : "(sin clave)");
    }
}

// Unlike an OC line, the header text keeps its apostrophes, and it does so on every row.
TEST_F(BufferComprobantesTest, CabeceraConApostrofeQuedaEnTodasLasFilas)
{
    // Removes both seeded header observations so the new one is the only one.
    base.ejecutar(QStringLiteral("DELETE FROM MV_CPTE_OBSERV WHERE TIPO_OBS = 'EN'"));
    const QString texto = QStringLiteral("Dejar en la cámara de D'Angelo; no usar la entrada 'B'");
    Observacion("FC", kFactura, "EN", texto);
    ASSERT_TRUE(Llena().Completo());
    const QVector<Fila> filas = Filas();
    // Header row, three title rows, two OC lines and the footer row.
    ASSERT_EQ(filas.size(), 7);
    EXPECT_EQ(filas.first().tipo, QString());
    for (const Fila &f : filas)
        EXPECT_EQ(f.encabezado, texto);
}

// With no observations at all, the buffer holds only the header row: its header text is ".", there
// is no title block, and the footer is NULL.
TEST_F(BufferComprobantesTest, SinObservacionesLaCabeceraEsUnPuntoYNoHayPie)
{
    base.ejecutar(QStringLiteral("DELETE FROM MV_CPTE_OBSERV"));
    ASSERT_TRUE(Llena().Completo());
    const QVector<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].tipo, QString());
    EXPECT_EQ(filas[0].encabezado, QStringLiteral("."));
    EXPECT_EQ(filas[0].pie, QStringLiteral("<null>"));
}

// Fills the same document for two stations. The second Caja fill replaces the first, so each
// station holds 7 rows.
TEST_F(BufferComprobantesTest, ReemplazaSoloLasFilasPropiasYDosEstacionesNoSeMezclan)
{
    ASSERT_TRUE(Llena(QStringLiteral("FC"), kFactura, kMostrador).Completo());
    ASSERT_TRUE(Llena().Completo());
    ASSERT_TRUE(Llena().Completo()); // printed twice: only the second fill's rows stay
    EXPECT_EQ(Filas(kCaja).size(), 7);
    EXPECT_EQ(Filas(kMostrador).size(), 7);
    EXPECT_EQ(Tipos(kCaja), Tipos(kMostrador));
    // A total of 14 rather than 21 proves the repeated fill did not add to its old rows.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE")), 14);
    // the other station's texts are untouched by this station's updates
    for (const QString &v : Columna(QStringLiteral("ENCABEZADO"), kMostrador))
        EXPECT_EQ(v, QStringLiteral("Entregar por la mañana"));
}

// With the append flag set, the earlier rows stay and the new document's rows follow right after
// them.
TEST_F(BufferComprobantesTest, AgregarConservaLasFilasAnterioresAdelante)
{
    const QString b = QStringLiteral("000200000016B");
    Documento("FC", b, 0, 500);
    ASSERT_TRUE(Llena().Completo());
    // The last ID of the first fill, used to tell old rows from new ones.
    const double ultimoAnterior = Numero(QStringLiteral("SELECT MAX(ID) FROM AUX_MV_CPTE"));
    QString tc = QStringLiteral("FC");
    // Positional call with b's type, branch, number, letter and complement and three lines per
    // section. The range end, both lists and the task are empty, append is true, and the station
    // comes last.
    ASSERT_TRUE(GeneraAuxiliarComprobantes(tc, b.mid(0, 4), b.mid(4, 8), b.mid(12, 1), QStringLiteral("0"), 3,
                                           {}, {}, {}, {}, {}, {}, {}, true, kCaja)
                    .Completo());
    // All 7 rows of the first fill survive, with IDs no greater than before.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ? AND ID <= ?"),
                     {kFactura, ultimoAnterior}),
              7);
    // The appended document's first row takes the very next ID, so it prints after the kept rows.
    EXPECT_EQ(Numero(QStringLiteral("SELECT MIN(ID) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ?"), {b}),
              ultimoAnterior + 1);
}

// The fill is one unit of work: the first step that fails ends it and undoes it whole, wherever it
// fails. The station's buffer and the document's picture row are the ones the earlier fill left, the
// failure is returned (the composer shows it and sends nothing) and stays in the failed-SQL log.
TEST_F(BufferComprobantesTest, UnPasoQueFallaDeshaceElLlenadoEntero)
{
    // Snapshots a whole fill: its rows, their IDs and the one image row it writes.
    ASSERT_TRUE(Llena().Completo());
    const QVector<Fila> antes = Filas();
    const QStringList ids = Columna(QStringLiteral("ID"));
    const double imagenes = Numero(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR"));
    ASSERT_EQ(imagenes, 1);
    // A second line of other concepts, written with the first one.
    Observacion("FC", kFactura, "OC", "Seguro de la carga", 80, 66.1);

    // Each case installs a SQLite trigger that aborts one step with "disco lleno", and names the
    // step the result must report.
    struct Caso {
        const char *nombre;
        const char *disparador; // SQLite trigger that makes the step fail
        const char *paso;       // the step the failure is reported under
    } casos[] = {
        {"linea",
         "CREATE TRIGGER falla BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.COLUMNA2 = 'Flete de Toay' "
         "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
         "Otros conceptos"},
        {"pie",
         "CREATE TRIGGER falla BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.PIEDEPAGINA IS NOT NULL "
         "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
         "Pie de página"},
        // A row written without the document's texts (as a dispatch lot's is) gets them afterwards.
        {"textos",
         "CREATE TRIGGER sin_textos AFTER INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = 'OC' BEGIN "
         "UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = NULL WHERE ID = NEW.ID; END; "
         "CREATE TRIGGER falla BEFORE UPDATE ON AUX_MV_CPTE WHEN OLD.IMPORTEENLETRAS IS NULL BEGIN "
         "SELECT RAISE(ABORT, 'disco lleno'); END",
         "Importe en letras, Encabezado, Forma de pago"},
        {"imagenes",
         "CREATE TRIGGER falla BEFORE INSERT ON AUX_MV_CPTEQR BEGIN SELECT RAISE(ABORT, "
         "'disco lleno'); END",
         "Imágenes"},
        {"borrado",
         "CREATE TRIGGER falla BEFORE DELETE ON AUX_MV_CPTE BEGIN SELECT RAISE(ABORT, 'disco lleno'); "
         "END",
         "Borrado del buffer"},
    };
    // Running count of AUX_ERR rows; each failure must add exactly one.
    double errores = 0;
    for (const Caso &c : casos) {
        // Runs directly on the SQLite connection to create the triggers.
        EjecutaEnSqlite(QString::fromUtf8(c.disparador));
        const ResultadoBuffer r = Llena();
        // Triggers are dropped right after the fill so the checks and the next case run without
        // them. Only the textos case creates sin_textos, hence IF EXISTS.
        EjecutaEnSqlite(QStringLiteral("DROP TRIGGER falla; DROP TRIGGER IF EXISTS sin_textos"));
        // Exactly one failure: the first failing step ends the fill, so no later step reports.
        ASSERT_EQ(r.fallas.size(), 1) << c.nombre << ": " << r.Resumen().toStdString();
        EXPECT_EQ(r.fallas[0].paso, QString::fromUtf8(c.paso)) << c.nombre;
        EXPECT_TRUE(r.fallas[0].descripcion.contains(QStringLiteral("disco lleno"))) << c.nombre;
        EXPECT_TRUE(r.Resumen().contains(QString::fromUtf8(c.paso))) << c.nombre;
        // nothing of the failed fill stays, nothing of the earlier one is lost
        EXPECT_EQ(Columna(QStringLiteral("ID")), ids) << c.nombre;
        EXPECT_EQ(Filas().size(), antes.size()) << c.nombre;
        EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR")), imagenes) << c.nombre;
        // Pre-increment: the count must be 1 after the first case, 2 after the second, and so on.
        EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), ++errores) << c.nombre;
        Recordset rs;
        // Newest log entry first.
        gConexion.AbrirRecordset(QStringLiteral("SELECT PROCESO, DESCRIPCION FROM AUX_ERR ORDER BY ID DESC"),
                                 rs);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Valor(0).toString(), QStringLiteral("GeneraAuxiliarComprobantes"));
        EXPECT_TRUE(rs.Valor(1).toString().contains(QString::fromUtf8(c.paso))) << c.nombre;
    }
    // the same fill, with nothing in its way, is whole again
    ASSERT_TRUE(Llena().Completo());
    EXPECT_EQ(Tipos(), (QStringList{"", "3", "M", "3", "OC", "OC", "OC", ""}));
}

// The title block is the M row with n-1 "3" rows around it, where n is the lines per section.
// Integer division gives n/2 rows before and (n-1)/2 after: 4 gives 2 and 1, 5 gives 2 and 2, 2
// gives 1 and 0. One line or fewer gives the M row alone.
TEST_F(BufferComprobantesTest, BloqueDeTituloSegunLasLineasPorSeccion)
{
    struct Caso {
        int lineas;
        QStringList bloque;
    } casos[] = {
        {3, {"3", "M", "3"}},
        {2, {"3", "M"}},
        {4, {"3", "3", "M", "3"}},
        {5, {"3", "3", "M", "3", "3"}},
        {1, {"M"}},
        {0, {"M"}},
        {-3, {"M"}},
    };
    for (const Caso &c : casos) {
        QString tc = QStringLiteral("FC");
        // Selects kFactura by its parts, with c.lineas lines per section and append off, so each
        // case replaces the last.
        ASSERT_TRUE(GeneraAuxiliarComprobantes(tc, QStringLiteral("0002"), QStringLiteral("00000015"),
                                               QStringLiteral("A"), QStringLiteral("0"), c.lineas, {}, {}, {},
                                               {}, {}, {}, {}, false, kCaja)
                        .Completo());
        QStringList tipos = Tipos();
        // header row, block, two other concepts, footer row
        ASSERT_EQ(tipos.size(), c.bloque.size() + 4) << c.lineas;
        // mid(1, …) skips the header row.
        EXPECT_EQ(tipos.mid(1, c.bloque.size()), c.bloque) << c.lineas;
    }
}

// Currency 2 names Dólares; code 1, an unknown 0 and an empty code all print Pesos.
TEST_F(BufferComprobantesTest, ImporteEnLetrasConElNombreDeLaMoneda)
{
    struct Caso {
        const char *moneda;
        const char *nombre;
    } casos[] = {{"2", "Dólares"}, {"1", "Pesos"}, {"0", "Pesos"}, {"", "Pesos"}};
    for (const Caso &c : casos) {
        // Updates every MV_CPTE row; this fixture holds only kFactura.
        base.ejecutar(QStringLiteral("UPDATE MV_CPTE SET MONEDA = '%1'").arg(QLatin1String(c.moneda)));
        ASSERT_TRUE(Llena().Completo());
        const QString letras = Columna(QStringLiteral("IMPORTEENLETRAS")).first();
        // The leading space stays whatever the currency.
        EXPECT_TRUE(letras.startsWith(u' ')) << letras.toStdString();
        EXPECT_TRUE(
            letras.contains(QLatin1Char(' ') + QString::fromUtf8(c.nombre) + QStringLiteral(" con 50/100")))
            << c.moneda << ": " << letras.toStdString();
    }
}

// With no settings at all, the payment form is NULL on every row, not a padded empty string.
TEST_F(BufferComprobantesTest, SinFormaDePagoConfiguradaLaColumnaQuedaVacia)
{
    base.ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    ASSERT_TRUE(Llena().Completo());
    for (const QString &v : Columna(QStringLiteral("FORMADEPAGO")))
        EXPECT_EQ(v, QStringLiteral("<null>"));
}

// Passing task '7' puts only the task diary's title block in the buffer: no header, OC or footer
// rows, and a NULL header text. The amount in words and the payment form are still filled.
TEST_F(BufferComprobantesTest, ConTareaNoHayObservacionesNiOtrosConceptos)
{
    QString tc = QStringLiteral("FC");
    ASSERT_TRUE(GeneraAuxiliarComprobantes(tc, QStringLiteral("0002"), QStringLiteral("00000015"),
                                           QStringLiteral("A"), QStringLiteral("0"), 3, {}, {}, {}, {}, {},
                                           {}, QStringLiteral("7"), false, kCaja)
                    .Completo());
    // only the title of the task's diary, which is empty
    EXPECT_EQ(Tipos(), (QStringList{"3", "M", "3"}));
    for (const QString &v : Columna(QStringLiteral("ENCABEZADO")))
        EXPECT_EQ(v, QStringLiteral("<null>"));
    for (const QString &v : Columna(QStringLiteral("IMPORTEENLETRAS")))
        EXPECT_TRUE(v.contains(QStringLiteral("Pesos con 50/100"))) << v.toStdString();
    for (const QString &v : Columna(QStringLiteral("FORMADEPAGO")))
        EXPECT_TRUE(v.startsWith(QStringLiteral("Transferencia"))) << v.toStdString();
}

// The caller's type comes back trimmed, with its case as given, and the fill still finds the FC
// document's seven rows.
TEST_F(BufferComprobantesTest, TipoEnMinusculasVuelveEnSuFormaFija)
{
    QString tc = QStringLiteral("fc ");
    ASSERT_TRUE(GeneraAuxiliarComprobante(tc, kFactura, kCaja).Completo());
    EXPECT_EQ(tc, QStringLiteral("fc"));
    EXPECT_EQ(Filas().size(), 7);
}

// Identities are cut to kAnchoUsuarioBuffer characters, and the fill's rows keep that full cut
// length.
TEST_F(BufferComprobantesTest, NombreDeEstacionLargoSeCortaAlAnchoDeLaColumna)
{
    // what EstacionBuffer::Actual() does with a long identity
    const EstacionBuffer larga{QString(150, u'x').left(kAnchoUsuarioBuffer), QStringLiteral("X")};
    ASSERT_TRUE(Llena(QStringLiteral("FC"), kFactura, larga).Completo());
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE LEN(USUARIO) = ?"),
                     {kAnchoUsuarioBuffer}),
              7);
    // Actual() builds the identity from IdentidadEstacion() cut to the column width, and takes the
    // key from gClaveEstacion.
    const EstacionBuffer actual = EstacionBuffer::Actual();
    EXPECT_EQ(actual.identidad, IdentidadEstacion().left(kAnchoUsuarioBuffer));
    EXPECT_EQ(actual.clave, gClaveEstacion);
}

// Which documents each way of selecting prints.
class SeleccionTest : public BufferComprobantesTest
{
protected:
    // Adds FC 16A, 17A with complements 0 and 1, 18A and NC 19A beside kFactura: six documents.
    // The selection test checks that all six are still there at the end.
    void SetUp() override
    {
        BufferComprobantesTest::SetUp();
        Documento("FC", QStringLiteral("000200000016A"), 0, 10);
        Documento("FC", QStringLiteral("000200000017A"), 0, 10);
        Documento("FC", QStringLiteral("000200000017A"), 1, 10);
        Documento("FC", QStringLiteral("000200000018A"), 0, 10);
        Documento("NC", QStringLiteral("000200000019A"), 0, 10);
    }

    // "TC IDCOMPROBANTE/IDCOMPLEMENTO" of the documents in the buffer.
    QStringList Seleccionados()
    {
        // Reads every station's rows, not just kCaja's. DISTINCT keeps each document once, however
        // many rows it has.
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT DISTINCT CONCAT(TC, ' ', IDCOMPROBANTE, '/', IDCOMPLEMENTO) "
                           "FROM AUX_MV_CPTE ORDER BY 1"),
            rs);
        QStringList s;
        for (; !rs.Eof(); rs.MoveNext())
            s << rs.Valor(0).toString();
        return s;
    }

    // MV_CPTE's own ID for a document, which is what the id lists hold; Numero gives -1 if the
    // document is missing.
    qlonglong Id(const char *tc, const char *id, int complemento = 0)
    {
        return qlonglong(
            Numero(QStringLiteral("SELECT ID FROM MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? AND "
                                  "IDCOMPLEMENTO = ?"),
                   {QString::fromLatin1(tc), QString::fromLatin1(id), complemento}));
    }
};

TEST_F(SeleccionTest, CadaModoEligeSusComprobantes)
{
    // IDs of FC 16A and NC 19A, one document of each type, for the id-list cases.
    const QString ids =
        QStringLiteral("%1, %2").arg(Id("FC", "000200000016A")).arg(Id("NC", "000200000019A"));
    // Each case gives the range start, range end, id list and number list in the call's order,
    // then the documents expected and the type the caller should get back.
    struct Caso {
        const char *nombre;
        QString tc, sucD, numD, letD, compD, sucH, numH, letH, compH, listaIds, listaCptes;
        QStringList esperados;
        QString tcFinal;
    } casos[] = {
        {"un comprobante",
         "FC",
         "0002",
         "00000017",
         "A",
         "0",
         {},
         {},
         {},
         {},
         {},
         {},
         {"FC 000200000017A/0"},
         "FC"},
        {"rango",
         "FC",
         "0002",
         "00000016",
         "A",
         "0",
         "0002",
         "00000017",
         "A",
         "1",
         {},
         {},
         {"FC 000200000016A/0", "FC 000200000017A/0", "FC 000200000017A/1"},
         "FC"},
        // a number inside the range is left out when its complement is not
        {"rango de complementos",
         "FC",
         "0002",
         "00000016",
         "A",
         "1",
         "0002",
         "00000018",
         "A",
         "1",
         {},
         {},
         {"FC 000200000017A/1"},
         "FC"},
        {"lista de números",
         "FC",
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         "'000200000015A', '000200000018A'",
         {"FC 000200000015A/0", "FC 000200000018A/0"},
         "FC"},
        // the list of numbers decides when both lists are given
        {"ambas listas",
         "FC",
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         ids,
         "'000200000018A'",
         {"FC 000200000018A/0"},
         "FC"},
        {"lista de ids del tipo",
         "FC",
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         ids,
         {},
         {"FC 000200000016A/0"},
         "FC"},
        // "Todo": any type, each document under its own; the caller gets the type of the first one
        {"lista de ids de todo tipo",
         "todo",
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         ids,
         {},
         {"FC 000200000016A/0", "NC 000200000019A/0"},
         "FC"},
        {"número con apóstrofo", "FC", {}, {}, {}, {}, {}, {}, {}, {}, {}, "'0002''00000015A'", {}, "FC"},
        {"lista de ids no válida",
         "FC",
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         "3, 4); DELETE FROM MV_CPTE; --",
         {},
         {},
         "FC"},
    };
    for (const Caso &c : casos) {
        QString tc = c.tc;
        const ResultadoBuffer r =
            GeneraAuxiliarComprobantes(tc, c.sucD, c.numD, c.letD, c.compD, 3, c.sucH, c.numH, c.letH,
                                       c.compH, c.listaIds, c.listaCptes, {}, false, kCaja);
        // Ranges take complements into account: 16A/1 to 18A/1 keeps only 17A/1. An id list under
        // FC drops NC 19A. A number with an embedded apostrophe selects nothing, and so does an id
        // list carrying other SQL text.
        EXPECT_EQ(Seleccionados(), c.esperados) << c.nombre;
        EXPECT_EQ(tc, c.tcFinal) << c.nombre;
        EXPECT_EQ(r.documentos, c.esperados.size()) << c.nombre;
    }
    // Six documents remain, so no case's list changed MV_CPTE.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM MV_CPTE")), 6);
}

// A list longer than the 2,100 parameters SQL Server takes in one statement is read in parts: every
// listed document is found wherever it stands in the list, once, and a repeated one is read once.
TEST_F(SeleccionTest, UnaListaLargaSeLeePorPartes)
{
    // Real documents are placed among 2500 filler entries: at the start, past the 2,100th place
    // and at the end. A repeat of FC 18A is appended as entry 2501.
    const qlonglong fc16 = Id("FC", "000200000016A"), fc18 = Id("FC", "000200000018A"),
                    nc19 = Id("NC", "000200000019A");
    QStringList ids, numeros;
    for (int i = 0; i < 2500; ++i) {
        ids << QString::number(100000 + i);
        numeros << QStringLiteral("'0009%1A'").arg(i, 8, 10, QLatin1Char('0'));
    }
    ids[0] = QString::number(fc16);
    ids[1500] = QString::number(fc18);
    ids[2499] = QString::number(nc19);
    ids << QString::number(fc18);
    // Number-list hits at places 1200 and 2450, on both sides of the 2,100 mark.
    numeros[1200] = QStringLiteral("'000200000018A'");
    numeros[2450] = QStringLiteral("'000200000016A'");
    const struct {
        const char *nombre;
        QString tc, listaIds, listaCptes;
        QStringList esperados;
        QString tcFinal;
    } casos[] = {
        {"ids del tipo", "FC", ids.join(u','), {}, {"FC 000200000016A/0", "FC 000200000018A/0"}, "FC"},
        // the caller gets the type of the first listed document
        {"ids de todo tipo",
         "Todo",
         ids.join(QStringLiteral(", ")),
         {},
         {"FC 000200000016A/0", "FC 000200000018A/0", "NC 000200000019A/0"},
         "FC"},
        {"números", "FC", {}, numeros.join(u','), {"FC 000200000016A/0", "FC 000200000018A/0"}, "FC"},
    };
    for (const auto &c : casos) {
        QString tc = c.tc;
        const ResultadoBuffer r = GeneraAuxiliarComprobantes(tc, {}, {}, {}, {}, 3, {}, {}, {}, {},
                                                             c.listaIds, c.listaCptes, {}, false, kCaja);
        EXPECT_TRUE(r.Completo()) << c.nombre << ": " << r.Resumen().toStdString();
        EXPECT_EQ(Seleccionados(), c.esperados) << c.nombre;
        EXPECT_EQ(r.documentos, c.esperados.size()) << c.nombre;
        EXPECT_EQ(tc, c.tcFinal) << c.nombre;
    }
}

// A non-numeric id list is reported as a failure of the selection step, naming no document and
// counting none.
TEST_F(SeleccionTest, UnaListaMalFormadaSeInforma)
{
    QString tc = QStringLiteral("FC");
    const ResultadoBuffer r = GeneraAuxiliarComprobantes(tc, {}, {}, {}, {}, 3, {}, {}, {}, {},
                                                         QStringLiteral("1, x"), {}, {}, false, kCaja);
    ASSERT_FALSE(r.Completo());
    EXPECT_EQ(r.fallas[0].paso, QStringLiteral("Selección de comprobantes"));
    EXPECT_TRUE(r.fallas[0].comprobante.isEmpty());
    EXPECT_EQ(r.documentos, 0);
}

// Selecting no document still completes, with zero documents, and clears this station's earlier
// rows.
TEST_F(SeleccionTest, SinComprobantesElBufferDeLaEstacionQuedaVacio)
{
    ASSERT_TRUE(Llena().Completo());
    ASSERT_FALSE(Filas().isEmpty());
    const ResultadoBuffer r = Llena(QStringLiteral("FC"), QStringLiteral("000900000001A"));
    EXPECT_TRUE(r.Completo());
    EXPECT_EQ(r.documentos, 0);
    EXPECT_TRUE(Filas().isEmpty());
}

} // namespace
