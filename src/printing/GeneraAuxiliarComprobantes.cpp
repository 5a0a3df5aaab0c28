#include "GeneraAuxiliarComprobantes.h"

#include "ComparaTextos.h"
#include "ConexionDatos.h"
#include "Configuracion.h"
#include "ErrorReporter.h"
#include "Globales.h"
#include "IvaComprobante.h"
#include "LlenadoBuffer.h"
#include "SqlBuilders.h"
#include "StepRunner.h"
#include "Transaccion.h"
#include "Utilidades.h"

#include <QPair>
#include <QSet>
#include <optional>

namespace
{

const QString kProcedimiento = QStringLiteral("GeneraAuxiliarComprobantes");

// The values of a comma-separated list of document numbers, each a bare text or an SQL text literal
// ('0001000000015A', apostrophes inside doubled). std::nullopt for an unterminated literal.
std::optional<QStringList> ValoresLista(const QString &lista)
{
    QStringList valores;
    int i = 0;
    const int n = int(lista.size());
    while (i < n) {
        while (i < n && lista.at(i).isSpace())
            ++i;
        QString valor;
        if (i < n && lista.at(i) == u'\'') {
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (lista.at(i) == u'\'') {
                    if (i + 1 < n && lista.at(i + 1) == u'\'') {
                        valor += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    cerrado = true;
                    break;
                }
                valor += lista.at(i++);
            }
            if (!cerrado)
                return std::nullopt;
            while (i < n && lista.at(i) != u',') {
                if (!lista.at(i).isSpace())
                    return std::nullopt;
                ++i;
            }
            valores.append(valor);
        } else {
            const int coma = int(lista.indexOf(QLatin1Char(','), i));
            valor = lista.mid(i, coma < 0 ? -1 : coma - i).trimmed();
            i = coma < 0 ? n : coma;
            if (!valor.isEmpty())
                valores.append(valor);
        }
        ++i; // the comma
    }
    return valores;
}

// The row ids of a comma-separated list; std::nullopt when an entry is not a whole number.
std::optional<QVariantList> IdsLista(const QString &lista)
{
    QVariantList ids;
    for (const QString &parte : lista.split(QLatin1Char(','))) {
        const QString p = parte.trimmed();
        if (p.isEmpty())
            continue;
        bool ok = false;
        const qlonglong id = p.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

QString Marcas(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QLatin1Char(','));
}

// Values of a list bound per statement: SQL Server takes at most 2,100 parameters in one, so a long list
// of documents is read in parts of this many.
constexpr qsizetype kValoresPorConsulta = 1000;

// The list without repeated values (in the order first given), in parts of kValoresPorConsulta.
QVector<QVariantList> PartesDeLista(const QVariantList &valores)
{
    QVector<QVariantList> partes;
    QSet<QString> vistos;
    for (const QVariant &v : valores) {
        const QString clave = v.toString();
        if (vistos.contains(clave))
            continue;
        vistos.insert(clave);
        if (partes.isEmpty() || partes.last().size() >= kValoresPorConsulta)
            partes.append(QVariantList());
        partes.last().append(v);
    }
    return partes;
}

// Logo position of the run for one document-type rule: "NO", or "IZ"/"CE" when the rule's setting is on.
QString ReglaLogo(const QString &clave)
{
    if (!EsSiRecortado(Cfg(clave)))
        return QStringLiteral("NO");
    return EsSiRecortado(Cfg(QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA"))) ? QStringLiteral("IZ")
                                                                            : QStringLiteral("CE");
}

QString ReglaLogoPorTipo(const QString &tipo, const QString &otros)
{
    if (gUtilidades.EstaEnLista(
            tipo, {QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("FCE")}))
        return ReglaLogo(QStringLiteral("PrintLogo_FC_NC_ND"));
    if (gUtilidades.EstaEnLista(tipo, {QStringLiteral("FP"), QStringLiteral("NCFP")}))
        return ReglaLogo(QStringLiteral("PrintLogo_Proforma"));
    return otros.isEmpty() ? QStringLiteral("NO") : ReglaLogo(otros);
}

// A condition on V_MV_CPTE and its values. A selection by a list is one condition per part of the
// list, each read in turn.
struct Seleccion {
    QString sql;
    QVariantList parametros;
};
using Selecciones = QVector<Seleccion>;
const QString kLecturaDocumentos = QStringLiteral("SELECT * FROM V_MV_CPTE WITH (NOLOCK) WHERE ");

// "condicion" with "%1" in place of the markers of each part of `lista`, after the values `antes`.
Selecciones PorPartes(const QString &condicion, const QVariantList &antes, const QVariantList &lista)
{
    Selecciones s;
    for (const QVariantList &parte : PartesDeLista(lista))
        s.append({condicion.arg(Marcas(parte.size())), antes + parte});
    return s;
}

// The description of the connection's first error.
QString PrimerError()
{
    const ColeccionErrores &errores = gConexion.Conexion().Errors;
    return errores.Count() ? errores.Item(0).Description : QStringLiteral("Error desconocido");
}

} // namespace

EstacionBuffer EstacionBuffer::Actual()
{
    return {IdentidadEstacion().left(kAnchoUsuarioBuffer), gClaveEstacion};
}

QString ResultadoBuffer::Resumen() const
{
    QStringList lineas;
    for (const FallaBuffer &f : fallas) {
        QString linea = f.comprobante.isEmpty() ? QString() : f.comprobante + QStringLiteral(" - ");
        linea += f.paso + QStringLiteral(": ") + f.descripcion;
        lineas.append(linea);
    }
    return lineas.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------------------------
// FilaDocumento

FilaDocumento::FilaDocumento(const Recordset &rs)
{
    for (int c = 0; c < rs.FieldCount(); ++c)
        m_valores.insert(rs.Campo(c).Name.toUpper(), rs.Valor(c));
}

QVariant FilaDocumento::Valor(const QString &columna) const
{
    const auto it = m_valores.constFind(columna.toUpper());
    if (it == m_valores.constEnd())
        throw ErrorSistema(3265, QStringLiteral("El comprobante no tiene la columna %1").arg(columna),
                           QStringLiteral("V_MV_CPTE"));
    return it.value();
}

QString FilaDocumento::Texto(const QString &columna) const
{
    return gUtilidades.ValorTexto(Valor(columna));
}

// ---------------------------------------------------------------------------------------------
// LlenadoBuffer

LlenadoBuffer::LlenadoBuffer(EstacionBuffer estacion) : estacion(std::move(estacion)), m_escritor(gConexion)
{
}

QString LlenadoBuffer::CondicionComprobante()
{
    return QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");
}

QVariantList LlenadoBuffer::ParametrosComprobante() const
{
    return {tc, IdComprobante(), complemento};
}

QString LlenadoBuffer::CondicionBuffer()
{
    return QStringLiteral("USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");
}

QVariantList LlenadoBuffer::ParametrosBuffer() const
{
    return {estacion.identidad.trimmed(), tc, IdComprobante(), complemento};
}

namespace
{

FilaBuffer FilaDe(const QString &tabla, const LlenadoBuffer &l, const QString &tipo)
{
    FilaBuffer f(tabla);
    f(QStringLiteral("USUARIO"),
      l.estacion.identidad)(QStringLiteral("TC"), l.tc)(QStringLiteral("IDCOMPROBANTE"), l.IdComprobante());
    f(QStringLiteral("IDCOMPLEMENTO"), l.complemento)(QStringLiteral("TIPO"), tipo);
    return f;
}

} // namespace

FilaBuffer LlenadoBuffer::Fila(const QString &tipo) const
{
    // Each row is written with the document-wide texts: set afterwards, every row would grow and be
    // written again.
    FilaBuffer f = FilaDe(kTablaBuffer, *this, tipo);
    for (const TextoDocumento &t : textos)
        f(t.columna, t.valor);
    return f;
}

FilaBuffer LlenadoBuffer::FilaDatos(const QString &tipo) const
{
    return FilaDe(kTablaDatosBuffer, *this, tipo);
}

void LlenadoBuffer::Falla(const QString &paso, const QString &descripcion, const QString &sql, long nativo)
{
    FallaBuffer f;
    if (enDocumento)
        f.comprobante = tc.trimmed() + QLatin1Char(' ') + IdComprobante();
    f.paso = paso;
    f.descripcion = descripcion;
    f.sql = sql;
    f.numeroNativo = nativo;
    fallas.append(f);
}

bool LlenadoBuffer::Paso(const QString &paso, const std::function<void()> &accion)
{
    if (Detenido())
        return false;
    const std::optional<ErrorSistema> error = StepRunner::intenta(accion);
    if (!error)
        return true;
    Falla(paso, error->Descripcion, QString(), error->NumeroNativo);
    return false;
}

bool LlenadoBuffer::RecorreFilas(const QString &paso, const QString &sql, const QVariantList &parametros,
                                 const std::function<void(const Recordset &)> &porFila,
                                 const std::function<void(Recordset &)> &antes)
{
    Recordset rs;
    if (!Paso(paso, [&] {
            gConexion.AbrirRecordset(sql, rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parametros);
        }))
        return false;
    if (antes && !Paso(paso, [&] {
            antes(rs);
            if (!rs.Bof() || !rs.Eof())
                rs.MoveFirst();
        }))
        return false;
    for (;;) {
        bool fin = true;
        if (!Paso(paso, [&] { fin = rs.Eof(); }) || fin)
            break;
        Paso(paso, [&] { porFila(rs); });
        if (!Paso(paso, [&] { rs.MoveNext(); }))
            break;
    }
    return true;
}

void LlenadoBuffer::Aviso(const QString &texto)
{
    avisos.append(tc.trimmed() + QLatin1Char(' ') + IdComprobante() + QStringLiteral(": ") + texto);
}

void LlenadoBuffer::Inserta(const QString &paso, const FilaBuffer &fila)
{
    if (Detenido())
        return;
    const QString comprobante = enDocumento ? tc.trimmed() + QLatin1Char(' ') + IdComprobante() : QString();
    m_escritor.Agrega(fila, [this, paso, comprobante](const QString &error, const QString &sql, long nativo) {
        fallas.append({comprobante, paso, error, sql, nativo});
    });
}

void LlenadoBuffer::Vacia()
{
    if (Detenido())
        m_escritor.Descarta();
    else
        m_escritor.Vacia();
}

bool LlenadoBuffer::InsertaAhora(const QString &paso, const FilaBuffer &fila)
{
    Vacia();
    if (Detenido())
        return false;
    QString error;
    long nativo = 0;
    if (fila.Inserta(gConexion, &error, &nativo))
        return true;
    Falla(paso, error, fila.Sentencia(), nativo);
    return false;
}

bool LlenadoBuffer::Ejecuta(const QString &paso, const QString &sql, const QVariantList &parametros)
{
    if (Detenido())
        return false;
    const QString comprobante = enDocumento ? tc.trimmed() + QLatin1Char(' ') + IdComprobante() : QString();
    m_escritor.AgregaSentencia(
        sql, parametros, [this, paso, comprobante](const QString &error, const QString &sql, long nativo) {
            fallas.append({comprobante, paso, error, sql, nativo});
        });
    return !Detenido();
}

void LlenadoBuffer::BloqueTitulo(const QString &paso, bool enDatos)
{
    // The title sits in the middle of the block: 3 rows give blank, title, blank; 4 give blank,
    // blank, title, blank; one row or fewer is the title alone.
    const int n = qMax(1, lineasSeccion);
    const int medio = n / 2;
    for (int i = 0; i < n; ++i) {
        if (i == medio && enDatos)
            Inserta(paso, FilaDatos(QStringLiteral("M"))(QStringLiteral("TEXTO"), tituloSeccion));
        else if (i == medio)
            Inserta(paso, Fila(QStringLiteral("M"))(QStringLiteral("SECCION"), tituloSeccion));
        else if (enDatos)
            Inserta(paso, FilaDatos(QStringLiteral("3")));
        else
            FilaBlanca(paso);
    }
}

void LlenadoBuffer::FilaBlanca(const QString &paso)
{
    Inserta(paso, Fila(QStringLiteral("3")));
}

void LlenadoBuffer::FilaListaLotes(const QString &paso)
{
    Inserta(paso, Fila(QStringLiteral("ZZ"))(QStringLiteral("SECCION"), listaLotes));
}

// ---------------------------------------------------------------------------------------------
// The fill

namespace
{

// The reads the document's producers make of its own rows, each written as its producer writes it (the
// CAE, the header and footer observations, tasks, supply lines, other concepts, the VAT's sources):
// read ahead together, in one request on SQL Server. A producer whose text or values differ from these
// reads by itself as ever: the cost of a difference is a round trip, never other rows.
QVector<SentenciaLote> LecturasDelDocumento(const LlenadoBuffer &l)
{
    const QString condicion = LlenadoBuffer::CondicionComprobante();
    const QVariantList comprobante = l.ParametrosComprobante();
    QVector<SentenciaLote> lecturas;
    if (gUtilidades.EstaEnLista(l.tc, {QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")}))
        lecturas.append(
            {QStringLiteral("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WITH (NOLOCK) WHERE TC = ? AND "
                            "IDCOMPROBANTE = ?"),
             {l.tc, l.IdComprobante()}});
    const QString observacion = QStringLiteral("SELECT Observacion FROM V_MV_CPTE_Observ WITH (NOLOCK)") +
                                condicion + QStringLiteral(" AND Tipo_Obs = ? ORDER BY ID");
    lecturas.append({observacion, QVariantList(comprobante) << QStringLiteral("EN")});
    if (l.idTarea.isEmpty()) {
        lecturas.append({QStringLiteral("SELECT * FROM V_MV_CPTETAREAS WITH (NOLOCK)") + condicion +
                             QStringLiteral(" ORDER BY ID"),
                         comprobante});
        lecturas.append(
            {QStringLiteral(
                 "SELECT i.*, (SELECT TOP 1 a.CodigoArtProveedor FROM V_MA_ARTICULOS a WITH (NOLOCK) "
                 "WHERE a.idarticulo = i.IdArticulo) AS CODIGO_PROVEEDOR_ARTICULO FROM "
                 "V_MV_CPTEINSUMOS i WITH (NOLOCK)") +
                 condicion + QStringLiteral(" ORDER BY ID"),
             comprobante});
        lecturas.append({QStringLiteral("SELECT * FROM V_MV_CPTE_Observ WITH (NOLOCK)") + condicion +
                             QStringLiteral(" AND Tipo_Obs = 'OC' ORDER BY ID"),
                         comprobante});
        if (DiscriminaIva(l.letra)) {
            lecturas.append(
                {QStringLiteral("SELECT ALICIVA, IVA, TOTAL FROM V_MV_CPTEINSUMOS WITH (NOLOCK)") +
                     condicion + QStringLiteral(" ORDER BY ID"),
                 comprobante});
            lecturas.append(
                {QStringLiteral(
                     "SELECT TOTAL, VALORHORA, VALORHORA_S_IVA FROM V_MV_CPTETAREAS WITH (NOLOCK)") +
                     condicion + QStringLiteral(" ORDER BY ID"),
                 comprobante});
            lecturas.append(
                {QStringLiteral("SELECT IMPORTE, IMPORTE_S_IVA FROM V_MV_CPTE_OBSERV WITH (NOLOCK)") +
                     condicion + QStringLiteral(" AND TIPO_OBS = 'OC' ORDER BY ID"),
                 comprobante});
        }
    }
    lecturas.append({observacion, QVariantList(comprobante) << QStringLiteral("PP")});
    // The customer's VAT condition that a B document's VAT lines name, as EscribeIva looks it up.
    if (l.idTarea.isEmpty() && !DiscriminaIva(l.letra)) {
        try {
            const QString condicionIva = l.documento.Texto(QStringLiteral("CondicionIva")).trimmed();
            if (!condicionIva.isEmpty())
                lecturas.append({QStringLiteral("SELECT TOP 1 DESCRIPCION FROM TA_CONDIVA WHERE CODIGO = ?"),
                                 {condicionIva}});
        } catch (const ErrorSistema &) {
            // EscribeIva's own step says why.
        }
    }
    return lecturas;
}

// The document's own values, read before its producers run. False when the document's number cannot
// be read: its rows would otherwise carry the previous document's key.
bool ValoresDelDocumento(LlenadoBuffer &l)
{
    l.cae.clear();
    l.esFacturaCredito = false;
    l.moneda = QStringLiteral("1");
    l.importeLetras.clear();
    l.textos.clear();
    l.sucursal.clear();
    l.numero.clear();
    l.letra.clear();
    l.complemento = 0;
    const bool clave = l.Paso(QStringLiteral("Número del comprobante"), [&] {
        const QString id = l.documento.Texto(QStringLiteral("IdComprobante")).trimmed();
        l.sucursal = id.mid(0, 4);
        l.numero = id.mid(4, 8);
        l.letra = id.mid(12, 1);
        l.complemento = gUtilidades.ValorEntero(l.documento.Texto(QStringLiteral("IdComplemento")));
    });
    if (!clave)
        return false;
    gConexion.AnticiparLecturas(LecturasDelDocumento(l));

    if (gUtilidades.EstaEnLista(l.tc, {QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")}))
        l.Paso(QStringLiteral("CAE"), [&] {
            Recordset rs;
            gConexion.AbrirRecordset(
                QStringLiteral("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WITH (NOLOCK) WHERE TC = ? AND "
                               "IDCOMPROBANTE = ?"),
                rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {l.tc, l.IdComprobante()});
            if (!rs.Eof())
                l.cae = gUtilidades.ValorTexto(rs.Valor(0));
        });
    l.Paso(QStringLiteral("Factura de crédito"), [&] {
        const QString codigo = l.documento.Texto(QStringLiteral("CodCpteAfip")).trimmed();
        static const QList<qlonglong> kCredito = {201, 202, 203, 206, 207, 208, 211, 212, 213};
        l.esFacturaCredito = kCredito.contains(gUtilidades.ValorEntero(codigo));
    });
    l.Paso(QStringLiteral("Moneda"), [&] {
        const QString m = l.documento.Texto(QStringLiteral("Moneda"));
        l.moneda = m.trimmed().isEmpty() ? QStringLiteral("1") : m;
    });
    CalculaImporteLetras(l);
    return true;
}

void PreparaDocumento(LlenadoBuffer &l)
{
    if (!ValoresDelDocumento(l))
        return;
    CalculaTextosDocumento(l);
    EscribeEncabezado(l);
    EscribeImagenes(l);
    EscribeAsociados(l);
    EscribeTareas(l);
    EscribeInsumos(l);
    EscribeInsumosOrigen(l);
    EscribeOtrosConceptos(l);
    EscribeIva(l);
    EscribePieDePagina(l);
    ActualizaTextosDocumento(l);
    gConexion.OlvidarLecturas();
}

const QString kPasoSeleccion = QStringLiteral("Selección de comprobantes");

// Whether amounts show on work orders, and the logo rule of the asked type (of the first listed
// document when the list takes every type).
void LeeConfiguracion(LlenadoBuffer &l, const QString &tipoPedido, const std::optional<QVariantList> &ids)
{
    l.Paso(QStringLiteral("Configuración"), [&] {
        l.noMostrarImportesEnOT = EsSi(Cfg(QStringLiteral("NoMostrarImportesEnOT")));
        if (tipoPedido.compare(QLatin1String("todo"), Qt::CaseInsensitive) != 0) {
            l.muestraLogo = ReglaLogoPorTipo(tipoPedido, QStringLiteral("PrintLogo_Otros"));
        } else if (ids && !ids->isEmpty()) {
            // The type of the listed document with the lowest identifier, part by part.
            std::optional<QPair<qlonglong, QString>> primero;
            for (const QVariantList &parte : PartesDeLista(*ids)) {
                Recordset rs;
                gConexion.AbrirRecordset(QStringLiteral("SELECT TOP 1 ID, TC FROM v_mv_cpte WITH (NOLOCK) "
                                                        "WHERE ID IN (%1) ORDER BY ID")
                                             .arg(Marcas(parte.size())),
                                         rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, parte);
                if (rs.Eof())
                    continue;
                const qlonglong id = gUtilidades.ValorEntero(rs.Valor(0));
                if (!primero || id < primero->first)
                    primero = qMakePair(id, gUtilidades.ValorTexto(rs.Valor(1)).trimmed());
            }
            if (primero)
                l.muestraLogo = ReglaLogoPorTipo(primero->second, QString());
        }
    });
}

// The documents asked for as a range: from one identifier and complement to another (to the first
// one alone when no end is given).
struct RangoDocumentos {
    QString desde, hasta, complementoDesde, complementoHasta;
};

Selecciones SeleccionDeRango(const QString &tc, const RangoDocumentos &r)
{
    auto complementoDe = [](const QString &texto) {
        return texto.trimmed().isEmpty() ? 0LL : gUtilidades.ValorEntero(texto);
    };
    const qlonglong compDesde = complementoDe(r.complementoDesde);
    Seleccion s{QStringLiteral("TC = ? AND IDCOMPROBANTE >= ? AND IDCOMPLEMENTO >= ?"),
                {tc, r.desde, compDesde}};
    if (!r.hasta.isEmpty()) {
        s.sql += QStringLiteral(" AND IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?");
        s.parametros << r.hasta << complementoDe(r.complementoHasta);
    } else if (!r.desde.isEmpty()) {
        s.sql += QStringLiteral(" AND IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?");
        s.parametros << r.desde << compDesde;
    }
    return {s};
}

// Which documents: a list of numbers of the type, a list of identifiers (of the type, or of any type
// when `todos`), else the range. Nothing when a list is not valid.
std::optional<Selecciones> SeleccionDocumentos(LlenadoBuffer &l, QString &tc,
                                               const QString &listaComprobantes,
                                               const std::optional<QVariantList> &ids, bool porIds,
                                               bool todos, const RangoDocumentos &rango)
{
    std::optional<Selecciones> seleccion;
    if (!listaComprobantes.trimmed().isEmpty()) {
        const std::optional<QStringList> numeros = ValoresLista(listaComprobantes);
        if (!numeros || numeros->isEmpty()) {
            l.Falla(kPasoSeleccion,
                    QStringLiteral("La lista de comprobantes \"%1\" no es válida").arg(listaComprobantes));
            return seleccion;
        }
        QVariantList valores;
        for (const QString &n : *numeros)
            valores.append(n);
        return PorPartes(QStringLiteral("TC = ? AND IDCOMPROBANTE IN (%1)"), {tc}, valores);
    }
    if (porIds) {
        if (!ids || ids->isEmpty())
            return seleccion;
        if (!todos)
            return PorPartes(QStringLiteral("TC = ? AND ID IN (%1)"), {tc}, *ids);
        seleccion = PorPartes(QStringLiteral("ID IN (%1)"), {}, *ids);
        // The rows carry one type: that of the first listed document.
        l.Paso(kPasoSeleccion, [&] {
            Recordset rs;
            gConexion.AbrirRecordset(QStringLiteral("SELECT TC FROM v_mv_cpte WITH (NOLOCK) WHERE ID = ?"),
                                     rs, Cursor::SoloAdelante, Bloqueo::SoloLectura, {ids->first()});
            tc = gUtilidades.FormatoCodigo(rs.Eof() ? QString() : gUtilidades.ValorTexto(rs.Valor(0)), 4);
            l.tc = tc;
        });
        return seleccion;
    }
    l.Paso(kPasoSeleccion, [&] { seleccion = SeleccionDeRango(tc, rango); });
    return seleccion;
}

QVector<FilaDocumento> LeeDocumentos(LlenadoBuffer &l, const std::optional<Selecciones> &seleccion)
{
    QVector<FilaDocumento> documentos;
    if (seleccion)
        for (const Seleccion &parte : *seleccion)
            l.Paso(kPasoSeleccion, [&] {
                Recordset rs;
                gConexion.AbrirRecordset(kLecturaDocumentos + parte.sql, rs, Cursor::SoloAdelante,
                                         Bloqueo::SoloLectura, parte.parametros);
                for (; !rs.Eof(); rs.MoveNext())
                    documentos.append(FilaDocumento(rs));
            });
    return documentos;
}

// Ends the fill's unit of work: confirmed when every step did its work, else undone whole, so that the
// station's buffer is the one it had before. Then the failure goes to the failed-SQL log, outside the
// unit, so that it stays.
void Confirma(LlenadoBuffer &l, Transaccion &transaccion)
{
    if (l.Detenido())
        transaccion.Deshacer();
    else if (!transaccion.Confirmar())
        l.Falla(QStringLiteral("Confirmación"), PrimerError(), QStringLiteral("COMMIT TRANSACTION"));
    for (const FallaBuffer &f : std::as_const(l.fallas))
        GrabaErrorSQL(f.sql, kProcedimiento, f.numeroNativo,
                      (f.comprobante.isEmpty() ? QString() : f.comprobante + QStringLiteral(" - ")) + f.paso +
                          QStringLiteral(": ") + f.descripcion);
    gConexion.Conexion().Errors.Clear();
}

} // namespace

ResultadoBuffer GeneraAuxiliarComprobantes(QString &tc, const QString &sucursalDesde,
                                           const QString &numeroDesde, const QString &letraDesde,
                                           const QString &complementoDesde, int lineasSeccion,
                                           const QString &sucursalHasta, const QString &numeroHasta,
                                           const QString &letraHasta, const QString &complementoHasta,
                                           const QString &listaIds, const QString &listaComprobantes,
                                           const QString &idTarea, const QVariant &agregar,
                                           const EstacionBuffer &estacion)
{
    const QStringList claves{QStringLiteral("NoMostrarImportesEnOT"),
                             QStringLiteral("PrintLogo_FC_NC_ND"),
                             QStringLiteral("PrintLogo_Proforma"),
                             QStringLiteral("PrintLogo_Otros"),
                             QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA"),
                             QStringLiteral("CUIT"),
                             QStringLiteral("cfgFechaInicioeFacARCA"),
                             QStringLiteral("RutaImagenes"),
                             QStringLiteral("IgnoraImportesCeroEnOC"),
                             QStringLiteral("RETAIL"),
                             QStringLiteral("RobaIvaProforma"),
                             QStringLiteral("SeparadorHora")};
    const QStringList familias{QStringLiteral("FormaDePago_UN_")};
    const RangoDocumentos rango{(sucursalDesde + numeroDesde + letraDesde).trimmed(),
                                (sucursalHasta + numeroHasta + letraHasta).trimmed(), complementoDesde,
                                complementoHasta};
    // A range of documents is read, without locks, with the settings in one request: the unit of work
    // would not keep those rows from changing either.
    if (listaComprobantes.trimmed().isEmpty() && listaIds.trimmed().isEmpty()) {
        QVector<SentenciaLote> lecturas(1);
        lecturas[0].sql = LecturaCfg::Consulta(claves, familias, &lecturas[0].parametros);
        try {
            for (const Seleccion &parte : SeleccionDeRango(gUtilidades.FormatoCodigo(tc, 4), rango))
                lecturas.append({kLecturaDocumentos + parte.sql, parte.parametros});
            if (!lecturas[0].sql.isEmpty())
                gConexion.AnticiparLecturas(lecturas);
        } catch (const ErrorSistema &) {
            // The range's own step says why.
        }
    }
    // The settings the fill reads, in one statement; the next fill reads them again.
    const LecturaCfg configuracion(claves, familias);
    LlenadoBuffer l(estacion);
    l.idTarea = idTarea.trimmed();
    l.lineasSeccion = lineasSeccion;
    const QString tipoPedido = tc.trimmed();

    // The whole fill is one unit of work: a report never reads a half-cleared buffer, the rows go to
    // disk once, and a step that fails leaves the station's buffer as it was. A caller inside a unit of
    // its own is refused (one unit at a time on a connection).
    Transaccion transaccion(gConexion);
    if (!transaccion.Iniciada())
        l.Falla(QStringLiteral("Transacción"), PrimerError());

    const bool porIds = !listaIds.trimmed().isEmpty();
    std::optional<QVariantList> ids;
    if (porIds) {
        ids = IdsLista(listaIds);
        if (!ids)
            l.Falla(kPasoSeleccion,
                    QStringLiteral("La lista de identificadores \"%1\" no es válida").arg(listaIds));
    }
    LeeConfiguracion(l, tipoPedido, ids);

    tc = gUtilidades.FormatoCodigo(tc, 4);
    l.tc = tc;
    const bool todos = listaComprobantes.trimmed().isEmpty() && porIds &&
                       tc.compare(QLatin1String("Todo"), Qt::CaseInsensitive) == 0;
    const QVector<FilaDocumento> documentos =
        LeeDocumentos(l, SeleccionDocumentos(l, tc, listaComprobantes, ids, porIds, todos, rango));
    gConexion.OlvidarLecturas();
    // Clearing of the station's earlier rows, and of what its forms printed besides them.
    if (!(agregar.isValid() && agregar.toBool()))
        for (const QString &tabla : {kTablaBuffer, kTablaDatosBuffer})
            l.Ejecuta(QStringLiteral("Borrado del buffer"),
                      QStringLiteral("DELETE FROM %1 WHERE USUARIO = ?").arg(tabla),
                      {estacion.identidad.trimmed()});

    for (const FilaDocumento &documento : documentos) {
        if (l.Detenido())
            break;
        l.enDocumento = true;
        l.documento = documento;
        // A list of any type: each document is read and written under its own type.
        if (todos)
            l.Paso(kPasoSeleccion,
                   [&] { l.tc = gUtilidades.FormatoCodigo(documento.Texto(QStringLiteral("TC")), 4); });
        PreparaDocumento(l);
    }
    l.enDocumento = false;
    l.Vacia();
    gCamposValores.clear();
    Confirma(l, transaccion);

    ResultadoBuffer r;
    r.documentos = int(documentos.size());
    r.fallas = l.fallas;
    r.avisos = l.avisos;
    return r;
}

ResultadoBuffer GeneraAuxiliarComprobante(QString &tc, const QString &idComprobante,
                                          const EstacionBuffer &estacion)
{
    const QString id = idComprobante.trimmed();
    return GeneraAuxiliarComprobantes(tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), QStringLiteral("0"), 3,
                                      {}, {}, {}, {}, {}, {}, {}, false, estacion);
}
