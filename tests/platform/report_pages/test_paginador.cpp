// Where the pager breaks the pages, fed heights as the report builder feeds them: lines, blocks kept
// together, detail rows, wrapping lines that go on over pages, the column titles, the groups' headings a
// page repeats, the room kept for a group's foot. Each case is a script of what is placed and the
// places it got, page by page.

#include "Paginador.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Every case's sheet: the flow from 150 (a margin of 100 and a page heading of 50) to 1150; the column
// titles 30 high, and the least room a title wants under it 40.
constexpr double kMargen = 100, kEncabezado = 50, kAbajo = 1150, kTitulos = 30, kFilaMinima = 40;

QVector<double> Numeros(const QString &lista)
{
    QVector<double> v;
    for (const QString &n : lista.split(u',', Qt::SkipEmptyParts))
        v << n.toDouble();
    return v;
}

QString Numero(double y)
{
    return QString::number(y, 'g', 10);
}

// Runs a script and writes what happened:
//   L300      a line 300 high                          -> "p@y"
//   B100,200  a block of lines, kept on one page       -> "p@y" per line
//   F3x40     a detail row of 3 lines 40 high          -> "p@yxN" per piece
//   P5x300    a wrapping line of 5 lines, split freely -> "p@yxN" per piece
//   R600      room for 600 (a row with its group's foot), R600! on a new page whatever the room
//   T         the column titles from here on           S the report's foot (no more titles)
//   G40,20    a group's heading of those lines opens   C0 the groups left open
//   N         a new page
// A page opened writes "#p", and "#p+y" when the open groups' headings go again from y.
class Guion
{
public:
    Guion() : m_p(kTitulos) { abierta(m_p.empezar(kMargen, kEncabezado, kAbajo)); }

    QString corre(const QString &guion)
    {
        m_salida.clear();
        for (const QString &paso : guion.split(u' ', Qt::SkipEmptyParts))
            ejecuta(paso.at(0), paso.mid(1));
        return m_salida.join(u' ');
    }
    // Where each page's column titles stand: "-" for none.
    QString titulos() const
    {
        QStringList t;
        for (int p = 0; p < m_p.cantidad(); ++p)
            t << (m_p.titulos(p) < 0 ? QStringLiteral("-") : Numero(m_p.titulos(p)));
        return t.join(u' ');
    }

private:
    void ejecuta(QChar orden, const QString &resto)
    {
        switch (orden.unicode()) {
        case 'L':
            lugar(m_p.colocar(resto.toDouble()));
            break;
        case 'B': {
            const QVector<double> lineas = Numeros(resto);
            double alto = 0;
            for (double h : lineas)
                alto += h;
            abierta(m_p.juntar(alto));
            for (double h : lineas)
                lugar(m_p.colocar(h));
            break;
        }
        case 'F':
        case 'P': {
            const int lineas = resto.section(u'x', 0, 0).toInt();
            const double alto = resto.section(u'x', 1, 1).toDouble();
            if (orden == u'F')
                abierta(m_p.juntar(lineas * alto));
            partir(lineas, alto);
            break;
        }
        case 'R':
            abierta(m_p.reservar(QString(resto).remove(u'!').toDouble(), resto.endsWith(u'!')));
            break;
        case 'T':
            abierta(m_p.titular(kFilaMinima));
            break;
        case 'S':
            m_p.sinTitulos();
            break;
        case 'G':
            m_p.abreGrupo(Numeros(resto));
            break;
        case 'C':
            m_p.cierraGrupos(resto.toInt());
            break;
        case 'N':
            abierta(m_p.nuevaHoja());
            break;
        default:
            ADD_FAILURE() << "paso desconocido " << orden.toLatin1();
        }
    }

    void partir(int lineas, double alto)
    {
        int desde = 0;
        for (const Paginador::Tramo &t : m_p.repartir(lineas, alto)) {
            EXPECT_EQ(t.desde, desde);
            desde += t.lineas;
            abierta(t.apertura);
            m_salida << QStringLiteral("%1@%2x%3").arg(t.pagina).arg(Numero(t.y)).arg(t.lineas);
        }
        EXPECT_EQ(desde, lineas);
    }

    void lugar(const Paginador::Lugar &l)
    {
        abierta(l.apertura);
        m_salida << QStringLiteral("%1@%2").arg(l.pagina).arg(Numero(l.y));
    }

    void abierta(const Paginador::Apertura &a)
    {
        if (!a)
            return;
        EXPECT_EQ(a.anterior, a.pagina - 1);
        // The first page is where every script starts: only the others are written.
        if (a.pagina == 0)
            return;
        m_salida << (a.altoRepetidos > 0 ? QStringLiteral("#%1+%2").arg(a.pagina).arg(Numero(a.yRepetidos))
                                         : QStringLiteral("#%1").arg(a.pagina));
    }

    Paginador m_p;
    QStringList m_salida;
};

struct CasoPaginas {
    const char *nombre;
    const char *guion;
    const char *lugares;
    const char *titulos; // where each page's titles stand; null: not looked at
};

void PrintTo(const CasoPaginas &c, std::ostream *os)
{
    *os << c.nombre;
}

class PaginadorCasos : public ::testing::TestWithParam<CasoPaginas>
{
};

TEST_P(PaginadorCasos, CortaLasHojasDondeCorresponde)
{
    const CasoPaginas &c = GetParam();
    Guion g;
    EXPECT_EQ(g.corre(QString::fromLatin1(c.guion)).toStdString(), c.lugares);
    if (c.titulos) {
        EXPECT_EQ(g.titulos().toStdString(), c.titulos);
    }
}

const CasoPaginas kCasos[] = {
    {"linea_que_no_cabe_pasa_a_la_otra_hoja", "L600 L400 L1", "0@150 0@750 #1 1@150", nullptr},
    // Exactly to the bottom of the flow still fits.
    {"hasta_el_borde_cabe", "L600 L400 L0", "0@150 0@750 0@1150", nullptr},
    // On a page with nothing on it a line goes, however tall: a new page would give no more room.
    {"mas_alta_que_la_hoja_en_una_vacia", "L1200 L10", "0@150 #1 1@150", nullptr},
    // Nothing high leaves the page empty: what comes next still counts as the first on it.
    {"nada_de_alto_deja_la_hoja_vacia", "L0 L1200 L1", "0@150 0@150 #1 1@150", nullptr},
    {"bloque_que_cabe_en_una_hoja_pasa_entero", "L600 B200,300", "0@150 #1 1@150 1@350", nullptr},
    {"bloque_que_cabe_aqui_se_queda", "L500 B200,300", "0@150 0@650 0@850", nullptr},
    // Taller than any page: it starts where it is, and its lines go on as lines do.
    {"bloque_mas_alto_que_una_hoja_no_se_mueve", "L600 B300,800", "0@150 0@750 #1 1@150", nullptr},
    {"fila_de_varias_lineas_pasa_entera", "L800 F3x100", "0@150 #1 1@150x3", nullptr},
    // A row taller than a page fills what is left and goes on over the next ones.
    {"fila_mas_alta_que_una_hoja_se_parte", "L800 F12x100", "0@150 0@950x2 #1 1@150x10", nullptr},
    {"linea_ajustada_se_reparte", "L600 P5x300", "0@150 0@750x1 #1 1@150x3 #2 2@150x1", nullptr},
    // Lines that fill the flow exactly all stay on it.
    {"lineas_justas", "P4x250 L1", "0@150x4 #1 1@150", nullptr},
    // Not even one line fits: the whole piece starts on the next page.
    {"ni_una_linea_cabe", "L950 P2x300", "0@150 #1 1@150x2", nullptr},
    // The titles go under what the first page holds, with room for a row under them.
    {"titulos_bajo_el_encabezado", "L600 T L100", "0@150 0@780", "750"},
    {"titulos_en_hoja_vacia", "T L100", "0@180", "150"},
    {"titulos_sin_lugar_pasan", "L950 T L100", "0@150 #1 1@180", "- 150"},
    // A new page with titles keeps them over its flow.
    {"titulos_en_cada_hoja", "T L900 L100", "0@180 #1 1@180", "150 150"},
    // Titles with nothing under them when the page ends are left out.
    {"titulos_sin_nada_debajo_se_quitan", "L100 T N L50", "0@150 #1 1@180", "- 150"},
    {"pie_del_reporte_sin_titulos", "T L900 S L300", "0@180 #1 1@150", "150 -"},
    // A report without rows: its foot, a block taller than the room under the titles but not than a
    // page, goes whole to the next page (the titles, with nothing under them, left out); one that fits
    // under them stays.
    {"pie_en_bloque_bajo_titulos_solos", "T S B500,490", "#1 1@150 1@650", "- -"},
    {"pie_en_bloque_que_cabe_bajo_titulos", "T S B500,470", "0@180 0@680", "150"},
    // An open group's heading goes again under the titles of the pages its rows go on to.
    {"encabezado_de_grupo_repetido", "T L60 G40,20 L850 L100", "0@180 0@240 #1+180 1@240", nullptr},
    {"grupos_anidados_se_repiten", "T G40 G25,5 L900 L200", "0@180 #1+180 1@250", nullptr},
    // Headings that would take more than half the flow are not repeated.
    {"encabezados_de_mas_de_media_hoja", "T G300,190 L900 L200", "0@180 #1 1@180", nullptr},
    {"hasta_media_hoja_se_repiten", "T G300,185 L900 L200", "0@180 #1+180 1@665", nullptr},
    {"grupo_cerrado_no_se_repite", "T G60 L900 C0 L200", "0@180 #1 1@180", nullptr},
    // Before the titles (the report's heading going on) nothing is repeated.
    {"sin_titulos_no_repite", "G60 L900 L200", "0@150 #1 1@150", nullptr},
    // The repeated headings take room a block counts with: 1000 - 30 - 60 leaves 910.
    {"bloque_que_ya_no_cabe_en_una_hoja_con_repetidos", "T G60 L600 B300,620", "0@180 0@780 #1+180 1@240",
     nullptr},
    {"bloque_que_cabe_con_repetidos", "T G60 L600 B400,500", "0@180 #1+180 1@240 1@640", nullptr},
    // A row with its group's foot: on a new page when they lack room here, whether a page holds them or
    // not; or when the group starts a page; never leaving a page empty.
    {"reserva_sin_lugar", "L500 R600 L10", "0@150 #1 1@150", nullptr},
    {"reserva_con_lugar", "L500 R500 L10", "0@150 0@650", nullptr},
    {"reserva_mas_que_una_hoja", "L500 R2000 L10", "0@150 #1 1@150", nullptr},
    {"nueva_hoja_pedida", "L10 R0! L10", "0@150 #1 1@150", nullptr},
    {"nueva_hoja_pedida_en_hoja_vacia", "R0! L10", "0@150", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Paginas, PaginadorCasos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoPaginas> &i) {
                             return std::string(i.param.nombre);
                         });

// The room of a new page's flow, which decides whether a block is kept together: less the titles and
// the headings it would repeat.
TEST(Paginador, AltoUtilDescuentaTitulosYRepetidos)
{
    Paginador p(kTitulos);
    p.empezar(kMargen, kEncabezado, kAbajo);
    EXPECT_EQ(p.altoUtil(), 1000);
    p.titular(kFilaMinima);
    EXPECT_EQ(p.altoUtil(), 970);
    p.abreGrupo({40, 20});
    EXPECT_EQ(p.altoUtil(), 910);
    p.abreGrupo({500});
    EXPECT_EQ(p.altoUtil(), 970) << "encabezados de más de media hoja no se repiten";
    p.cierraGrupos(1);
    EXPECT_EQ(p.altoUtil(), 910);
    p.sinTitulos();
    EXPECT_EQ(p.altoUtil(), 1000);
}

} // namespace
