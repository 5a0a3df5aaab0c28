#pragma once

#include <QApplication>
#include <functional>

// The program's application object. Our layers raise ErrorSistema to the procedures, which catch it;
// one that a handler let through anyway reaches the error reporter here, at the application's event
// dispatch, instead of ending the program: the operator sees it, SVERR.LOG records it, and the event
// counts as not handled.
class AplicacionSuite : public QApplication
{
public:
    AplicacionSuite(int &argc, char **argv);
    ~AplicacionSuite() override;

    bool notify(QObject *receptor, QEvent *evento) override;

    // Runs one delivery; a stray ErrorSistema goes to ReportaError (OK button, stop icon) and the result
    // is false.
    static bool EntregaProtegida(const std::function<bool()> &entrega);
};
