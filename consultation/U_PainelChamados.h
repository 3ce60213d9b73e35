#pragma once

#include "app/uContexto.h"
#include "uChamados.h"

#include <QDockWidget>
#include <QSet>

class QTableWidget;
class TSondaChamados;

// "CHAMADOS / AVISOS": the reception's movable panel of the day's unread calls. It
// asks every 10 s off the interface thread; a new call shows with a chime and brings
// the panel back. "Atender" marks the call read by this desk, unless another desk
// took it first.
class TPainelChamados : public QDockWidget {
    Q_OBJECT
public:
    TPainelChamados(TContexto contexto, QWidget* parent = nullptr);
    ~TPainelChamados() override;

    // Starts or stops asking, after a sign-in or a sign-out.
    void Iniciar();
    void Parar();
    // Acknowledges the call of that row. False when another desk had taken it.
    bool Atender(int linha);
    void Mostrar(const QList<TChamado>& chamados);
    const QList<TChamado>& Chamados() const { return FChamados; }
    TSondaChamados* Sonda() const { return FSonda; }

    QTableWidget* DBGridChamados;

private:
    TContexto FContexto;
    TSondaChamados* FSonda = nullptr;
    QList<TChamado> FChamados;
    QSet<int> FVistos;
};
