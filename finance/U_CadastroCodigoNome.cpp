/*
 * Builds the grid and record tab that the code-and-name catalogues share, and runs their new, edit
 * and save cycle through the TCadastroCodigoNome rules it owns. FOrdem holds the record being
 * edited: Novo sets it to -1, EditarRegistro takes it from the grid row, and Gravar replaces it
 * with the Ordem the rules return. Subclasses step in through DevolverLinha (picker modes) and
 * AposGravar. A refusal from the rules is shown, its field is focused by object name, and the save
 * ends with TAbortoSilencioso.
 */
#include "U_CadastroCodigoNome.h"
#include "platform/ui/uEdicao.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>

TF_CadastroCodigoNome::TF_CadastroCodigoNome(TContexto contexto, std::unique_ptr<TCadastroCodigoNome> regras,
                                             const TOpcoes& opcoes, QWidget* parent)
    : TF_Padrao(contexto, opcoes.Assunto, parent), FRegras(std::move(regras)), FOpcoes(opcoes)
{
    setWindowTitle(opcoes.Assunto);
    // Ordem is the record key and is hidden just below as column 0, so this order must not change.
    Grade->DefinirColunas({{QStringLiteral("Ordem"), QStringLiteral("Ordem"), TColunaGrade::TTipo::Inteiro},
                           {QStringLiteral("Codigo"), QStringLiteral("Código"), TColunaGrade::TTipo::Inteiro, 80},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), TColunaGrade::TTipo::Texto, 380},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), TColunaGrade::TTipo::Status, 60}});
    DBGridPesquisa->setColumnHidden(0, true);
    Grade->PersistirLayout(FContexto.Sessao.FDiretorio_Executavel + opcoes.PrefixoLayout
                           + FContexto.Sessao.FCodigo_Usuario + QStringLiteral(".cfg"));

    auto* form = new QFormLayout;
    edt_codigo = new QLineEdit(Tab_Cadastro);
    edt_codigo->setObjectName(QStringLiteral("edt_codigo"));
    // Caps the typed code at nine digits, so it always fits an int.
    edt_codigo->setValidator(new QIntValidator(0, 999999999, edt_codigo));
    edt_codigo->setMaximumWidth(120);
    edt_codigo->setReadOnly(opcoes.CodigoSomenteLeitura);
    edt_nome = new QLineEdit(Tab_Cadastro);
    edt_nome->setObjectName(QStringLiteral("edt_nome"));
    edt_nome->setMaxLength(50);
    ForcarMaiusculas(edt_nome);
    form->addRow(QStringLiteral("Código"), edt_codigo);
    form->addRow(QStringLiteral("Nome"), edt_nome);
    LayoutCadastro->addLayout(form);
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();

    MontarBotoesCadastro(QStringLiteral("Gravar Novo"));
    // Enter in the search box moves into the grid only when there is a row to land on.
    connect(edt_Pesquisar, &QLineEdit::returnPressed, this, [this] {
        if (Grade->Linhas() > 0)
            DBGridPesquisa->setFocus();
    });
}

void TF_CadastroCodigoNome::Pesquisar()
{
    TConsulta q = FRegras->Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(q);
}

void TF_CadastroCodigoNome::Novo()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    // -1 tells the rules the record is new.
    FOrdem = -1;
    EsconderStatus();
    edt_nome->clear();
    // When the user types codes, none is fetched; otherwise the next free one comes from the
    // rules.
    if (FOpcoes.CodigoDigitado) {
        edt_codigo->clear();
        edt_codigo->setFocus();
        return;
    }
    edt_codigo->setReadOnly(FOpcoes.CodigoSomenteLeitura);
    const QString codigo = FRegras->ProximoCodigo();
    // A "-1" answer ends Novo without showing a code.
    if (codigo == u"-1")
        throw TAbortoSilencioso();
    edt_codigo->setText(codigo);
    edt_nome->setFocus();
}

void TF_CadastroCodigoNome::EditarRegistro(int linha)
{
    // Guards against -1 and stale rows, such as a double-click on an empty grid.
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    // In a picker tag, the row goes back to the caller and the form is left untouched.
    if (DevolverLinha(linha))
        return;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    FOrdem = Grade->OrdemDaLinha(linha);
    edt_codigo->setText(Grade->Texto(linha, QStringLiteral("Codigo")));
    // Only a bank's number changes on edit; other codes belong to the catalogue.
    edt_codigo->setReadOnly(!FOpcoes.CodigoDigitado);
    edt_nome->setText(Grade->Texto(linha, QStringLiteral("Nome")).toUpper());
    // The grid shows "Sim" for an inactive record.
    MostrarStatus(Grade->Texto(linha, QStringLiteral("Inativo")) == u"Sim");
    edt_nome->setFocus();
}

void TF_CadastroCodigoNome::Gravar()
{
    TRegistroCodigoNome r;
    r.Ordem = FOrdem;
    r.Codigo = edt_codigo->text();
    // The name is stored in upper case however it reached the field.
    r.Nome = edt_nome->text().toUpper();
    r.Inativo = Inativo();
    const TGravacao g = FRegras->Gravar(r);
    // On refusal, Campo is a widget's object name (such as "edt_nome"); Focar does nothing for an
    // unknown or empty one.
    if (!g) {
        Dialogos().Aviso(g.Mensagem);
        Focar(g.Campo);
        throw TAbortoSilencioso();
    }
    // After the first save, the form becomes the edit of the stored record, so a second press
    // updates it instead of inserting again.
    if (r.Novo()) {
        MostrarStatus(false);
        BtnGravar->setText(QStringLiteral("Gravar Edição"));
        edt_codigo->setReadOnly(!FOpcoes.CodigoDigitado);
    }
    FOrdem = g.Ordem;
    // Shows the code as stored, which the rules may have set.
    edt_codigo->setText(QString::number(g.Codigo));
    AposGravar(g);
}

bool TF_CadastroCodigoNome::PerguntarRetorno()
{
    return Dialogos().Pergunta(QStringLiteral("Retornar a tela anterior ?"), QStringLiteral("Atenção!"));
}

void TF_CadastroCodigoNome::Focar(const QString& campo)
{
    if (auto* w = findChild<QWidget*>(campo))
        w->setFocus();
}
