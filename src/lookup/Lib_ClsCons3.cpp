/*
 * Runs the suite's lookup windows from one global object. ConsultaSearch builds the statement,
 * from a mask-file definition when given a name rather than a SELECT, fills a PedidoConsulta,
 * shows the tree window or the list window, and copies the answer back into gConsulta.
 * CheckOpciones, MenuOpciones and ConsultaDesdeArchivo show the list window with fixed rows set up
 * by PreparaLista instead of a statement's. ConfiguraConsultas sets the connection, the mask-file
 * path and the configuration, creating the default masks when the file is missing.
 */
#include "Lib_ClsCons3.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ConsultaSentencias.h"
#include "Dialogos.h"
#include "Formatos.h"
#include "Globales.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "MascaraConsulta.h"
#include "ModeloConsulta.h"
#include "Programa.h"
#include "StepRunner.h"
#include "TextoAnsi.h"
#include "Utilidades.h"

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

Lib_ClsCons3 gConsulta;

namespace
{
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Field names of a table, read from one row of it.
std::optional<QStringList> CamposDeLaTabla(const QString &tabla)
{
    try {
        Recordset rs;
        // One row is enough, since the recordset's fields give the names whatever rows the table
        // holds.
        gConexion.AbrirRecordset(QStringLiteral("select top 1 * from ") + tabla, rs, Cursor::SoloAdelante,
                                 Bloqueo::SoloLectura);
        QStringList nombres;
        for (int i = 0; i < rs.FieldCount(); ++i)
            nombres << rs.Campo(i).Name;
        gConexion.CerrarRecordset(rs);
        return nombres;
    } catch (const ErrorSistema &) {
        return std::nullopt;
    }
}

// Width of a picker window: 120 twips per character of its longest text, at most the screen.
int AnchoPicker(const Lib_FrmCons3 &frm, int largoMayor)
{
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    // Without a primary screen the width is capped at 1,024 pixels.
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1024;
    // A longest text of 40 characters gives 4,800 twips, which the form converts to pixels.
    const int ancho = frm.Pixeles(120.0 * largoMayor);
    return ancho < anchoPantalla ? ancho : anchoPantalla;
}
} // namespace

Lib_ClsCons3::Lib_ClsCons3()
{
    StkNivel1 = StkNivel2 = StkNivel3 = StkNivel4 = 0;
    Valores = QStringList();
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

void Lib_ClsCons3::LeeConfiguracion()
{
    // Read once per object; later lookups reuse MuestraStock, the four stock levels and the LIKE
    // setting.
    if (m_configuracionLeida)
        return;
    m_configuracionLeida = true;
    StepRunner r = StepRunner::saltando(QStringLiteral("Lib_ClsCons3"));
    CmpsDevueltos.clear();
    Valores = QStringList();
    r.paso([&] { MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas")); });
    QVariant *niveles[4] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i) {
        r.paso([&] {
            // An unset level is stored as the number 0 instead of an empty text.
            const QString v = Cfg(QStringLiteral("Stk_Nivel") + QString::number(i + 1));
            *niveles[i] = v.isEmpty() ? QVariant(0) : QVariant(v);
        });
    }
    r.paso([&] { m_usaConsultaLike = EsSi(Cfg(QStringLiteral("UsaConsultaLike"))); });
}

void Lib_ClsCons3::ConsultaSearch(const QString &SQL, QStringList *CmpsDevueltosArg, const QString &Clave,
                                  QString *CampoBusquedaArg, QString *WhereArg,
                                  const QString &SentenciaOpcional, bool TreeView,
                                  const QString &ValoresDefault)
{
    LeeConfiguracion();
    // The work is done on copies of the in/out arguments; a null pointer means the caller wants
    // that value neither given nor returned.
    QString campoBusqueda = CampoBusquedaArg ? *CampoBusquedaArg : QString();
    QString where = WhereArg ? *WhereArg : QString();

    QString topConsArt;
    StepRunner::saltando().paso([&] { topConsArt = Cfg(QStringLiteral("TopConsArt")); });

    std::optional<DefinicionConsulta> definicion;
    // A mask definition is looked up only when SQL holds no SELECT in any case, masks are on and
    // their file exists; otherwise ArmaConsulta gets no definition.
    if (!SQL.contains(QLatin1String("SELECT"), CI) && gUsarMascarasConsultas &&
        QFile::exists(gRutaMascaraConsultas))
        definicion = BuscaDefinicionConsulta(gRutaMascaraConsultas, SQL);

    const ArmadoConsulta armado =
        ArmaConsulta(SQL, campoBusqueda, where, SentenciaOpcional, topConsArt, definicion, CamposDeLaTabla);
    // Written back before the check below, so the caller gets the built search field and filter
    // even when no window opens.
    if (CampoBusquedaArg)
        *CampoBusquedaArg = campoBusqueda;
    if (WhereArg)
        *WhereArg = where;
    if (armado.FaltaCampoBusqueda) {
        // No window: the previous lookup's answer stays as it was.
        MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
               Botones::OK + Botones::IconoInformacion, QStringLiteral("Aviso al operador"));
        return;
    }
    if (gConnString.isEmpty())
        gConnString = gConexion.CadenaConexion();
    // One request for whichever window shows it; the tree reads the statement, the returned field
    // and the check boxes of it.
    PedidoConsulta pedido;
    pedido.SQL = armado.Sentencia;
    pedido.CampoDevuelto = CampoDevuelto;
    pedido.CmpsDevueltos = CmpsDevueltosArg;
    pedido.CheckBoxes = Checks;
    pedido.gConnString = gConnString;
    pedido.FiltroInicial = Clave;
    pedido.CampoBusqueda = campoBusqueda;
    // The window orders the rows itself only when the statement has no ORDER BY of its own.
    pedido.OrdenarPorLwv = !armado.Sentencia.contains(QLatin1String("ORDER BY"), CI);
    pedido.UsaCantidades = UsaCantidades;

    if (TreeView) {
        Lib_FrmCons3Tree frm;
        static_cast<PedidoConsulta &>(frm) = pedido;
        Valores.reset();
        frm.exec();
        // A tree lookup leaves the quantities of the last list lookup as they were.
        ValorDevuelto = frm.ValorDevuelto;
        Valores = frm.Valores;
        // Checks serves one lookup only: it is cleared after each one, so a caller wanting check
        // boxes sets it again before the next call.
        Checks = false;
    } else {
        Lib_FrmCons3 frm;
        static_cast<PedidoConsulta &>(frm) = pedido;
        // The list window gets the ColoresStock part of this object as it stands.
        static_cast<ColoresStock &>(frm) = *this;
        frm.CfgUsaConsultaLIKE = m_usaConsultaLike;
        frm.ValoresDefault = ValoresDefault;
        Valores.reset();
        Cantidades.reset();
        // Rows that ValoresDefault ticks while loading stay ticked: that is what the caller asked for.
        frm.exec();
        Checks = false;
        // The window's ResultadoConsulta part is copied into this object before Descargar unloads
        // the window.
        static_cast<ResultadoConsulta &>(*this) = frm;
        frm.CampoDevuelto.clear();
        frm.Descargar();
    }
    // The returned field and the caller's list of returned fields serve one lookup only; the early
    // return above leaves them as they were.
    CampoDevuelto.clear();
    if (CmpsDevueltosArg)
        CmpsDevueltosArg->clear();
}

QString Lib_ClsCons3::CheckOpciones(const QString &Titulo, QStringList *, const QStringList &Opc)
{
    Lib_FrmCons3 frm;
    QStringList textos;
    QVector<bool> marcadas;
    int largoMayor = int(Titulo.size());
    for (const QString &o : Opc) {
        // The first character of each option is its tick flag: "1Rojo" shows Rojo ticked, "0Azul"
        // shows Azul unticked.
        textos << o.mid(1);
        marcadas << o.startsWith(QLatin1Char('1'));
        // Measured with the flag character, so the window allows one character more than the text
        // shown.
        largoMayor = qMax(largoMayor, int(o.size()));
    }
    frm.PreparaLista(Titulo, true, textos, marcadas, largoMayor);
    frm.exec();
    Valores = frm.Valores;
    frm.Descargar();
    // The ticked options come back in Valores, not in the returned text.
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString &Titulo, const QStringList &Opc)
{
    Lib_FrmCons3 frm;
    int largoMayor = int(Titulo.size());
    for (const QString &o : Opc)
        largoMayor = qMax(largoMayor, int(o.size()));
    frm.PreparaLista(Titulo, false, Opc, QVector<bool>(Opc.size(), false), largoMayor);
    frm.exec();
    // Read before Descargar unloads the window.
    const QString r = frm.ValorDevuelto;
    frm.Descargar();
    return r;
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QString &)
{
    if (!ExisteArchivoSinComillas(QueArchivo)) {
        MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                   QStringLiteral(" que desea consultar consulta "),
               Botones::OK);
        return QString();
    }
    QString error;
    const auto texto = TextoAnsi::LeeArchivo(QueArchivo, &error);
    if (!texto) {
        MsgBox(QStringLiteral("No se pudo leer el archivo ") + QueArchivo + QStringLiteral(": ") + error,
               Botones::OK + Botones::IconoExclamacion, QStringLiteral("Aviso al operador"));
        return QString();
    }
    QString contenido = *texto;
    // Lines may end in CR LF or LF: "a\r\nb\r\n" becomes "a\nb\n" and splits into {"a", "b", ""},
    // whose trailing empty entry is dropped below.
    contenido.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lineas = contenido.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast(); // the line end of the last line opens no further line
    int largoMayor = int(Titulo.size());
    for (const QString &l : lineas)
        largoMayor = qMax(largoMayor, int(l.size()));
    Lib_FrmCons3 frm;
    frm.PreparaLista(Titulo, false, lineas, QVector<bool>(lineas.size(), false), largoMayor);
    frm.exec();
    const QString r = frm.ValorDevuelto;
    frm.Descargar();
    return r;
}

void Lib_FrmCons3::PreparaLista(const QString &titulo, bool casillas, const QStringList &textos,
                                const QVector<bool> &marcadas, int largoMayor)
{
    // SQL is emptied both before and after Cargar, and gConnString too, so the window holds only
    // the rows added here.
    SQL.clear();
    Cargar();
    setWindowTitle(titulo);
    CmdNueva->hide();
    OrdenarPorLwv = true;
    SQL.clear();
    gConnString.clear();
    // The title also serves as the returned field's name.
    CampoDevuelto = titulo;
    CheckBoxes = casillas;
    ModeloConsulta *m = Modelo();
    m->setCasillas(casillas);
    m->PonEncabezados({titulo});
    ListView1->setColumnWidth(0, ListView1->viewport()->width());
    // Every option is a row, a single one too.
    for (int i = 0; i < textos.size(); ++i)
        m->AgregaFila({textos[i]}, marcadas.value(i));
    if (!textos.isEmpty())
        SeleccionaFila(0);
    resize(AnchoPicker(*this, largoMayor), height());
    // The one column is at least as wide as the list once shown (see showEvent), and wide enough for
    // its longest entry and its caption: a long option scrolls sideways instead of being cut.
    const QFontMetrics fm(ListView1->font());
    int ancho = 0;
    for (const QString &t : textos)
        ancho = qMax(ancho, fm.horizontalAdvance(t));
    QStyle *estilo = ListView1->style();
    // Room for the focus frame's margin, plus one pixel, on each side of the text.
    ancho += 2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1);
    // With check boxes, the indicator and its label spacing on both sides are added.
    if (casillas)
        ancho += estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, ListView1) +
                 2 * estilo->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, ListView1);
    // Never narrower than the header's size hint for the caption.
    m_anchoOpciones = qMax(ancho, ListView1->horizontalHeader()->sectionSizeHint(0));
    ListView1->setColumnWidth(0, qMax(m_anchoOpciones, ListView1->viewport()->width()));
}

bool AgregaConsultasPredeterminadas(QString *error)
{
    return AgregaMascaras(gConsulta.gRutaMascaraConsultas, MascarasPredeterminadas(), error);
}

bool ConfiguraConsultas(const QString &carpetaPrograma, QString *error)
{
    // An empty program folder falls back to the user's folder.
    const QString carpeta = carpetaPrograma.isEmpty() ? CarpetaUsuario() : carpetaPrograma;
    setCarpetaProgramaConsultas(carpeta);
    gConsulta.LeeConfiguracion();
    gConsulta.gConnString = gConexion.CadenaConexion();
    gConsulta.gUsarMascarasConsultas = true;
    gConsulta.gRutaMascaraConsultas = gUtilidades.AgregaBarra(carpeta) + QStringLiteral("consultas.slv");
    // An existing mask file is kept as it is; only a missing one is created with the default
    // masks.
    if (QFile::exists(gConsulta.gRutaMascaraConsultas))
        return true;
    QString motivo;
    if (AgregaConsultasPredeterminadas(&motivo))
        return true;
    // Without an error pointer the failure is thrown as ErrorSistema 75 with the path and the
    // reason; with one, the reason is stored there and false is returned.
    if (!error)
        throw ErrorSistema(75,
                           QStringLiteral("No se pudo crear el archivo de consultas ") +
                               gConsulta.gRutaMascaraConsultas + QStringLiteral(": ") + motivo,
                           QStringLiteral("ConfiguraConsultas"));
    *error = motivo;
    return false;
}
