/*
 * Maintains the cash registers of the logged unit. TCaixas searches, reads, validates and saves
 * registers; TCaixa lists the candidates for "Caixa para Fechamento". The Ordem being edited lives
 * in BtnGravar's "Tag" property, -1 while a new register is typed and the stored Ordem once it is
 * read or saved. For each edit, the closing combo is reloaded without the register itself, then
 * its stored target is selected, even when that target is not in the list. Gravar validates first,
 * stores, and after a first save switches the form to editing what was stored.
 */
#include "U_Caixas.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>

TF_Caixas::TF_Caixas(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Caixas"), parent)
    , FCaixas(contexto.Conexao, contexto.Sessao)
    , FCaixa(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Caixas"));
    setWindowTitle(QStringLiteral("Caixas"));

    auto* form = new QFormLayout;
    edt_id = new QLineEdit(Tab_Cadastro);
    edt_id->setObjectName(QStringLiteral("edt_id"));
    edt_id->setValidator(new QIntValidator(0, 999999999, edt_id));
    edt_id->setMaximumWidth(100);
    edt_nome = new QLineEdit(Tab_Cadastro);
    edt_nome->setObjectName(QStringLiteral("edt_nome"));
    edt_nome->setMaxLength(50);
    CBoxFecharCaixa = new QComboBox(Tab_Cadastro);
    CBoxFecharCaixa->setObjectName(QStringLiteral("CBoxFecharCaixa"));
    CBoxFecharCaixa->setMinimumWidth(260);
    form->addRow(QStringLiteral("Código"), edt_id);
    form->addRow(QStringLiteral("Nome"), edt_nome);
    form->addRow(QStringLiteral("Caixa para Fechamento"), CBoxFecharCaixa);
    LayoutCadastro->addLayout(form);
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();

    MontarBotoesCadastro(QStringLiteral("Gravar Novo"));
    // -1 in Tag means a new register; OrdemEditada reads it back.
    BtnGravar->setProperty("Tag", -1);

    using T = TColunaGrade::TTipo;
    // Columns 0 (Ordem) and 4 (Ordem_Caixa_Fechamento) are hidden by index below, so inserting a
    // column here shifts which ones are hidden.
    Grade->DefinirColunas({{QStringLiteral("Ordem"), QStringLiteral("Ordem"), T::Inteiro},
                           {QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 80},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 320},
                           {QStringLiteral("Fechar_Caixa"), QStringLiteral("Fechar Caixa"), T::Texto, 90},
                           {QStringLiteral("Ordem_Caixa_Fechamento"), QStringLiteral("Ordem_Caixa_Fechamento"), T::Inteiro},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 60}});
    DBGridPesquisa->setColumnHidden(0, true);
    DBGridPesquisa->setColumnHidden(4, true);
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Caixas")));

    CarregarFechamento();
}

void TF_Caixas::CarregarFechamento(int exceto)
{
    // A register never closes into itself.
    CBoxFecharCaixa->clear();
    // Each item carries its register's Ordem as item data; exceto leaves out the register being
    // edited.
    for (const TItemCadastro& item : FCaixa.Carregar_Combos_Caixas(FContexto.Sessao.OrdemUnidadeLogada(), true, exceto))
        CBoxFecharCaixa->addItem(item.Texto(), item.Ordem);
}

int TF_Caixas::Fechamento() const
{
    const int indice = CBoxFecharCaixa->currentIndex();
    // -1 means no choice, for example when the unit has no other register.
    return indice < 0 ? -1 : CBoxFecharCaixa->itemData(indice).toInt();
}

void TF_Caixas::SelecionarFechamento(int ordem)
{
    // A zero or negative target means none, so the first entry is selected.
    if (ordem <= 0) {
        CBoxFecharCaixa->setCurrentIndex(0);
        return;
    }
    int indice = CBoxFecharCaixa->findData(ordem);
    // The register's own Ordem is not listed (CarregarFechamento left it out), so a register
    // recorded as closing into itself keeps index -1: nothing is selected, and Fechamento then
    // gives -1.
    if (indice < 0 && ordem != OrdemEditada()) {
        // A closing register the user may not view is still this register's: listed
        // so that saving a new name does not drop it.
        if (const auto destino = FCaixas.Ler(ordem)) {
            CBoxFecharCaixa->addItem(QString::number(destino->Codigo) + QStringLiteral(" - ") + destino->Nome, ordem);
            indice = CBoxFecharCaixa->count() - 1;
        } else {
            // A target that can no longer be read falls back to the first entry.
            indice = 0;
        }
    }
    CBoxFecharCaixa->setCurrentIndex(indice);
}

void TF_Caixas::Pesquisar()
{
    TConsulta q = FCaixas.Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(q);
}

void TF_Caixas::NovoRegistro()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setProperty("Tag", -1);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    const int codigo = FCaixas.ProximoCodigo();
    // A negative code ends here and leaves the fields as they were.
    if (codigo < 0)
        return;
    edt_id->setText(QString::number(codigo));
    edt_nome->clear();
    // A new register has no Ordem yet, so nothing is left out of the closing list.
    CarregarFechamento();
    CBoxFecharCaixa->setCurrentIndex(0);
    EsconderStatus();
    edt_nome->setFocus();
}

void TF_Caixas::EditarRegistro(int linha)
{
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    // The register is read fresh by the row's Ordem; one deleted since the search leaves the form
    // unchanged.
    const auto caixa = FCaixas.Ler(Grade->OrdemDaLinha(linha));
    if (!caixa)
        return;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    // The Ordem goes into Tag so that Gravar updates this register instead of adding one.
    BtnGravar->setProperty("Tag", caixa->Ordem);
    edt_id->setText(QString::number(caixa->Codigo));
    edt_nome->setText(caixa->Nome);
    MostrarStatus(caixa->Inativo);
    // The list has to be reloaded without this register before the target is selected, or the
    // selection would fall on the previous list.
    CarregarFechamento(caixa->Ordem);
    SelecionarFechamento(caixa->Ordem_Caixa_Fechamento);
    edt_nome->setFocus();
}

void TF_Caixas::Gravar()
{
    TCaixas::TCadastroCaixa c;
    c.Ordem = OrdemEditada();
    // An empty field becomes 0; Validar decides whether that is acceptable.
    c.Codigo = edt_id->text().trimmed().toInt();
    c.Nome = edt_nome->text();
    c.Ordem_Caixa_Fechamento = Fechamento();
    // A new register is always stored as active, whatever the status box says.
    c.Inativo = c.Ordem > 0 && Inativo();
    if (const auto falha = TCaixas::Validar(c)) {
        Dialogos().Aviso(falha->Mensagem);
        if (auto* campo = findChild<QWidget*>(falha->Campo))
            campo->setFocus();
        throw TAbortoSilencioso();
    }
    // FCaixas.Gravar writes the new Ordem and the final Codigo back into c, so whether the
    // register was new must be read before the call.
    const bool novo = c.Ordem < 0;
    FCaixas.Gravar(c);
    if (novo) {
        BtnGravar->setProperty("Tag", c.Ordem);
        BtnGravar->setText(QStringLiteral("Gravar Edição"));
        // Another workstation may have taken the code shown meanwhile.
        edt_id->setText(QString::number(c.Codigo));
        MostrarStatus(false);
    }
    BtnNovo->setFocus();
}
