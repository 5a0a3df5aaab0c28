#include "ParametrosForm.h"

#include "ArchivoAtomico.h"
#include "Comprobacion.h"
#include "Formatos.h"
#include "Globales.h"
#include "InfoEstacion.h"
#include "NumeroTexto.h"
#include "StepRunner.h"
#include "TextoAnsi.h"
#include "Utilidades.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{

// One twip is 1/1440 inch; the suite's screens are 96 dots per inch.
constexpr int TwipsPorPixel = 15;

enum class Clase { Ninguna, Texto, Casilla, Opcion, Combo };

Clase ClaseControl(const QWidget *w)
{
    if (w->objectName().isEmpty())
        return Clase::Ninguna;
    // The editor inside a combo or spin box is part of that control, not a box of its own.
    const QWidget *padre = w->parentWidget();
    if (padre && (qobject_cast<const QComboBox *>(padre) || qobject_cast<const QAbstractSpinBox *>(padre)))
        return Clase::Ninguna;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
        qobject_cast<const QPlainTextEdit *>(w))
        return Clase::Texto;
    if (qobject_cast<const QCheckBox *>(w))
        return Clase::Casilla;
    if (qobject_cast<const QRadioButton *>(w))
        return Clase::Opcion;
    if (qobject_cast<const QComboBox *>(w))
        return Clase::Combo;
    return Clase::Ninguna;
}

QString ClaveControl(const QWidget *w)
{
    QString clave = w->objectName();
    if (gUtilidades.EsArregloControl(w))
        clave = clave.trimmed() + QString::number(w->property("Index").toInt());
    return clave;
}

QString TextoDeCaja(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    return QString();
}

// Check-box values as the suite stores them: 0 unchecked, 1 checked, 2 grayed.
QString ValorDe(const QWidget *w, Clase clase)
{
    switch (clase) {
    case Clase::Texto:
        return TextoDeCaja(w);
    case Clase::Casilla: {
        const auto estado = static_cast<const QCheckBox *>(w)->checkState();
        return QString::number(estado == Qt::Checked ? 1 : estado == Qt::PartiallyChecked ? 2 : 0);
    }
    case Clase::Opcion:
        return static_cast<const QRadioButton *>(w)->isChecked() ? QStringLiteral("True")
                                                                 : QStringLiteral("False");
    case Clase::Combo:
        return QString::number(static_cast<const QComboBox *>(w)->currentIndex());
    case Clase::Ninguna:
        break;
    }
    return QString();
}

// Puts a saved value into a control through its own setter, so that its change signals fire. Raises
// ErrorSistema for a value the control refuses.
void AsignaValor(QWidget *w, Clase clase, const QString &valor)
{
    switch (clase) {
    case Clase::Texto: {
        const QString texto = valor.trimmed();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(texto);
        else if (auto *e = qobject_cast<QTextEdit *>(w))
            e->setPlainText(texto);
        else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
            e->setPlainText(texto);
        return;
    }
    case Clase::Casilla: {
        auto *c = static_cast<QCheckBox *>(w);
        const double v = NumeroInicial(valor);
        if (v < 0 || v > 2 || v != std::floor(v))
            throw ErrorSistema(380, QStringLiteral("El valor de la propiedad no es válido"));
        const int n = int(v);
        if (n == 2)
            c->setTristate(true);
        c->setCheckState(n == 1 ? Qt::Checked : n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    case Clase::Opcion: {
        auto *r = static_cast<QRadioButton *>(w);
        const bool marcado = TextoBooleano(valor.trimmed(), true);
        if (!marcado && r->isChecked() && r->autoExclusive()) {
            // An exclusive option button cannot be cleared directly.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        } else {
            r->setChecked(marcado);
        }
        return;
    }
    case Clase::Combo: {
        auto *c = static_cast<QComboBox *>(w);
        const double v = NumeroInicial(valor);
        const long long n = RedondeoPar(v);
        if (n < -1 || n >= c->count())
            throw ErrorSistema(380, QStringLiteral("El valor de la propiedad no es válido"));
        c->setCurrentIndex(int(n));
        return;
    }
    case Clase::Ninguna:
        break;
    }
}

// The saved records of a file, decoded; the count is the length divided by the record size.
QVector<ParametroForm> LeeRegistros(const QString &ruta)
{
    QFile f(ruta);
    if (!f.exists()) {
        // The first opening leaves an empty file, as the next save would.
        GrabaArchivoAtomico(ruta, QByteArray());
        return {};
    }
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    return SeparaRegistrosParametros(f.readAll());
}

// First record whose trimmed name equals the trimmed key, without regard to case.
const ParametroForm *Busca(const QVector<ParametroForm> &registros, const QString &clave)
{
    const QString buscada = clave.trimmed();
    for (const ParametroForm &p : registros)
        if (p.Nombre.trimmed().compare(buscada, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void RestauraPosicion(QWidget *ventana, const QVector<ParametroForm> &registros)
{
    QPoint pos = ventana->pos();
    QSize tam = ventana->size();
    if (const ParametroForm *p = Busca(registros, QStringLiteral("Top")))
        pos.setY(PixelesDeTwips(p->Valor));
    if (const ParametroForm *p = Busca(registros, QStringLiteral("Left")))
        pos.setX(PixelesDeTwips(p->Valor));
    // A fixed dialog keeps its designed size.
    const bool tamanoFijo =
        ventana->property("BorderStyle").toInt() == 3 || (ventana->minimumSize() == ventana->maximumSize());
    if (!tamanoFijo) {
        if (const ParametroForm *p = Busca(registros, QStringLiteral("Width")))
            tam.setWidth(PixelesDeTwips(p->Valor));
        if (const ParametroForm *p = Busca(registros, QStringLiteral("Height")))
            tam.setHeight(PixelesDeTwips(p->Valor));
    }
    QScreen *pantalla = ventana->screen();
    if (pantalla) {
        const QSize limite = pantalla->geometry().size();
        if (pos.x() < 0 || pos.x() > limite.width())
            pos.setX(0);
        if (pos.y() < 0 || pos.y() > limite.height())
            pos.setY(0);
        tam = tam.boundedTo(limite);
    }
    ventana->move(pos);
    if (!tamanoFijo)
        ventana->resize(tam);
}

// The whole file through the atomic writer: a failed save (disk full, size limit) keeps the last one.
void GrabaArchivoCompleto(const QString &ruta, const QByteArray &datos)
{
    QString error;
    if (!GrabaArchivoAtomico(ruta, datos, &error))
        throw ErrorSistema(75, error);
}

QString NombreVentana(const QWidget *formulario)
{
    const QString nombre = formulario->objectName();
    return nombre.isEmpty() ? QString::fromLatin1(formulario->metaObject()->className()) : nombre;
}

} // namespace

QString RutaParametros(const QWidget *formulario, const QString &sufijo)
{
    // The suffix is a database name from the command line: a path separator in it must not lead the
    // file out of the working folder.
    QString seguro = sufijo;
    for (QChar &c : seguro)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            c = QLatin1Char('_');
    return gUtilidades.AgregaBarra(gInfoEstacion.CarpetaTrabajo()) + NombreVentana(formulario) + seguro +
           QStringLiteral(".PRM");
}

QByteArray CodificaParametro(const ParametroForm &p)
{
    return TextoAnsi::CampoFijo(p.Nombre, LargoNombreParametro) +
           TextoAnsi::CampoFijo(p.Valor, LargoValorParametro) + QByteArrayLiteral("\r\n");
}

QVector<ParametroForm> SeparaRegistrosParametros(const QByteArray &datos)
{
    QVector<ParametroForm> registros;
    const qsizetype cantidad = datos.size() / LargoRegistroParametro;
    registros.reserve(cantidad);
    for (qsizetype i = 0; i < cantidad; ++i)
        registros.append(DecodificaParametro(datos.mid(i * LargoRegistroParametro, LargoRegistroParametro)));
    return registros;
}

int PixelesDeTwips(const QString &texto)
{
    // Within what a window can take (QWIDGETSIZE_MAX): a record of 21 nines is a number far off the
    // screen, clamped by the caller, never an overflow.
    constexpr long long kMaximo = QWIDGETSIZE_MAX;
    return int(std::clamp(RedondeoPar(NumeroInicial(texto) / TwipsPorPixel), -kMaximo, kMaximo));
}

ParametroForm DecodificaParametro(const QByteArray &registro)
{
    QByteArray r = registro.left(LargoRegistroParametro);
    if (r.size() < LargoRegistroParametro)
        r.append(QByteArray(LargoRegistroParametro - r.size(), ' '));
    ParametroForm p;
    p.Nombre = TextoAnsi::Decodifica(r.left(LargoNombreParametro));
    p.Valor = TextoAnsi::Decodifica(r.mid(LargoNombreParametro, LargoValorParametro));
    return p;
}

void GrabaParametros(QWidget *formulario, const QString &sufijo)
{
    SUITE_CHECK(formulario, return );
    StepRunner::intenta([&] {
        QByteArray registros;
        const QList<QWidget *> controles = formulario->findChildren<QWidget *>();
        for (const QWidget *w : controles) {
            const Clase clase = ClaseControl(w);
            if (clase == Clase::Ninguna)
                continue;
            registros.append(CodificaParametro({ClaveControl(w), ValorDe(w, clase)}));
        }
        if (sufijo.isEmpty()) {
            const QPoint pos = formulario->pos();
            const QSize tam = formulario->size();
            const std::pair<const char *, int> posicion[] = {
                {"Top", pos.y()}, {"Left", pos.x()}, {"Width", tam.width()}, {"Height", tam.height()}};
            for (const auto &[nombre, pixeles] : posicion)
                registros.append(CodificaParametro(
                    {QString::fromLatin1(nombre), QString::number(pixeles * TwipsPorPixel)}));
        }
        // A failed save keeps the last filters.
        GrabaArchivoCompleto(RutaParametros(formulario, sufijo), registros);
    });
}

void CargaParametros(QWidget *formulario, const QString &sufijo, const QString &soloControl)
{
    SUITE_CHECK(formulario, return );
    // Any failure ends the restore; controls restored before it keep their values.
    StepRunner::intenta([&] {
        const QVector<ParametroForm> registros = LeeRegistros(RutaParametros(formulario, sufijo));
        const QList<QWidget *> controles = formulario->findChildren<QWidget *>();
        for (QWidget *w : controles) {
            const Clase clase = ClaseControl(w);
            if (clase == Clase::Ninguna)
                continue;
            const QString clave = ClaveControl(w);
            const ParametroForm *p = Busca(registros, clave);
            if (!p)
                continue;
            if (!soloControl.isEmpty() && soloControl.compare(clave, Qt::CaseInsensitive) != 0)
                continue;
            AsignaValor(w, clase, p->Valor);
        }
        if (sufijo.isEmpty())
            RestauraPosicion(formulario, registros);
    });
}
