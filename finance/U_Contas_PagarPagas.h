#pragma once

#include "finance/U_Contas.h"

// "Contas à Pagar/Pagas": what the clinic owes its suppliers. Pickers: suppliers in
// modes 1 (search) and 2 (entry: "Buscar Fornecedor" and "Cadastrar Nova"), service
// units in modes 1 (search) and 2 (entry), categories in mode 1.
class TF_Contas_PagarPagas : public TF_Contas {
    Q_OBJECT
public:
    explicit TF_Contas_PagarPagas(TContexto contexto, QWidget* parent = nullptr);

    QWidget* BuscarCliFor(bool pesquisa) override;
    QWidget* NovoCliFor() override;
    QWidget* BuscarUnidade(bool pesquisa) override;
    QWidget* NovaCategoria() override;
};
