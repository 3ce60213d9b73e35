/*
 * Opens the supplier, service-unit and category registries as pickers for the payables screen.
 * Each picker is bound to the field, label or combo it fills, and its Tag sets the mode that
 * decides what it does with a chosen or saved row.
 */
#include "U_Contas_PagarPagas.h"

#include "finance/U_Categorias_Conta.h"
#include "finance/U_Fornecedor.h"
#include "registry/U_UnidadesAtendimento.h"

TF_Contas_PagarPagas::TF_Contas_PagarPagas(TContexto contexto, QWidget* parent)
    : TF_Contas(contexto, TTipoConta::Pagar, parent)
{
    Iniciar();
}

QWidget* TF_Contas_PagarPagas::BuscarCliFor(bool pesquisa)
{
    auto* f = new TF_Fornecedor(FContexto, this);
    // Tag 1 makes TF_Fornecedor hand the chosen row to the search fields. Tag 2 hands it to the
    // entry fields, and also offers to return a supplier just saved there.
    f->setTag(pesquisa ? 1 : 2);
    if (pesquisa)
        f->DefinirDestino(EdtBuscarCliFor, LblBuscarCliFor);
    else
        f->DefinirDestino(EdtLancamentoCliFor, LblLancamentoCliFor);
    return AbrirSeletor(f);
}

QWidget* TF_Contas_PagarPagas::NovoCliFor()
{
    auto* f = new TF_Fornecedor(FContexto, this);
    f->setTag(2);
    f->DefinirDestino(EdtLancamentoCliFor, LblLancamentoCliFor);
    // The picker is opened first and its new-record button is pressed afterwards, so the user
    // starts on a blank supplier form in mode 2.
    AbrirSeletor(f);
    f->ImgPesquisarNovo->click();
    return f;
}

QWidget* TF_Contas_PagarPagas::BuscarUnidade(bool pesquisa)
{
    auto* u = new TF_UnidadesAtendimento(FContexto, this);
    u->setTag(pesquisa ? 1 : 2);
    u->DefinirDestino(nullptr, pesquisa ? LblBuscarUnidade : LblLancamentoUnidade);
    return AbrirSeletor(u);
}

QWidget* TF_Contas_PagarPagas::NovaCategoria()
{
    auto* c = new TF_Categorias_Conta(FContexto, this);
    c->setTag(1);
    c->DefinirComboDestino(CBoxCategoria);
    AbrirSeletor(c);
    c->ImgPesquisarNovo->click();
    return c;
}
