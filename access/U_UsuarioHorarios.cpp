// The users screen's working-hours tab.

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

void TF_Usuarios::MontarHorarios()
{
    // The hours tab is added hidden. Only AbrirHorarios shows it, and VoltarDosHorarios hides it
    // again.
    Tab_Horarios = new QWidget;
    Tab_Horarios->setObjectName(QStringLiteral("Tab_Horarios"));
    PgCtrlPrincipal->addTab(Tab_Horarios, QStringLiteral("Horários de Atendimento"));
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Horarios), false);
    auto* layout = new QVBoxLayout(Tab_Horarios);
    auto* entrada = new QHBoxLayout;
    CBoxUnidadeHorario = Lista(Tab_Horarios, QStringLiteral("CBoxUnidadeHorario"));
    CBoxDiaSemana = Lista(Tab_Horarios, QStringLiteral("CBoxDiaSemana"));
    CBoxDiaSemana->setMinimumWidth(120);
    CBoxDiaSemana->addItems(TUsuarios::DiasSemana());
    // Index -1 leaves no day chosen, so the user must pick one before each entry.
    CBoxDiaSemana->setCurrentIndex(-1);
    // Makes one time field. The 99:99 mask allows digits only, in an HH:MM shape, and 00:00 is the
    // field's blank value, which Lancar restores after each entry.
    auto hora = [this](const QString& nome) {
        auto* e = new QLineEdit(Tab_Horarios);
        e->setObjectName(nome);
        e->setInputMask(QStringLiteral("99:99"));
        e->setText(QStringLiteral("00:00"));
        e->setMaximumWidth(70);
        return e;
    };
    EdtChegada = hora(QStringLiteral("EdtChegada"));
    EdtSaida = hora(QStringLiteral("EdtSaida"));
    BtnLancar = new QPushButton(QStringLiteral("Lançar"), Tab_Horarios);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    entrada->addWidget(new QLabel(QStringLiteral("Unidade"), Tab_Horarios));
    entrada->addWidget(CBoxUnidadeHorario);
    entrada->addWidget(new QLabel(QStringLiteral("Dia da Semana"), Tab_Horarios));
    entrada->addWidget(CBoxDiaSemana);
    entrada->addWidget(new QLabel(QStringLiteral("Chegada"), Tab_Horarios));
    entrada->addWidget(EdtChegada);
    entrada->addWidget(new QLabel(QStringLiteral("Saída"), Tab_Horarios));
    entrada->addWidget(EdtSaida);
    entrada->addWidget(BtnLancar);
    entrada->addStretch();
    layout->addLayout(entrada);
    connect(CBoxUnidadeHorario, &QComboBox::activated, this, [this] { CBoxDiaSemana->setFocus(); });
    // Enter in the arrival field moves on to departure only once the arrival is no longer 00:00.
    connect(EdtChegada, &QLineEdit::returnPressed, this, [this] {
        if (EdtChegada->text() != u"00:00")
            EdtSaida->setFocus();
    });
    // Enter in the departure field moves focus to Lançar, under the same test on the arrival
    // field.
    connect(EdtSaida, &QLineEdit::returnPressed, this, [this] {
        if (EdtChegada->text() != u"00:00")
            BtnLancar->setFocus();
    });
    connect(BtnLancar, &QPushButton::clicked, this, [this] { Acao([this] { Lancar(); }); });

    DBGridHorarios = new QTableView(Tab_Horarios);
    DBGridHorarios->setObjectName(QStringLiteral("DBGridHorarios"));
    // With ActionsContextMenu, the actions added to the grid become its right-click menu, which
    // here holds Receber Unidade Selecionada.
    DBGridHorarios->setContextMenuPolicy(Qt::ActionsContextMenu);
    MnReceberUnidade = new QAction(QStringLiteral("Receber Unidade Selecionada"), DBGridHorarios);
    MnReceberUnidade->setObjectName(QStringLiteral("MnReceberUnidade"));
    DBGridHorarios->addAction(MnReceberUnidade);
    connect(MnReceberUnidade, &QAction::triggered, this, [this] { Acao([this] { ReceberUnidade(); }); });
    layout->addWidget(DBGridHorarios, 1);
    GradeHorarios = new TGrade(DBGridHorarios, this);
    using T = TColunaGrade::TTipo;
    // The first value of each column is the field name expected in the query that
    // AtualizarHorarios loads, and the second is the header shown.
    GradeHorarios->DefinirColunas({{QStringLiteral("Unidade"), QStringLiteral("Unidade de Atendimento"), T::Texto, 220},
                                   {QStringLiteral("Dia_Semana"), QStringLiteral("Dia da Semana"), T::Texto, 120},
                                   {QStringLiteral("HoraChegada"), QStringLiteral("Hora Chegada"), T::Texto, 100},
                                   {QStringLiteral("HoraSaida"), QStringLiteral("Hora Saida"), T::Texto, 100}});

    auto* rodape = new QHBoxLayout;
    BtnExcluirHorario = Figura(Tab_Horarios, QStringLiteral("BtnExcluirHorario"), QStringLiteral("Excluir"));
    BtnRetornarCadastro = new QPushButton(QStringLiteral("Retornar ao Cadastro"), Tab_Horarios);
    BtnRetornarCadastro->setObjectName(QStringLiteral("BtnRetornarCadastro"));
    BtnPesquisarUsuarios = new QPushButton(QStringLiteral("Pesquisar Usuários"), Tab_Horarios);
    BtnPesquisarUsuarios->setObjectName(QStringLiteral("BtnPesquisarUsuarios"));
    rodape->addWidget(BtnExcluirHorario);
    rodape->addStretch();
    rodape->addWidget(BtnRetornarCadastro);
    rodape->addWidget(BtnPesquisarUsuarios);
    layout->addLayout(rodape);
    connect(BtnExcluirHorario, &QToolButton::clicked, this, [this] { Acao([this] { ExcluirHorario(); }); });
    // Both return buttons go through VoltarDosHorarios, which restores the other tabs and selects
    // the given one.
    connect(BtnRetornarCadastro, &QPushButton::clicked, this, [this] { VoltarDosHorarios(Tab_Cadastro); });
    connect(BtnPesquisarUsuarios, &QPushButton::clicked, this, [this] { VoltarDosHorarios(Tab_Pesquisa); });
}

void TF_Usuarios::AbrirHorarios(int ordemUsuario)
{
    // Negative keys are ignored, so an unsaved user never opens the hours tab.
    if (ordemUsuario < 0)
        return;
    // FOrdemHorarios is the user whose hours Lancar and AtualizarHorarios work on, until the next
    // call here.
    FOrdemHorarios = ordemUsuario;
    const int horarios = PgCtrlPrincipal->indexOf(Tab_Horarios);
    // The hours tab is shown and made current before the search and register tabs are hidden.
    PgCtrlPrincipal->setTabVisible(horarios, true);
    PgCtrlPrincipal->setCurrentIndex(horarios);
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Pesquisa), false);
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Cadastro), false);
    AtualizarHorarios();
}

void TF_Usuarios::VoltarDosHorarios(QWidget* aba)
{
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Cadastro), true);
    // The search tab comes back only when Tag() is not 1, so on such a screen only the register
    // and hours tabs are ever shown.
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Pesquisa), Tag() != 1);
    PgCtrlPrincipal->setCurrentWidget(aba);
    // The hours tab is hidden last, after another tab has been made current.
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Horarios), false);
}

void TF_Usuarios::AtualizarHorarios()
{
    TConsulta q = FUsuarios.Horarios(FOrdemHorarios);
    GradeHorarios->Preencher(q);
}

// Collects one working-hours entry and passes it to TUsuarios::LancarHorario, which returns a
// failure message when it refuses the entry.
void TF_Usuarios::Lancar()
{
    TUsuarios::THorario h;
    h.Unidade = Escolhido(CBoxUnidadeHorario);
    h.DiaSemana = CBoxDiaSemana->currentText();
    h.Chegada = EdtChegada->text();
    h.Saida = EdtSaida->text();
    if (const auto falha = FUsuarios.LancarHorario(FOrdemHorarios, h)) {
        // On failure the typed fields are kept, so the user can correct them and press Lançar
        // again.
        Falhou(*falha);
        return;
    }
    // The unit is not reset, so several days can be entered in a row for the same unit.
    CBoxDiaSemana->setCurrentIndex(-1);
    EdtChegada->setText(QStringLiteral("00:00"));
    EdtSaida->setText(QStringLiteral("00:00"));
    AtualizarHorarios();
    CBoxDiaSemana->setFocus();
}

void TF_Usuarios::ExcluirHorario()
{
    const int linha = GradeHorarios->LinhaAtual();
    if (linha < 0)
        return;
    // Deletion needs confirmation, and answering no leaves the row untouched.
    if (!Dialogos().Pergunta(QStringLiteral("Confirma a exclusão do registro?")))
        return;
    FUsuarios.ExcluirHorario(GradeHorarios->OrdemDaLinha(linha));
    AtualizarHorarios();
}

void TF_Usuarios::ReceberUnidade()
{
    const int linha = GradeHorarios->LinhaAtual();
    const int unidade = Escolhido(CBoxUnidadeHorario);
    // Needs both a selected row and a unit key above 0. For example, Escolhido returning -1 for an
    // empty combo stops here.
    if (linha < 0 || unidade <= 0)
        return;
    // Moves the selected hours row to the unit now chosen in the combo, and then the grid is
    // reloaded.
    FUsuarios.MoverHorarioParaUnidade(GradeHorarios->OrdemDaLinha(linha), unidade);
    AtualizarHorarios();
}
