#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

// "Ver imagen": shows one picture fitted into the window, again at every resize.
//
//   FrmImgNew visor;
//   visor.pImagen = ruta;   // relative paths are taken from the picture folder
//   visor.exec();
class FrmImgNew : public QDialog
{
    Q_OBJECT

public:
    explicit FrmImgNew(QWidget *parent = nullptr);

    QString pImagen;            // path of the picture to show
    QLabel *Picture1 = nullptr; // the painted picture, covering the window

    // The picture as loaded (null when it could not be read).
    const QImage &Image1() const { return m_imagen; }

protected:
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void Form_Load();

    QImage m_imagen;
    bool m_cargado = false;
};
