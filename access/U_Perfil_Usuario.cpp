/*
 * Edits user profiles and their permissions on the standard search/register screen. The grid
 * columns are code, name, status, one column per permission from TPerfis::Permissoes() and the
 * registration date, and the form has one checkbox per permission, kept in FCaixas by column name.
 * EditarRegistro copies a grid row into the form and records its order in FOrdem. Gravar builds a
 * TPerfil and inserts or updates it according to the save button's caption. A search runs on the
 * first show and each time the search tab becomes current.
 */
#include "U_Perfil_Usuario.h"
#include "platform/ui/uEdicao.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>

TF_Perfil_Usuario::TF_Perfil_Usuario(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Perfil de Usuário"), parent), FPerfis(contexto.Conexao)
{
    setObjectName(QStringLiteral("TF_Perfil_Usuario"));
    setWindowTitle(QStringLiteral("Perfil de Usuário"));

    QList<TColunaGrade> colunas{{QStringLiteral("Codigo"), QStringLiteral("Código"), TColunaGrade::TTipo::Inteiro},
                                {QStringLiteral("Nome"), QStringLiteral("Nome")},
                                {QStringLiteral("Inativo"), QStringLiteral("Status"), TColunaGrade::TTipo::Status}};
    // The permission columns follow the list's order; Edita_Pagamento gets a shorter title.
    for (const auto& p : TPerfis::Permissoes())
        colunas.append({p.Coluna, p.Coluna == u"Edita_Pagamento" ? QStringLiteral("Editar Pgto") : p.Rotulo});
    colunas.append({QStringLiteral("Data_Cadastro"), QStringLiteral("Cadastrado em"), TColunaGrade::TTipo::DataHora});
    Grade->DefinirColunas(colunas);
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Perfil_Usuario")));

    auto* campos = new QFormLayout;
    edt_Codigo = new QLineEdit(Tab_Cadastro);
    edt_Codigo->setObjectName(QStringLiteral("edt_Codigo"));
    edt_Codigo->setReadOnly(true);
    edt_Codigo->setMaximumWidth(100);
    edt_Nome = new QLineEdit(Tab_Cadastro);
    edt_Nome->setObjectName(QStringLiteral("edt_Nome"));
    edt_Nome->setMaxLength(25);
    ForcarMaiusculas(edt_Nome);
    campos->addRow(QStringLiteral("Código"), edt_Codigo);
    campos->addRow(QStringLiteral("Nome"), edt_Nome);
    LayoutCadastro->addLayout(campos);

    auto* grupo = new QGroupBox(QStringLiteral("Permissões"), Tab_Cadastro);
    auto* grade = new QGridLayout(grupo);
    int i = 0;
    // Checkboxes fill two per row in list order: i 0 goes to (0,0), 1 to (0,1), 2 to (1,0).
    for (const auto& p : TPerfis::Permissoes()) {
        auto* caixa = new QCheckBox(p.Rotulo, grupo);
        caixa->setObjectName(QStringLiteral("Ck") + p.Coluna);
        // The column name is the key that EditarRegistro and Gravar use to reach each box.
        FCaixas.insert(p.Coluna, caixa);
        grade->addWidget(caixa, i / 2, i % 2);
        ++i;
    }
    LayoutCadastro->addWidget(grupo);
    LayoutCadastro->addWidget(GpBoxStatus);

    MontarBotoesCadastro();
    LayoutCadastro->addStretch();
    connect(PgCtrlPrincipal, &QTabWidget::currentChanged, this, [this](int) {
        if (PgCtrlPrincipal->currentWidget() == Tab_Pesquisa)
            Acao([this] { Pesquisar(); AtualizarTotal(); });
    });
}

void TF_Perfil_Usuario::showEvent(QShowEvent* e)
{
    TF_Padrao::showEvent(e);
    // The flag makes only the first show search; later shows keep the grid as it is.
    if (!FPesquisouAoAbrir) {
        FPesquisouAoAbrir = true;
        Acao([this] { Pesquisar(); AtualizarTotal(); });
    }
}

void TF_Perfil_Usuario::Pesquisar()
{
    auto q = FPerfis.Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(*q, QStringLiteral("Ordem"));
}

void TF_Perfil_Usuario::Limpar()
{
    edt_Nome->clear();
    EsconderStatus();
    for (QCheckBox* c : FCaixas)
        c->setChecked(false);
}

void TF_Perfil_Usuario::Novo()
{
    const QString codigo = FContexto.Gerais.Proximo_Codigo(QStringLiteral("KV_Clinica_Perfil_Usuario"), QStringLiteral("1"));
    // "-1" means no code could be given, and the form is left untouched.
    if (codigo == u"-1")
        return;
    edt_Codigo->setText(codigo);
    FOrdem = -1;
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    Limpar();
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    edt_Nome->setFocus();
}

void TF_Perfil_Usuario::EditarRegistro(int linha)
{
    // Boxes are cleared before the bounds check, so an invalid row leaves them all unchecked.
    for (QCheckBox* c : FCaixas)
        c->setChecked(false);
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    // FOrdem tells Gravar which profile an edit updates.
    FOrdem = Grade->OrdemDaLinha(linha);
    edt_Codigo->setText(Grade->Texto(linha, QStringLiteral("Codigo")));
    edt_Nome->setText(Grade->Texto(linha, QStringLiteral("Nome")));
    MostrarStatus(Grade->Texto(linha, QStringLiteral("Inativo")) == u"Sim");
    for (const auto& p : TPerfis::Permissoes()) {
        const QString valor = Grade->Texto(linha, p.Coluna);
        // A permission counts as granted when the grid shows "Sim" or "True"; any other text
        // leaves it unchecked.
        FCaixas[p.Coluna]->setChecked(valor == u"Sim" || valor == u"True");
    }
    edt_Nome->setFocus();
}

void TF_Perfil_Usuario::Gravar()
{
    if (edt_Codigo->text().trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Informe o código!"));
        edt_Codigo->setFocus();
        return;
    }
    if (edt_Nome->text().trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Informe o nome!"));
        edt_Nome->setFocus();
        return;
    }
    TPerfis::TPerfil perfil;
    perfil.Ordem = FOrdem;
    perfil.Codigo = edt_Codigo->text().toInt();
    perfil.Nome = edt_Nome->text().trimmed();
    perfil.Inativo = Inativo();
    for (const auto& p : TPerfis::Permissoes())
        perfil.Permissoes.insert(p.Coluna, FCaixas[p.Coluna]->isChecked());
    // The caption is read and then reset before the write, so each Novo or EditarRegistro arms one
    // write; a later click finds "Gravar" and reaches the final else, writing nothing.
    const QString acao = BtnGravar->text();
    BtnGravar->setText(QStringLiteral("Gravar"));
    try {
        if (acao == u"Gravar Novo")
            FPerfis.Inserir(perfil);
        else if (acao == u"Gravar Edição")
            FPerfis.Atualizar(perfil);
        else
            return;
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    // After a save the form is emptied and focus goes to Novo.
    Limpar();
    edt_Codigo->clear();
    BtnNovo->setFocus();
}
