// The users screen's cash-register rights tab.

#include "U_Usuario.h"
#include "U_UsuarioInterno.h"
#include "platform/ui/uEdicao.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QValidator>

// Builds the register-rights page, whose grid has Codigo, Nome and then one yes/no column for each
// entry of TUsuarios::PermissoesCaixa, in that order.
QWidget* TF_Usuarios::MontarCaixas()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Tab_Caixas"));
    auto* layout = new QVBoxLayout(aba);
    auto* padrao = new QHBoxLayout;
    CBoxCaixaPadrao = Lista(aba, QStringLiteral("CBoxCaixaPadrao"));
    padrao->addWidget(new QLabel(QStringLiteral("Caixa Padrão da Filial Logada"), aba));
    padrao->addWidget(CBoxCaixaPadrao);
    padrao->addStretch();
    layout->addLayout(padrao);

    auto* acesso = Grupo(aba, QStringLiteral("GpBoxAcessoCaixas"), QStringLiteral("Permitir Acesso aos Caixas"));
    auto* acessoLayout = new QVBoxLayout(acesso);
    auto* unidade = new QHBoxLayout;
    CBoxUnidadeCaixas = Lista(acesso, QStringLiteral("CBoxUnidadeCaixas"));
    unidade->addWidget(new QLabel(QStringLiteral("Unidade"), acesso));
    unidade->addWidget(CBoxUnidadeCaixas);
    unidade->addStretch();
    acessoLayout->addLayout(unidade);
    DBGridCaixas = new QTableView(acesso);
    DBGridCaixas->setObjectName(QStringLiteral("DBGridCaixas"));
    DBGridCaixas->setToolTip(QStringLiteral("Clique 2x"));
    acessoLayout->addWidget(DBGridCaixas, 1);
    layout->addWidget(acesso, 1);
    GradeCaixas = new TGrade(DBGridCaixas, this);
    using T = TColunaGrade::TTipo;
    QList<TColunaGrade> colunas{{QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 55},
                                {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 160}};
    for (const QString& p : TUsuarios::PermissoesCaixa())
        colunas << TColunaGrade{p, QString(p).replace(QLatin1Char('_'), QLatin1Char(' ')), T::SimNao, 0};
    GradeCaixas->DefinirColunas(colunas);
    // Each change of unit refills the grid for the loaded user.
    connect(CBoxUnidadeCaixas, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { AtualizarCaixas(); }); });
    connect(DBGridCaixas, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The offset of 2 skips Codigo and Nome, so grid column 2 maps to the first right. Double
        // clicks on those two columns, or past the last right, do nothing.
        const int coluna = i.column() - 2;
        if (coluna >= 0 && coluna < TUsuarios::PermissoesCaixa().size())
            AlternarPermissao(i.row(), TUsuarios::PermissoesCaixa().at(coluna));
    });
    return aba;
}

void TF_Usuarios::AtualizarCaixas()
{
    const int unidade = Escolhido(CBoxUnidadeCaixas);
    // With no user loaded (FOrdem -1) or no unit chosen (Escolhido 0 or less), the grid is emptied
    // instead of queried.
    if (FOrdem < 0 || unidade <= 0) {
        GradeCaixas->Limpar();
        return;
    }
    TConsulta q = FUsuarios.PermissoesCaixas(FOrdem, unidade);
    GradeCaixas->Preencher(q, QStringLiteral("Ordem_Caixa"));
}

// Does nothing when no user is loaded or the row is outside the grid; otherwise it toggles the
// right and refills the grid.
void TF_Usuarios::AlternarPermissao(int linha, const QString& permissao)
{
    Acao([&] {
        if (FOrdem < 0 || linha < 0 || linha >= GradeCaixas->Linhas())
            return;
        FUsuarios.AlternarPermissaoCaixa(FOrdem, GradeCaixas->OrdemDaLinha(linha), permissao);
        // Refilling the grid would scroll it home and move the current cell: the next
        // double click must land on the right under the pointer.
        const int h = DBGridCaixas->horizontalScrollBar()->value();
        const int v = DBGridCaixas->verticalScrollBar()->value();
        // When there is no current cell, column 0 is restored, which is the Codigo column.
        const int coluna = DBGridCaixas->currentIndex().isValid() ? DBGridCaixas->currentIndex().column() : 0;
        AtualizarCaixas();
        DBGridCaixas->setCurrentIndex(DBGridCaixas->model()->index(linha, coluna));
        DBGridCaixas->horizontalScrollBar()->setValue(h);
        DBGridCaixas->verticalScrollBar()->setValue(v);
        // The default register list shows what the signed-in user may view.
        const int padrao = Escolhido(CBoxCaixaPadrao);
        // Toggling a right can change which registers the signed-in unit's list holds, so the list
        // is rebuilt. The choice is saved first and reselected by value, so it is not lost in the
        // refill.
        Preencher(CBoxCaixaPadrao, FUsuarios.CaixasVisiveis(FContexto.Sessao.OrdemUnidadeLogada()), true);
        Selecionar(CBoxCaixaPadrao, padrao);
    });
}
