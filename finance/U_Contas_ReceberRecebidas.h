#pragma once

#include "finance/U_Contas.h"

// "Contas à Receber/Recebidas": what patients owe the clinic. Pickers: patients in
// modes 3 (search client, and the entry's "Buscar Cliente") and 5 (new patient for the
// entry), service units in modes 4 (search) and 3 (entry), categories in mode 2.
class TF_Contas_ReceberRecebidas : public TF_Contas {
    Q_OBJECT
public:
    explicit TF_Contas_ReceberRecebidas(TContexto contexto, QWidget* parent = nullptr);

    QWidget* BuscarCliFor(bool pesquisa) override;
    QWidget* NovoCliFor() override;
    QWidget* BuscarUnidade(bool pesquisa) override;
    QWidget* NovaCategoria() override;
};
