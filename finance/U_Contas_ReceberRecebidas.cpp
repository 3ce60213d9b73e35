/*
 * Opens the patient, service-unit and category registries as pickers for the receivables screen.
 * Each picker is bound to the field, label or combo it fills, and its Tag sets the mode that
 * decides what the picker does with the row chosen there.
 */
#include "U_Contas_ReceberRecebidas.h"

#include "finance/U_Categorias_Conta.h"
#include "registry/U_Paciente.h"
#include "registry/U_UnidadesAtendimento.h"

TF_Contas_ReceberRecebidas::TF_Contas_ReceberRecebidas(TContexto contexto, QWidget* parent)
    : TF_Contas(contexto, TTipoConta::Receber, parent)
{
    Iniciar();
}

QWidget* TF_Contas_ReceberRecebidas::BuscarCliFor(bool pesquisa)
{
    auto* p = new TF_Paciente(FContexto, this);
    // The search and the entry use the same patient mode; only the destination widgets differ.
    p->setTag(TF_Paciente::ModoClientePesquisaReceber);
    if (pesquisa)
        p->DefinirDestino(EdtBuscarCliFor, LblBuscarCliFor);
    else
        p->DefinirDestino(EdtLancamentoCliFor, LblLancamentoCliFor);
    return AbrirSeletor(p);
}

QWidget* TF_Contas_ReceberRecebidas::NovoCliFor()
{
    auto* p = new TF_Paciente(FContexto, this);
    // This is a separate mode from the search one, for a patient created from the entry. The
    // new-record button is pressed after the picker opens.
    p->setTag(TF_Paciente::ModoClienteLancamento);
    p->DefinirDestino(EdtLancamentoCliFor, LblLancamentoCliFor);
    AbrirSeletor(p);
    p->ImgPesquisarNovo->click();
    return p;
}

QWidget* TF_Contas_ReceberRecebidas::BuscarUnidade(bool pesquisa)
{
    auto* u = new TF_UnidadesAtendimento(FContexto, this);
    // Units use modes 4 and 3 here, where the payables screen uses 1 and 2 for the same two roles.
    u->setTag(pesquisa ? 4 : 3);
    u->DefinirDestino(nullptr, pesquisa ? LblBuscarUnidade : LblLancamentoUnidade);
    return AbrirSeletor(u);
}

QWidget* TF_Contas_ReceberRecebidas::NovaCategoria()
{
    auto* c = new TF_Categorias_Conta(FContexto, this);
    c->setTag(2);
    c->DefinirComboDestino(CBoxCategoria);
    AbrirSeletor(c);
    c->ImgPesquisarNovo->click();
    return c;
}
