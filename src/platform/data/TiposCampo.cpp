#include "TiposCampo.h"

#include "LecturaIso.h"
#include "SqliteFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <climits>
#include <cmath>

namespace
{

constexpr long kSinLimite = 2147483647L; // (MAX) and the long text and binary types

// One row of the type map: the declared type that contains (or begins with) `patron` reads as
// `clase`. A `tipo` of 0 is decided by the width and the length: texts and binaries.
struct Regla {
    const char *patron;
    bool alInicio;
    Clase clase;
    int tipo;
    long largo;
};

// First match wins, so the order matters: "BIGINT" before "INT", "DATETIME" before "DATE".
constexpr Regla kReglas[] = {
    {"CHAR", false, Clase::Texto, 0, 0},
    {"TEXT", false, Clase::Texto, 0, kSinLimite},
    {"CLOB", false, Clase::Texto, 0, kSinLimite},
    {"BIT", true, Clase::Logico, TipoCampo::Boolean, 2},
    {"BOOL", true, Clase::Logico, TipoCampo::Boolean, 2},
    {"TINYINT", true, Clase::Entero, TipoCampo::TinyInt, 1},
    {"SMALLINT", true, Clase::Entero, TipoCampo::SmallInt, 2},
    {"BIGINT", true, Clase::Entero, TipoCampo::BigInt, 8},
    {"INT", false, Clase::Entero, TipoCampo::Integer, 4},
    {"MONEY", false, Clase::Real, TipoCampo::Currency, 8},
    {"DECIMAL", true, Clase::Real, TipoCampo::Numeric, 19},
    {"NUMERIC", true, Clase::Real, TipoCampo::Numeric, 19},
    {"FLOAT", true, Clase::Real, TipoCampo::Double, 8},
    {"REAL", true, Clase::Real, TipoCampo::Double, 8},
    {"DOUBLE", true, Clase::Real, TipoCampo::Double, 8},
    {"DATETIME", false, Clase::FechaHora, TipoCampo::DBTimeStamp, 16},
    {"TIMESTAMP", true, Clase::FechaHora, TipoCampo::DBTimeStamp, 16},
    {"DATE", true, Clase::Fecha, TipoCampo::Date, 8},
    {"BLOB", false, Clase::Binario, 0, 0},
    {"BINARY", false, Clase::Binario, 0, 0},
    {"IMAGE", true, Clase::Binario, 0, 0},
};

// The length in "(n)" or "(MAX)"; 0 when none.
long LargoDeclarado(const QByteArray &t)
{
    const qsizetype abre = t.indexOf('(');
    if (abre < 0)
        return 0;
    qsizetype i = abre + 1;
    // Any blank SQLite keeps in the declaration: "VARCHAR(<tab>5)" is five characters.
    while (i < t.size() && QChar::isSpace(uchar(t[i])))
        ++i;
    if (t.mid(i, 3) == "MAX")
        return kSinLimite;
    long n = 0;
    bool alguno = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        alguno = true;
        n = n >= kSinLimite / 10 ? kSinLimite : n * 10 + (t[i] - '0');
    }
    return alguno ? n : 0;
}

void TextoOBinario(const QByteArray &t, long largo, TipoDeclarado &r)
{
    if (r.clase == Clase::Binario) {
        r.tipo = t.startsWith("VARBINARY") && largo > 0 && largo < kSinLimite ? TipoCampo::VarBinary
                                                                              : TipoCampo::LongVarBinary;
        r.largo = largo > 0 ? largo : kSinLimite;
        return;
    }
    const bool ancho = t.startsWith('N');
    if (r.largo == kSinLimite) { // TEXT, NTEXT, CLOB
        r.tipo = ancho ? TipoCampo::LongVarWChar : TipoCampo::LongVarChar;
        return;
    }
    const bool fijo = !t.contains("VAR");
    if (largo >= kSinLimite)
        r.tipo = ancho ? TipoCampo::LongVarWChar : TipoCampo::LongVarChar;
    else
        r.tipo = fijo ? (ancho ? TipoCampo::WChar : TipoCampo::Char)
                      : (ancho ? TipoCampo::VarWChar : TipoCampo::VarChar);
    r.largo = largo > 0 ? largo : (fijo ? 1 : 255);
}

} // namespace

TipoDeclarado TipoDeDeclaracion(QByteArrayView declarado)
{
    const QByteArray t = declarado.toByteArray().trimmed().toUpper();
    TipoDeclarado r;
    if (t.isEmpty())
        return r;
    for (const Regla &regla : kReglas) {
        if (regla.alInicio ? !t.startsWith(regla.patron) : !t.contains(regla.patron))
            continue;
        r.clase = regla.clase;
        r.tipo = regla.tipo;
        r.largo = regla.largo;
        if (regla.tipo == 0)
            TextoOBinario(t, LargoDeclarado(t), r);
        return r;
    }
    return r;
}

TipoDeclarado TipoDeQt(const QMetaType &tipo)
{
    switch (tipo.id()) {
    case QMetaType::Bool:
        return {TipoCampo::Boolean, 2, Clase::Logico};
    case QMetaType::Int:
    case QMetaType::UInt:
        return {TipoCampo::Integer, 4, Clase::Entero};
    case QMetaType::Short:
    case QMetaType::UShort:
        return {TipoCampo::SmallInt, 2, Clase::Entero};
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {TipoCampo::BigInt, 8, Clase::Entero};
    case QMetaType::Double:
    case QMetaType::Float:
        return {TipoCampo::Double, 8, Clase::Real};
    case QMetaType::QDate:
        return {TipoCampo::Date, 8, Clase::Fecha};
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return {TipoCampo::DBTimeStamp, 16, Clase::FechaHora};
    case QMetaType::QByteArray:
        return {TipoCampo::LongVarBinary, kSinLimite, Clase::Binario};
    default:
        return {TipoCampo::VarChar, 0, Clase::Texto};
    }
}

QVariant FechaIso(const char *p, qsizetype n, bool soloFecha)
{
    const auto iso = SqliteFunctions::LeerIso(p, n);
    if (!iso)
        return QVariant();
    if (soloFecha || iso->second.msecsSinceStartOfDay() == 0)
        return QVariant(iso->first);
    return QVariant(SqliteFunctions::FechaHoraLocal(iso->first, iso->second));
}

namespace
{
// A text moved into a QVariant: QVariant(const QString &) would count one more owner of the text and
// the text's end one less, two atomic operations for every text a recordset hands out. It starts from a
// null text (a copy that counts no owner, and no construction through the type's table) and is its
// text's only owner, so it is written through constData(): data() would first call detach(), one more
// call for every text.
QVariant VarianteDeTexto(QString &&texto)
{
    QVariant v{QString()};
    static_cast<QString *>(const_cast<void *>(v.constData()))->swap(texto);
    return v;
}
} // namespace

QVariant ValorTexto(const char *p, qsizetype n, Clase clase)
{
    const bool fecha = clase == Clase::Fecha || clase == Clase::FechaHora;
    if (fecha || clase == Clase::Auto) {
        QVariant f = FechaIso(p, n, clase == Clase::Fecha);
        if (f.isValid())
            return f;
    }
    QString s = QString::fromUtf8(p, n);
    if (fecha) {
        // Other date forms a caller may have stored ('14/12/2026', with milliseconds...).
        if (const auto f = SqliteFunctions::LeerFechaHora(s)) {
            // A day without time reads as a date, as the suite's date values print.
            if (clase == Clase::Fecha || f->time() == QTime(0, 0))
                return QVariant(f->date());
            return QVariant(*f);
        }
    }
    return VarianteDeTexto(std::move(s));
}

std::optional<double> LeerNumero(QString s)
{
    s = s.trimmed();
    s.remove(u'$');
    s.remove(u' ');
    if (s.isEmpty())
        return std::nullopt;
    const int puntos = int(s.count(u'.'));
    const int comas = int(s.count(u','));
    if (puntos && comas) {
        const bool comaDecimal = s.lastIndexOf(u',') > s.lastIndexOf(u'.');
        s.remove(comaDecimal ? u'.' : u',');
        if (comaDecimal)
            s.replace(u',', u'.');
    } else if (comas == 1) {
        s.replace(u',', u'.');
    } else if (comas > 1) {
        s.remove(u',');
    } else if (puntos > 1) {
        s.remove(u'.');
    }
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!re.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString TextoNumero(double d)
{
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest);
}

QVariant NuloDe(Clase clase)
{
    switch (clase) {
    case Clase::Entero:
        return QVariant(QMetaType::fromType<qlonglong>());
    case Clase::Real:
        return QVariant(QMetaType::fromType<double>());
    case Clase::Logico:
        return QVariant(QMetaType::fromType<bool>());
    case Clase::Fecha:
        return QVariant(QMetaType::fromType<QDate>());
    case Clase::FechaHora:
        return QVariant(QMetaType::fromType<QDateTime>());
    case Clase::Binario:
        return QVariant(QMetaType::fromType<QByteArray>());
    case Clase::Auto:
    case Clase::Texto:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

QVariant ValorParaColumna(const QVariant &v, Clase clase)
{
    if (!v.isValid() || v.isNull())
        return NuloDe(clase);
    const int id = v.metaType().id();
    if (clase == Clase::Fecha || clase == Clase::FechaHora) {
        if (id == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return NuloDe(clase);
            if (const auto f = SqliteFunctions::LeerFechaHora(v.toString()))
                return clase == Clase::Fecha && f->time() == QTime(0, 0) ? QVariant(f->date()) : QVariant(*f);
        }
        return v;
    }
    if ((clase == Clase::Entero || clase == Clase::Real || clase == Clase::Logico) &&
        id == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return NuloDe(clase);
        if (const auto n = LeerNumero(v.toString()))
            return clase == Clase::Entero ? QVariant(qlonglong(std::llround(*n))) : QVariant(*n);
    }
    return v;
}

QString NombreDeTabla(const QString &tabla)
{
    QString nombre = tabla.trimmed();
    nombre = nombre.mid(nombre.lastIndexOf(u'.') + 1);
    if (nombre.startsWith(u'[') && nombre.endsWith(u']'))
        nombre = nombre.mid(1, nombre.size() - 2);
    return nombre;
}
