#pragma once

#include "app/uContexto.h"
#include "uChamados.h"

#include <QWidget>

class QLabel;
class QTimer;
class TSondaChamados;

// "Painel de Chamadas": a full-screen window for a television in the waiting room.
// The latest call in large type (patient, professional) with a chime and a short
// highlight; the previous few below. The patient is shown as the general parameter
// says (full name, first name and initials, initials only). Every panel keeps the
// last call it showed, so each call shows once on each panel.
class TF_PainelChamadas : public QWidget {
    Q_OBJECT
public:
    explicit TF_PainelChamadas(TContexto contexto, QWidget* parent = nullptr);
    ~TF_PainelChamadas() override;

    static constexpr int Anteriores = 4;

    void Receber(const QList<TChamado>& chamados, int modoNome);
    // Chooses how the patient is shown (needs the parameters permission).
    void DefinirModo(TModoNomePainel modo);
    int Ultimo() const { return FUltimo; }
    TSondaChamados* Sonda() const { return FSonda; }

    QLabel* LblPaciente;
    QLabel* LblProfissional;
    QLabel* LblAnteriores[Anteriores];

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Desenhar();
    TContexto FContexto;
    TSondaChamados* FSonda;
    QTimer* FDestaque;
    QList<TChamado> FMostrados;   // oldest first, at most 1 + Anteriores
    TModoNomePainel FModo = TModoNomePainel::Completo;
    int FUltimo = -1;
    bool FPrimeira = true;
};
