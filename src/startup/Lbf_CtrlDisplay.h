#pragma once

#include <QPixmap>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The notice window: borderless, semi-transparent, three centred lines, a small animation and an
// optional Cancel button whose caption turns "Abortado" when pressed (that is the cancel signal).
class Lbf_CtrlDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget *parent = nullptr);
    ~Lbf_CtrlDisplay() override;

    QVector<QLabel *> LblCtrol; // lines 0, 1, 2 (top to bottom)
    QLabel *Image1 = nullptr;   // animation frame
    QPushButton *CmdDisplayCancelar = nullptr;
    QTimer *Timer1 = nullptr; // 100 ms animation tick

    int cuadro() const { return m_cuadro; }

public slots:
    void CmdDisplayCancelar_Click();
    void Timer1_Timer();

private:
    int m_cuadro = 0; // animation frame counter, 1 to 12
    QVector<QPixmap> m_cuadros;
};
