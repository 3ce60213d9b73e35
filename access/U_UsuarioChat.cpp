// The users screen's chat tab: the profiles a user may talk to.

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

// Builds the chat tab and returns it without adding it, so the caller decides where it goes. The
// grid has one column, filled from the query field Nome and titled Perfil.
QWidget* TF_Usuarios::MontarChat()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Tab_Chat"));
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    CBoxPerfilChat = Lista(aba, QStringLiteral("CBoxPerfilChat"));
    BtnNovoPerfilChat = new QPushButton(QStringLiteral("Cadastrar Novo"), aba);
    BtnNovoPerfilChat->setObjectName(QStringLiteral("BtnNovoPerfilChat"));
    ImgRemoverPerfilChat = Figura(aba, QStringLiteral("ImgRemoverPerfilChat"), QStringLiteral("Remover"));
    linha->addWidget(new QLabel(QStringLiteral("Permitir Chat Apenas Com:"), aba));
    linha->addWidget(CBoxPerfilChat);
    linha->addWidget(BtnNovoPerfilChat);
    linha->addStretch();
    linha->addWidget(ImgRemoverPerfilChat);
    layout->addLayout(linha);
    DBGridChat = new QTableView(aba);
    DBGridChat->setObjectName(QStringLiteral("DBGridChat"));
    layout->addWidget(DBGridChat, 1);
    GradeChat = new TGrade(DBGridChat, this);
    GradeChat->DefinirColunas({{QStringLiteral("Nome"), QStringLiteral("Perfil"), TColunaGrade::TTipo::Texto, 300}});
    connect(BtnNovoPerfilChat, &QPushButton::clicked, this, [this] { Acao([this] { AdicionarPerfilChat(); }); });
    connect(ImgRemoverPerfilChat, &QToolButton::clicked, this, [this] { Acao([this] { RemoverPerfilChat(); }); });
    return aba;
}

void TF_Usuarios::AtualizarChat()
{
    // An unsaved user has no chat list, so the grid is emptied instead of being queried.
    if (FOrdem < 0) {
        GradeChat->Limpar();
        return;
    }
    TConsulta q = FUsuarios.PerfisChat(FOrdem);
    GradeChat->Preencher(q);
}

// Adds the profile chosen in the combo to the user's allowed chat list. A nonempty result from
// AdicionarPerfilChat is a failure: it goes to Falhou, and the combo keeps its choice so the user
// can try again.
void TF_Usuarios::AdicionarPerfilChat()
{
    if (FOrdem < 0)
        return;
    // Escolhido returns -1 or the remembered Tag value when the combo has no current entry, so
    // that value reaches AdicionarPerfilChat unchanged.
    if (const auto falha = FUsuarios.AdicionarPerfilChat(FOrdem, Escolhido(CBoxPerfilChat))) {
        Falhou(*falha);
        return;
    }
    AtualizarChat();
    // After a successful add, the grid is reloaded and the combo goes back to its first entry.
    CBoxPerfilChat->setCurrentIndex(0);
}

void TF_Usuarios::RemoverPerfilChat()
{
    // With no current grid row, LinhaAtual is negative and nothing is removed. Unlike
    // ExcluirHorario, removal asks for no confirmation.
    const int linha = GradeChat->LinhaAtual();
    if (linha < 0)
        return;
    // OrdemDaLinha turns the grid row into the record's key, and that key is what is removed.
    FUsuarios.RemoverPerfilChat(GradeChat->OrdemDaLinha(linha));
    AtualizarChat();
}
