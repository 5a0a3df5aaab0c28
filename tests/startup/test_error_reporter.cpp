/*
 * Tests for ReportaError, OcultaSecretos and the helpers beside them, and for the two calls that
 * log to the database: RegistrarAccion and GrabaErrorSQL. ReportaError shows one scripted dialog
 * and returns the scripted answer. It appends one line, written in Windows-1252 and ended by CR
 * LF, to SVERR.LOG in the temp folder, or in CarpetaTrabajo when TEMP is empty. The Registros
 * fixture swaps gUsuario for a name with an apostrophe and puts the old value back in TearDown.
 * Its tests read the written rows back from V_MV_CPTEACCIONES and AUX_ERR.
 */
#include "ArchivosPrueba.h"
#include "ErrorReporter.h"

#include "ArchivoTemporal.h"
#include "ConexionDatos.h"
#include "Dialogos.h"
#include "DialogosPrueba.h"
#include "EntornoServicios.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "SqlBuilders.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

TEST(ReportaError, TextoTituloYLineaDelLog)
{
    // The log is read from this environment's carpetaTemp(). LasLineasSeAgregan counts exactly two
    // lines, so it relies on the log starting empty in each test.
    EntornoServicios entorno;
    ScopedScriptedDialogs dialogos;
    // The scripted dialogs hand out these answers in order, and ReportaError returns the answer
    // the operator "chose".
    dialogos.answers = {Respuesta::Reintentar};
    // The description carries blanks at both ends. The expected dialog text shows it trimmed
    // before it is appended after the error number.
    const ErrorSistema error(-2147217865, QStringLiteral("  Objeto inválido 'TA_X'.  "),
                             QStringLiteral("Origen"));

    // The buttons value 18 reaches the dialog unchanged. The procedure name "Cfg" shows up in the
    // title after the origin and in the log after "Rutina: -".
    EXPECT_EQ(ReportaError(error, 18, QStringLiteral("Cfg")), Respuesta::Reintentar);

    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].text,
              QStringLiteral("Ha ocurrido el Siguiente Error (-2147217865) Objeto inválido 'TA_X'."));
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("Origen - Cfg Aviso al operador!!! - 2 "));
    EXPECT_EQ(dialogos.shown[0].buttons, 18);

    const QByteArray log = LeeBytes(entorno.carpetaTemp() + QStringLiteral("SVERR.LOG"));
    // One Windows-1252 line ended by CR LF: "ó" of "Respondió" and "á" of the message are one byte each.
    static const QRegularExpression forma(QStringLiteral(
        R"(^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error \(-2147217865\) )"
        R"(Objeto inválido 'TA_X'\. Respondió : Reintentar\r\n$)"));
    // fromLatin1 maps each byte to one character, so the single-byte "ó" and "á" written as
    // Windows-1252 match the accented regex. UTF-8 would give two characters each and fail.
    const QString texto = QString::fromLatin1(log);
    EXPECT_TRUE(forma.match(texto).hasMatch()) << texto.toStdString();
    EXPECT_TRUE(log.contains("Respondi\xf3 : "));
    // The log line starts with the date, month first, as MM-dd-yyyy.
    EXPECT_TRUE(log.startsWith(QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toLatin1()));
}

TEST(ReportaError, SinProcedimientoYRespuestaAceptar)
{
    EntornoServicios entorno;
    ScopedScriptedDialogs dialogos;
    dialogos.answers = {Respuesta::OK};
    // Without a procedure the title drops the " - Cfg" part and the log has two blanks between
    // "Rutina:" and "Mensaje". OK has an empty name, so the line ends "Respondió : " right before
    // CR LF.
    EXPECT_EQ(ReportaError(ErrorSistema(5, QStringLiteral("x"), QStringLiteral("App")), 0), Respuesta::OK);
    EXPECT_EQ(dialogos.shown[0].title, QStringLiteral("App Aviso al operador!!! - 2 "));
    const QByteArray log = LeeBytes(entorno.carpetaTemp() + QStringLiteral("SVERR.LOG"));
    EXPECT_TRUE(log.contains(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) x Respondi\xf3 : \r\n"))
        << log.data();
}

TEST(ReportaError, LasLineasSeAgregan)
{
    EntornoServicios entorno;
    ScopedScriptedDialogs dialogos;
    dialogos.answers = {Respuesta::Ignorar, Respuesta::Abortar};
    ReportaError(ErrorSistema(1, QStringLiteral("uno")), 18, QStringLiteral("A"));
    ReportaError(ErrorSistema(2, QStringLiteral("dos")), 18, QStringLiteral("B"));
    // Two lines each ended by CR LF split on '\n' into three parts, the last one empty. The two
    // real lines therefore keep their trailing '\r'.
    const QList<QByteArray> lineas =
        LeeBytes(entorno.carpetaTemp() + QStringLiteral("SVERR.LOG")).split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].endsWith("Ignorar\r"));
    EXPECT_TRUE(lineas[1].endsWith("Abortar\r"));
}

TEST(ReportaError, ErrorCeroNoMuestraNiEscribe)
{
    EntornoServicios entorno;
    ScopedScriptedDialogs dialogos;
    // Error number 0 returns 0 without showing a dialog. The log file is still created but stays
    // empty.
    EXPECT_EQ(ReportaError(ErrorSistema(0, QStringLiteral("nada")), 18, QStringLiteral("Cfg")), 0);
    EXPECT_TRUE(dialogos.shown.empty());
    const QString ruta = entorno.carpetaTemp() + QStringLiteral("SVERR.LOG");
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_TRUE(LeeBytes(ruta).isEmpty());
}

TEST(ReportaError, SinTempVaALaCarpetaDeTrabajo)
{
    EntornoServicios entorno;
    QTemporaryDir trabajo;
    InstallationSettings::setValue(QStringLiteral("CarpetaTrabajo"), trabajo.path());
    // With TEMP empty, the log goes to the CarpetaTrabajo folder set just above and not to the
    // environment's temp folder.
    qputenv("TEMP", "");
    ScopedScriptedDialogs dialogos;
    ReportaError(ErrorSistema(7, QStringLiteral("x")), 18);
    EXPECT_TRUE(QFile::exists(trabajo.filePath(QStringLiteral("SVERR.LOG"))));
    EXPECT_FALSE(QFile::exists(entorno.carpetaTemp() + QStringLiteral("SVERR.LOG")));
}

TEST(ReportaError, SinCarpetaElOperadorIgualRecibeElAviso)
{
    EntornoServicios entorno;
    // TMP names a folder that does not exist, so the log cannot be written. The operator is still
    // shown the notice and the answer is still returned.
    qputenv("TMP", "/nonexistent-folder/x");
    ScopedScriptedDialogs dialogos;
    dialogos.answers = {Respuesta::Ignorar};
    EXPECT_EQ(ReportaError(ErrorSistema(7, QStringLiteral("x")), 18), Respuesta::Ignorar);
    EXPECT_EQ(dialogos.shown.size(), 1u);
}

TEST(ReportaError, NoMuestraNiRegistraClaves)
{
    EntornoServicios entorno;
    ScopedScriptedDialogs dialogos;
    // The PWD value is enclosed in braces and holds ';' and an escaped "}}". Masking must take
    // everything up to the closing brace, so "PWD=****;" remains and no piece of the value reaches
    // the dialog or the log.
    ReportaError(
        ErrorSistema(
            -1, QStringLiteral("No se pudo conectar: DRIVER={FreeTDS};Server=s;UID=sa;PWD={se;cr}}eto};"),
            QStringLiteral("ConexionDatos")),
        18, QStringLiteral("Inicio"));
    EXPECT_FALSE(dialogos.shown[0].text.contains(QStringLiteral("se;cr")));
    EXPECT_TRUE(dialogos.shown[0].text.contains(QStringLiteral("PWD=****;")));
    EXPECT_FALSE(LeeBytes(entorno.carpetaTemp() + QStringLiteral("SVERR.LOG")).contains("eto"));
}

TEST(OcultaSecretos, Formas)
{
    // These are three shapes of a secret. An @Password value runs to the next ';'. A PWD value
    // runs to the end of the text. In SQL, "password = 'x1'" loses its quoted value, quotes
    // included.
    EXPECT_EQ(OcultaSecretos(QStringLiteral("@Server=x;@Password=abc;@Caja=1")),
              QStringLiteral("@Server=x;@Password=****;@Caja=1"));
    EXPECT_EQ(OcultaSecretos(QStringLiteral("DSN=base; UID=u; PWD=clave")),
              QStringLiteral("DSN=base; UID=u; PWD=****"));
    EXPECT_EQ(OcultaSecretos(QStringLiteral("UPDATE ta_usuarios SET password = 'x1'")),
              QStringLiteral("UPDATE ta_usuarios SET password = ****"));
    EXPECT_EQ(OcultaSecretos(QStringLiteral("nada que ocultar")), QStringLiteral("nada que ocultar"));
    // gPassword is global, so it is saved and restored around the case that masks the password in
    // use.
    const QString antes = gPassword;
    gPassword = QStringLiteral("Zorro2024");
    EXPECT_EQ(OcultaSecretos(QStringLiteral("login failed Zorro2024")), QStringLiteral("login failed ****"));
    gPassword = antes;
}

// The passwords in use are masked only where they stand as whole tokens, whatever their length, and
// nothing else of the text changes: a password "2024" must not show itself by masking a date.
TEST(OcultaSecretos, SoloComoPalabraEntera)
{
    // The cases trace the word-boundary rule. Quotes, parentheses, ',', ';', '=' and blanks end a
    // token. '-', '/', '.' and letters or digits do not, so the "2024" in "'2024-05-01'" and in
    // "12024/2024" stays visible while "(2024)" is masked. An empty password changes nothing.
    const struct {
        const char *clave;
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"2024", "WHERE FECHA >= '2024-05-01' AND X = 2024", "WHERE FECHA >= '2024-05-01' AND X = ****"},
        {"2024", "login 2024, 20245 y a2024", "login ****, 20245 y a2024"},
        {"2024", "id 12024/2024 (2024)", "id 12024/2024 (****)"},
        {"ab", "tabla ab; 'ab' \"ab\" abc ab.x", "tabla ****; '****' \"****\" abc ab.x"},
        {"x", "x=1 x y xx", "****=1 **** y xx"},
        {"mi clave", "fallo con mi clave, reintente", "fallo con ****, reintente"},
        {"", "nada cambia", "nada cambia"},
        {"Zorro2024", "login failed Zorro2024", "login failed ****"},
    };
    const QString antes = gPassword;
    for (const auto &c : casos) {
        gPassword = QString::fromUtf8(c.clave);
        EXPECT_EQ(OcultaSecretos(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
    }
    gPassword = antes;
}

TEST(ErrorReporter, ContieneApostrofeYNombres)
{
    // One apostrophe anywhere, even the whole text, counts.
    EXPECT_TRUE(ContieneApostrofe(QStringLiteral("O'Brien")));
    EXPECT_TRUE(ContieneApostrofe(QStringLiteral("'")));
    EXPECT_FALSE(ContieneApostrofe(QStringLiteral("OBrien")));
    // Si is named with its accent. OK has no name, which is why OK log lines end in "Respondió :
    // ".
    EXPECT_EQ(NombreRespuesta(Respuesta::Si), QStringLiteral("Sí"));
    EXPECT_EQ(NombreRespuesta(Respuesta::OK), QString());
}

} // namespace

namespace
{

class Registros : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        m_usuario = gUsuario;
        // The apostrophe checks that the name is stored as typed and does not break the statement
        // that writes it.
        gUsuario = QStringLiteral("D'Angelo");
    }
    void TearDown() override { gUsuario = m_usuario; }
    QString m_usuario;
};

TEST_F(Registros, RegistrarAccionEscribeUnaFila)
{
    // RegistrarAccion clears gCamposValores after writing, as checked below.
    gCamposValores = {CampoValor{QStringLiteral("x"), QStringLiteral("1")}};
    const QString larga = QStringLiteral("O'Brien ") + QString(300, QLatin1Char('z'));
    // " FC " and " C001 " are stored trimmed. The long text, apostrophe included, is stored as
    // SYSTEMUSER cut to 255 characters.
    RegistrarAccion(QStringLiteral(" FC "), QStringLiteral("0001000001A"), QString(), false, false, false,
                    larga, QStringLiteral(" C001 "), false);
    EXPECT_TRUE(gCamposValores.isEmpty());

    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Valor(QStringLiteral("TC")).toString(), QStringLiteral("FC"));
    EXPECT_EQ(rs.Valor(QStringLiteral("IDCOMPROBANTE")).toString(), QStringLiteral("0001000001A"));
    // An empty complement is stored as 0.
    EXPECT_EQ(rs.Valor(QStringLiteral("IDCOMPLEMENTO")).toLongLong(), 0);
    // With every flag false the action is "B", the same as a deletion.
    EXPECT_EQ(rs.Valor(QStringLiteral("TIPO_ACCION")).toString(), QStringLiteral("B"));
    EXPECT_EQ(rs.Valor(QStringLiteral("USUARIO")).toString(), QStringLiteral("D'Angelo"));
    EXPECT_EQ(rs.Valor(QStringLiteral("SYSTEMUSER")).toString(), larga.left(255));
    EXPECT_EQ(rs.Valor(QStringLiteral("PROCESO")).toString().size(), 255);
    EXPECT_EQ(rs.Valor(QStringLiteral("CUENTA")).toString(), QStringLiteral("C001"));
    EXPECT_EQ(rs.Valor(QStringLiteral("PROCESOLOTE")).toString(), QString());
    const QDateTime fecha = rs.Valor(QStringLiteral("FECHAHORA")).toDateTime();
    // FECHAHORA is the time of writing, allowed two minutes of drift from the clock read here.
    EXPECT_LE(qAbs(fecha.secsTo(QDateTime::currentDateTime())), 120) << fecha.toString().toStdString();
}

TEST_F(Registros, TipoDeAccion)
{
    // Alta together with modificacion gives "A". Modificacion alone gives "M". Baja, or no flag at
    // all, gives "B". The error flag overrides the others with "ER".
    struct Caso {
        bool alta, modificacion, baja, error;
        const char *tipo;
    } casos[] = {
        {true, true, false, false, "A"},   {false, true, false, false, "M"}, {false, false, true, false, "B"},
        {false, false, false, false, "B"}, {true, true, true, true, "ER"},
    };
    // Each row gets complement n, so the bound query reads back only the row of the current case.
    int n = 0;
    for (const Caso &c : casos) {
        RegistrarAccion(QString(), QString(), QString::number(++n), c.alta, c.modificacion, c.baja,
                        QStringLiteral("Intento de inicio de sesion fallido"), QString(), c.error);
        Recordset rs;
        gConexion.AbrirRecordset(
            QStringLiteral("SELECT TIPO_ACCION FROM V_MV_CPTEACCIONES WHERE IDCOMPLEMENTO = ?"), rs,
            Cursor::SoloAdelante, Bloqueo::SoloLectura, {n});
        ASSERT_FALSE(rs.Eof()) << n;
        EXPECT_EQ(rs.Valor(0).toString().toStdString(), c.tipo);
    }
}

TEST_F(Registros, UnComplementoQueNoEsNumeroNoEntraEnElTexto)
{
    // A complement that is not a number makes RegistrarAccion write nothing at all, so the count
    // stays 0 and the text never runs as SQL.
    RegistrarAccion(QStringLiteral("FC"), QString(), QStringLiteral("0); DELETE FROM TA_CPTE; --"), true,
                    false, false, QString(), QString(), false);
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"), rs);
    EXPECT_EQ(rs.Valor(0).toLongLong(), 0);
}

TEST_F(Registros, GrabaErrorSQL)
{
    // The 300-character description is cut to 250, and the error number and the SQL are kept as
    // given.
    GrabaErrorSQL(QStringLiteral("UPDATE x SET a = 'b'"), QString(), 547,
                  QStringLiteral("Conflicto con 'FK_X' ") + QString(300, QLatin1Char('d')));
    Recordset rs;
    gConexion.AbrirRecordset(QStringLiteral("SELECT * FROM AUX_ERR"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Valor(QStringLiteral("ERROR")).toLongLong(), 547);
    EXPECT_EQ(rs.Valor(QStringLiteral("DESCRIPCION")).toString().size(), 250);
    EXPECT_TRUE(rs.Valor(QStringLiteral("DESCRIPCION"))
                    .toString()
                    .startsWith(QStringLiteral("Conflicto con 'FK_X' d")));
    EXPECT_EQ(rs.Valor(QStringLiteral("SQL")).toString(), QStringLiteral("UPDATE x SET a = 'b'"));
    EXPECT_EQ(rs.Valor(QStringLiteral("USUARIO")).toString(), QStringLiteral("D'Angelo"));
    EXPECT_FALSE(rs.Valor(QStringLiteral("PROCESO")).toString().isEmpty());
    EXPECT_FALSE(rs.Valor(QStringLiteral("PC")).toString().isEmpty());
    EXPECT_TRUE(rs.Valor(QStringLiteral("FECHA")).toDateTime().isValid());
}

// A user name typed at a failed login and a long process name are cut to their columns: SQL Server
// would refuse the row and the failure would leave no trace.
TEST_F(Registros, LosNombresLargosSeCortanAlAnchoDeSusColumnas)
{
    // The 87-character user is cut to 50 in both tables. The 157-character process name is cut to
    // 100.
    gUsuario = QStringLiteral("intruso") + QString(80, QLatin1Char('x'));
    const QString proceso = QStringLiteral("Proceso") + QString(150, QLatin1Char('p'));
    RegistrarAccion(QString(), QString(), QStringLiteral("0"), true, false, false,
                    QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    GrabaErrorSQL(QStringLiteral("x"), proceso, 1, QStringLiteral("d"));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT USUARIO FROM V_MV_CPTEACCIONES")).toString(),
              gUsuario.left(50));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT USUARIO FROM AUX_ERR")).toString(), gUsuario.left(50));
    EXPECT_EQ(base.escalar(QStringLiteral("SELECT PROCESO FROM AUX_ERR")).toString(), proceso.left(100));
}

TEST_F(Registros, SinTablaNoFallaNiMuestraNada)
{
    ScopedScriptedDialogs dialogos;
    // With both tables gone, neither call shows a dialog or leaves an error on the connection.
    base.ejecutar(QStringLiteral("DROP TABLE AUX_ERR"));
    base.ejecutar(QStringLiteral("DROP TABLE V_MV_CPTEACCIONES"));
    GrabaErrorSQL(QStringLiteral("x"), QStringLiteral("p"), 1, QStringLiteral("d"));
    RegistrarAccion(QStringLiteral("FC"), QString(), QString(), true, false, false, QString(), QString(),
                    false);
    EXPECT_TRUE(dialogos.shown.empty());
    EXPECT_EQ(gConexion.Conexion().Errors.Count(), 0);
}

} // namespace
