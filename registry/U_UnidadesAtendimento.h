#pragma once

#include "app/frm_Padrao.h"
#include "registry/uUnidades.h"

#include <QColor>
#include <functional>

class QLabel;

// Service units. Tag 0: the registry; tags 1 to 4: a picker for the payables (1 search
// unit, 2 entry unit) and receivables (3 entry unit, 4 search unit) screens, which set
// the target label with DefinirDestino(nullptr, label) before showing it.
class TF_UnidadesAtendimento : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_UnidadesAtendimento(TContexto contexto, QWidget* parent = nullptr);

    QLineEdit* edt_nome;       // its "Tag" property holds the unit's Ordem, -1 for a new one
    QLineEdit* EdtFone;
    QLabel* PnlCor;            // the colour swatch; double click chooses

    QColor Cor() const { return FCor; }
    // The colour dialog; tests replace it.
    std::function<QColor(const QColor& atual)> EscolherCor;

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Gravar() override;
    void DefinirCor(const QColor& cor);
    void Limpar();

    TUnidades FUnidades;
    QColor FCor;
};
