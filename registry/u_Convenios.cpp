/*
 * Window for the health plans, built on TF_Padrao. The constructor lays out the cadastro tab and
 * the search grid, Pesquisar fills the grid through TConvenios, NovoRegistro and EditarRegistro
 * load the form, and Gravar validates and saves it. FOrdem holds the row being edited, and the
 * Gravar button's caption ("Gravar Novo" or "Gravar Edição") is the state Gravar reads to choose
 * between insert and update.
 */
#include "u_Convenios.h"
#include "platform/ui/uEdicao.h"

#include "app/uParametrosSql.h"
#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QValidator>

namespace {


} // namespace

TF_Convenios::TF_Convenios(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Convênios"), parent), FConvenios(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Convenios"));
    setWindowTitle(QStringLiteral("Convênios"));

    auto* form = new QFormLayout;
    edt_id = new QLineEdit(Tab_Cadastro);
    edt_id->setObjectName(QStringLiteral("edt_id"));
    edt_id->setReadOnly(true);
    edt_id->setMaximumWidth(100);
    edt_nome = new QLineEdit(Tab_Cadastro);
    edt_nome->setObjectName(QStringLiteral("edt_nome"));
    edt_nome->setMaxLength(50);
    ForcarMaiusculas(edt_nome);
    edt_Valor = new QLineEdit(Tab_Cadastro);
    edt_Valor->setObjectName(QStringLiteral("edt_Valor"));
    edt_Valor->setMaximumWidth(160);
    edt_Valor->setAlignment(Qt::AlignRight);
    // Accepts up to 17 digits or dots, then an optional comma with up to four decimals, e.g.
    // "1.250,50"; empty text and a trailing "12," also pass.
    edt_Valor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,17}(,[0-9]{0,4})?")), edt_Valor));
    CkExibir_Forma_Recebimento = new QCheckBox(QStringLiteral("Exibir Forma de Recebimento"), Tab_Cadastro);
    CkExibir_Forma_Recebimento->setObjectName(QStringLiteral("CkExibir_Forma_Recebimento"));
    CkObrigar_Forma_Recebimento = new QCheckBox(QStringLiteral("Obrigar Forma de Recebimento"), Tab_Cadastro);
    CkObrigar_Forma_Recebimento->setObjectName(QStringLiteral("CkObrigar_Forma_Recebimento"));
    form->addRow(QStringLiteral("Código"), edt_id);
    form->addRow(QStringLiteral("Nome"), edt_nome);
    form->addRow(QStringLiteral("Valor recebido do convênio"), edt_Valor);
    form->addRow(QString(), CkExibir_Forma_Recebimento);
    form->addRow(QString(), CkObrigar_Forma_Recebimento);
    LayoutCadastro->addLayout(form);
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();

    MontarBotoesCadastro();

    using T = TColunaGrade::TTipo;
    // The two payment-form columns are the fifth and sixth entries here, positions 4 and 5, which
    // the setColumnHidden calls below rely on.
    Grade->DefinirColunas({{QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 80},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 320},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 60},
                           {QStringLiteral("Valor_Convenio"), QStringLiteral("Valor Convênio"), T::Moeda, 120},
                           {QStringLiteral("Exibir_Forma_Recebimento"), QStringLiteral("Exibir Forma"), T::SimNao, 0},
                           {QStringLiteral("Obrigar_Forma_Recebimento"), QStringLiteral("Obrigar Forma"), T::SimNao, 0}});
    // Hidden by index, so reordering the column list above would hide the wrong columns.
    DBGridPesquisa->setColumnHidden(4, true);
    DBGridPesquisa->setColumnHidden(5, true);
    // The layout file includes the user's code, so each user keeps an own grid layout next to the
    // executable.
    Grade->PersistirLayout(contexto.Sessao.FDiretorio_Executavel + QStringLiteral("Convenio_")
                           + contexto.Sessao.FCodigo_Usuario + QStringLiteral(".cfg"));
}

void TF_Convenios::Pesquisar()
{
    TConsulta q = FConvenios.Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(q);
}

void TF_Convenios::NovoRegistro()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    // A negative code stops the new record before the form is cleared, leaving the cadastro tab
    // with whatever it showed.
    const int codigo = FConvenios.ProximoCodigo();
    if (codigo < 0)
        return;
    // FOrdem -1 together with the "Gravar Novo" caption marks the form as a new record for Gravar.
    FOrdem = -1;
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    edt_id->setText(QString::number(codigo));
    edt_nome->clear();
    edt_Valor->clear();
    CkExibir_Forma_Recebimento->setChecked(false);
    CkObrigar_Forma_Recebimento->setChecked(false);
    EsconderStatus();
    edt_nome->setFocus();
}

void TF_Convenios::EditarRegistro(int linha)
{
    // Out-of-range rows, such as -1 when no row is current, are ignored.
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    // If the row's record can no longer be read, the form stays as it was.
    const auto c = FConvenios.Ler(Grade->OrdemDaLinha(linha));
    if (!c)
        return;
    FOrdem = c->Ordem;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    edt_id->setText(QString::number(c->Codigo));
    edt_nome->setText(c->Nome);
    edt_Valor->setText(c->Valor);
    CkExibir_Forma_Recebimento->setChecked(c->ExibirFormaRecebimento);
    CkObrigar_Forma_Recebimento->setChecked(c->ObrigarFormaRecebimento);
    MostrarStatus(c->Inativo);
    edt_nome->setFocus();
}

void TF_Convenios::Gravar()
{
    // The caption is the only insert/update switch, so these strings must match the ones set in
    // NovoRegistro, EditarRegistro and below.
    const bool novo = BtnGravar->text() == u"Gravar Novo";
    TConvenios::TConvenio c;
    c.Ordem = novo ? -1 : FOrdem;
    c.Codigo = edt_id->text().toInt();
    c.Nome = edt_nome->text();
    c.Valor = edt_Valor->text();
    c.ExibirFormaRecebimento = CkExibir_Forma_Recebimento->isChecked();
    c.ObrigarFormaRecebimento = CkObrigar_Forma_Recebimento->isChecked();
    // A new plan is saved active whatever the status control shows.
    c.Inativo = !novo && Inativo();
    if (const auto falha = TConvenios::Validar(c)) {
        Dialogos().Aviso(falha->Mensagem);
        // The failure names a field by objectName, which is why the constructor gives each edit an
        // objectName.
        if (auto* campo = findChild<QWidget*>(falha->Campo))
            campo->setFocus();
        return;
    }
    // An edit with no loaded record (FOrdem still negative) saves nothing.
    if (!novo && FOrdem < 0)
        return;
    FConvenios.Gravar(c);
    // After an insert, the Ordem and Codigo left in c by the save are copied back and the caption
    // switched, so the next save updates the same row instead of inserting a duplicate.
    if (novo) {
        FOrdem = c.Ordem;
        edt_id->setText(QString::number(c.Codigo));
        MostrarStatus(false);
        BtnGravar->setText(QStringLiteral("Gravar Edição"));
    }
    BtnNovo->setFocus();
}
